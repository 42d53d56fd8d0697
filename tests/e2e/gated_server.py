#!/usr/bin/env python3
"""tools/demo_server whose archive answers wait until a gate file exists: an installer that has
read the answer is held before the first byte of any archive, while a test publishes another
release into the served folder.

    gated_server.py --gate FILE [tools/demo_server options] ROOT

An archive request opens its file only once FILE exists (or after GATE_TIMEOUT seconds, so that a
test that never opens the gate still ends); everything else is tools/demo_server's.
"""
import argparse
import importlib.machinery
import importlib.util
import os
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DEMO_SERVER = os.path.join(ROOT, "tools", "demo_server")
GATE_TIMEOUT = 60


def load_demo_server():
    loader = importlib.machinery.SourceFileLoader("demo_server", DEMO_SERVER)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def gated_handler(base, gate):
    class GatedHandler(base):
        def send_head(self):
            if self.path.split("?")[0].endswith(".7z"):
                deadline = time.monotonic() + GATE_TIMEOUT
                while not os.path.exists(gate) and time.monotonic() < deadline:
                    time.sleep(0.05)
            return super().send_head()
    return GatedHandler


def main(argv):
    parser = argparse.ArgumentParser(prog="gated_server.py")
    parser.add_argument("--gate", required=True, metavar="FILE")
    args, server_argv = parser.parse_known_args(argv)
    demo_server = load_demo_server()
    demo_server.Handler = gated_handler(demo_server.Handler, args.gate)
    return demo_server.main(server_argv)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
