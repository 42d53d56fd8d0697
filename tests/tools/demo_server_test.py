#!/usr/bin/env python3
"""Tests of tools/demo_server: it serves its folder, logs every request as it arrives, slows
answers down when asked, and refuses a taken port or a missing folder with a clear message."""
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SERVER = os.path.join(ROOT, "tools", "demo_server")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class DemoServerTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.temp.name, "www")
        os.makedirs(self.root)
        self.data = os.urandom(30000)
        with open(os.path.join(self.root, "core.7z"), "wb") as f:
            f.write(self.data)
        with open(os.path.join(self.root, "install.ini"), "w") as f:
            f.write("[FILES]\r\n")
        self.log = os.path.join(self.temp.name, "requests.log")
        self.servers = []

    def tearDown(self):
        for server in self.servers:
            server.terminate()
            server.wait(5)
            server.stderr.close()
        self.temp.cleanup()

    def start(self, *options):
        port = free_port()
        ready = os.path.join(self.temp.name, "ready%d" % port)
        server = subprocess.Popen([sys.executable, SERVER, "--port", str(port), "--log",
                                   self.log, "--ready-file", ready] + list(options) + [self.root],
                                  stderr=subprocess.PIPE)
        self.servers.append(server)
        for _ in range(100):
            if os.path.exists(ready):
                break
            time.sleep(0.05)
        self.assertTrue(os.path.exists(ready), "the server did not start")
        with open(ready) as f:
            self.assertEqual(f.read(), str(port))
        return port

    def get(self, port, path):
        with urllib.request.urlopen("http://127.0.0.1:%d%s" % (port, path)) as answer:
            return answer.read(), answer.headers

    def test_serves_the_folder_and_logs_every_request(self):
        port = self.start()
        data, _ = self.get(port, "/core.7z")
        self.assertEqual(data, self.data)
        text, headers = self.get(port, "/install.ini?timestamp=202401150930&version=6.1")
        self.assertEqual(text, b"[FILES]\r\n")
        # A new release keeps the answer's name: no cache may keep the old one.
        self.assertEqual(headers["Cache-Control"], "no-store")
        with self.assertRaises(urllib.error.HTTPError):
            self.get(port, "/missing.7z")
        with open(self.log) as f:
            self.assertEqual(f.read().splitlines(),
                             ["GET /core.7z", "GET /install.ini?timestamp=202401150930&version=6.1",
                              "GET /missing.7z"])

    def test_rate_slows_each_answer_down(self):
        port = self.start("--rate", "20000")
        started = time.monotonic()
        data, _ = self.get(port, "/core.7z")
        self.assertEqual(data, self.data)
        # 30000 bytes at about 20000 per second.
        self.assertGreaterEqual(time.monotonic() - started, 1.2)

    def test_refusals(self):
        taken = self.start()
        cases = [
            (["--port", str(taken), self.root], 3, "port %d is in use" % taken),
            ([os.path.join(self.temp.name, "missing")], 2, "ROOT is not a folder"),
            (["--port", "0", self.root], 2, "between 1 and 65535"),
            (["--rate", "-1", self.root], 2, "must not be negative"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                result = subprocess.run([sys.executable, SERVER] + args, stderr=subprocess.PIPE,
                                        timeout=30)
                self.assertEqual(result.returncode, code)
                self.assertIn(message, result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
