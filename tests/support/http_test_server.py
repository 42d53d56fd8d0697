#!/usr/bin/env python3
"""HTTP server for the tests: serves a folder, plus routes under /_test/ for special answers.

Usage: http_test_server.py ROOT PORT_FILE [LOG_FILE]
Listens on 127.0.0.1 on a free port and writes that port number to PORT_FILE once it accepts
connections. With LOG_FILE, every request is appended to it as one "METHOD PATH" line as soon as
it arrives, so that tests can tell what was asked and how often. Files under ROOT are served at /;
the test routes are:

  /_test/redirect?to=PATH   302 to PATH
  /_test/echo               the method, a line feed, then the request body exactly
  /_test/headers            the request headers, one "Name: value" line each
  /_test/status/CODE        an error answer with that status code
  /_test/large              UTF-8 Chinese text of 4000 lines "第N行：安装配置文本" (N from 0)
  /_test/slow?ms=N          waits N milliseconds, then answers "slow"
  /_test/trickle?ms=N       sends one byte every 100 ms for N milliseconds
  /_test/body?declare=N&send=M
                            declares a Content-Length of N (none without declare), sends M bytes
                            "x" and closes the connection: shorter, longer or endless bodies
  /_test/bom                "[CONFIG]" text in UTF-8 that starts with a byte-order mark
  /_test/stall?ms=N         declares 128 KiB, sends half, waits N milliseconds, sends the rest
  /_test/drip?ms=N&bytes=B  sends B bytes every 100 ms for N milliseconds
  /_test/redirects?left=N   302 to itself with left=N-1; at 0 answers "arrived"
"""
import http.server
import os
import sys
import threading
import time
import urllib.parse

log_file = None
log_lock = threading.Lock()


def log_request_line(method, path):
    if log_file is None:
        return
    with log_lock, open(log_file, "a") as f:
        f.write("%s %s\n" % (method, path))


def large_text():
    return "".join("第%d行：安装配置文本\n" % i for i in range(4000)).encode("utf-8")


class Handler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def answer(self, body, status=200, content_type="text/plain; charset=utf-8"):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def request_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length else b""

    def test_route(self):
        url = urllib.parse.urlsplit(self.path)
        if not url.path.startswith("/_test/"):
            return False
        query = dict(urllib.parse.parse_qsl(url.query))
        route = url.path[len("/_test/"):]
        body = self.request_body()
        if route == "redirect":
            self.send_response(302)
            self.send_header("Location", query.get("to", "/"))
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif route == "echo":
            self.answer(self.command.encode() + b"\n" + body)
        elif route == "headers":
            self.answer("".join("%s: %s\n" % item for item in self.headers.items()).encode())
        elif route.startswith("status/"):
            self.answer(b"error page", status=int(route[len("status/"):]))
        elif route == "large":
            self.answer(large_text())
        elif route == "slow":
            time.sleep(int(query.get("ms", "1000")) / 1000.0)
            self.answer(b"slow")
        elif route == "trickle":
            count = max(1, int(query.get("ms", "1000")) // 100)
            self.send_response(200)
            self.send_header("Content-Length", str(count))
            self.end_headers()
            try:
                for _ in range(count):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.1)
            except OSError:
                pass  # the client gave up
        elif route == "body":
            self.send_body(query.get("declare"), int(query.get("send", "0")))
        elif route == "bom":
            self.answer(b"\xef\xbb\xbf[CONFIG]\r\nhomepage=http://example.com/\r\n")
        elif route == "drip":
            self.send_drip(int(query.get("ms", "1000")) // 100, int(query.get("bytes", "1024")))
        elif route == "stall":
            self.send_stalled(int(query.get("ms", "1000")) / 1000.0)
        elif route == "redirects":
            self.send_redirect_chain(int(query.get("left", "0")))
        else:
            self.answer(b"unknown test route", status=404)
        return True

    def send_body(self, declared, count):
        self.send_response(200)
        if declared is not None:
            self.send_header("Content-Length", declared)
        self.send_header("Connection", "close")
        self.end_headers()
        block = b"x" * 65536
        try:
            while count > 0:
                self.wfile.write(block[:count])
                count -= len(block)
        except OSError:
            pass  # the client gave up
        self.close_connection = True

    def send_stalled(self, seconds):
        half = b"x" * 65536
        self.send_response(200)
        self.send_header("Content-Length", str(2 * len(half)))
        self.end_headers()
        try:
            self.wfile.write(half)
            self.wfile.flush()
            time.sleep(seconds)
            self.wfile.write(half)
        except OSError:
            pass

    def send_drip(self, count, size):
        self.send_response(200)
        self.send_header("Content-Length", str(count * size))
        self.end_headers()
        try:
            for _ in range(count):
                self.wfile.write(b"x" * size)
                self.wfile.flush()
                time.sleep(0.1)
        except OSError:
            pass

    def send_redirect_chain(self, left):
        if left <= 0:
            self.answer(b"arrived")
            return
        self.send_response(302)
        self.send_header("Location", "/_test/redirects?left=%d" % (left - 1))
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        log_request_line(self.command, self.path)
        if not self.test_route():
            super().do_GET()

    def do_POST(self):
        log_request_line(self.command, self.path)
        if not self.test_route():
            self.answer(b"POST only to test routes", status=405)


class Server(http.server.ThreadingHTTPServer):
    # Hundreds of downloads may connect at once while the machine is busy; the default backlog of
    # five refuses some of them, which the tests would see as failed transfers.
    request_queue_size = 128
    daemon_threads = True


def main():
    global log_file
    if len(sys.argv) not in (3, 4):
        sys.exit("usage: http_test_server.py ROOT PORT_FILE [LOG_FILE]")
    root, port_file = sys.argv[1], sys.argv[2]
    if len(sys.argv) == 4:
        log_file = sys.argv[3]
    handler = lambda *args, **kwargs: Handler(*args, directory=root, **kwargs)
    server = Server(("127.0.0.1", 0), handler)
    with open(port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(port_file + ".tmp", port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
