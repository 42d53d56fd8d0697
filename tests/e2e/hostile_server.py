#!/usr/bin/env python3
"""A download server that misbehaves on purpose: serves a published folder as the demo server
does, except on the paths given with --behave, which get one of the answers below. Everything it
sends in place of a file is made while it is sent, never stored.

    hostile_server.py --port PORT --log FILE --ready-file FILE [--behave PATH=ANSWER]... ROOT

ANSWER (PATH is matched without its query):
    empty            status 200 with an empty body
    html             status 200 with a small HTML page
    cut:LENGTH:SENT  the file at PATH declared as LENGTH bytes, only its first SENT sent, then close
    junk:SIZE        SIZE bytes of junk (binary noise, no line of INI text)
    redirect         302 to PATH with a query never used before, every time
    overlong:EXTRA   the file at PATH declared as half its length, then the whole file and up to
                     EXTRA bytes more; EXTRA only keeps a reader that never stops from filling
                     the disk

Every request is appended to the log as "METHOD PATH" when it arrives; after an answer of a
--behave path, "SENT PATH BYTES" says how many body bytes reached the connection before it ended.
"""
import argparse
import http.server
import itertools
import os
import random
import signal
import sys
import threading

CHUNK = 1 << 16
HTML_PAGE = (b"<!DOCTYPE html>\n<html><head><title>Velora</title></head>\n"
             b"<body><h1>Welcome</h1><p>The download area has moved.</p></body></html>\n")


def junk_block():
    """64 KiB of noise without line breaks, brackets or "=", so no INI line can appear in it."""
    noise = random.Random(7).randbytes(CHUNK)
    return bytes(b if b not in b"\r\n[]=" else 0x7f for b in noise)


JUNK = junk_block()


class Log:
    def __init__(self, path):
        self.path, self.lock = path, threading.Lock()

    def write(self, line):
        with self.lock, open(self.path, "a", encoding="utf-8") as f:
            f.write(line + "\n")


class Handler(http.server.SimpleHTTPRequestHandler):
    log = None
    # A client that stops reading without hanging up must not hold a thread forever.
    timeout = 20
    behaviours = {}
    hops = itertools.count(1)

    def log_message(self, *args):
        pass

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def do_GET(self):
        self.log.write("GET " + self.path)
        path = self.path.split("?")[0]
        behaviour = self.behaviours.get(path)
        if behaviour is None:
            return super().do_GET()
        kind, *values = behaviour.split(":")
        sent = getattr(self, "answer_" + kind)(path, *(int(v) for v in values))
        self.log.write("SENT %s %d" % (path, sent))
        self.close_connection = True

    def start(self, length, content_type="application/octet-stream", status=200):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(length))
        self.end_headers()

    def send(self, data):
        """Sends data; gives how much of it went out before the client hung up."""
        try:
            self.wfile.write(data)
            self.wfile.flush()
            return len(data)
        except OSError:
            return -1

    def send_junk(self, size):
        sent = 0
        while sent < size:
            count = self.send(JUNK[:min(CHUNK, size - sent)])
            if count < 0:
                break
            sent += count
        return sent

    def file_bytes(self, path):
        with open(self.translate_path(path), "rb") as f:
            return f.read()

    def answer_empty(self, path):
        self.start(0, "text/plain")
        return 0

    def answer_html(self, path):
        self.start(len(HTML_PAGE), "text/html")
        return max(self.send(HTML_PAGE), 0)

    def answer_cut(self, path, length, sent):
        self.start(length, "text/plain")
        return max(self.send(self.file_bytes(path)[:sent]), 0)

    def answer_junk(self, path, size):
        self.start(size, "text/plain")
        return self.send_junk(size)

    def answer_redirect(self, path):
        self.send_response(302)
        self.send_header("Location", "%s?hop=%d" % (path, next(self.hops)))
        self.send_header("Content-Length", "0")
        self.end_headers()
        return 0

    def answer_overlong(self, path, extra):
        data = self.file_bytes(path)
        self.start(len(data) // 2)
        sent = self.send(data)
        return sent if sent < 0 else sent + self.send_junk(extra)


def parse_arguments(argv):
    parser = argparse.ArgumentParser(prog="hostile_server.py")
    parser.add_argument("root")
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--log", required=True)
    parser.add_argument("--ready-file", required=True)
    parser.add_argument("--behave", action="append", default=[], metavar="PATH=ANSWER")
    args = parser.parse_args(argv)
    behaviours = {}
    for item in args.behave:
        path, _, answer = item.partition("=")
        if not path.startswith("/") or not hasattr(Handler, "answer_" + answer.split(":")[0]):
            parser.error("--behave %r: expected /PATH=ANSWER with a known answer" % item)
        behaviours[path] = answer
    return args, behaviours


def main(argv):
    args, behaviours = parse_arguments(argv)
    Handler.log = Log(args.log)
    Handler.behaviours = behaviours
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", args.port),
        lambda *a, **k: Handler(*a, directory=args.root, **k))
    server.daemon_threads = True
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with open(args.ready_file + ".tmp", "w") as f:
        f.write(str(args.port))
    os.replace(args.ready_file + ".tmp", args.ready_file)
    try:
        server.serve_forever()
    except SystemExit:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
