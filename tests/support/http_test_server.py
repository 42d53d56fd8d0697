#!/usr/bin/env python3
"""HTTP server for the tests: serves a folder, plus routes under /_test/ for special answers.

Usage: http_test_server.py [--port N] [--no-range] [--rate BYTES] ROOT PORT_FILE [LOG_FILE]
Listens on 127.0.0.1 on a free port (or on N) and writes that port number to PORT_FILE once it
accepts connections. With LOG_FILE, every request is appended to it as one "METHOD PATH" line as
soon as it arrives, so that tests can tell what was asked and how often; a request with a Range
header adds a line "RANGE PATH VALUE", and every file answer, once it ends, "SENT PATH BYTES" with
the body bytes written, so that tests can sum them.

Files under ROOT are served at / with Range support (a missing file answers 404, unless a file of
its name with ".status" added is there: its first line is the status code to answer with, each
further line a "Name: value" header, such as "503" and "Retry-After: 2"): a "Range: bytes=N-" (or N-M) request gets
206 with Content-Range, one past the end 416; every file answer carries an ETag (of the file's
size and modification time) and Last-Modified, and an If-Range that names neither of them gets
the whole file (200). --no-range ignores every Range header (always 200, as a server without
range support); --rate sends file bodies at about BYTES per second. The test routes are:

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
  /_test/norange/PATH       the file PATH, whole, whatever Range asks (200)
  /_test/drop/K/PATH        the file PATH as at /PATH, but the connection is closed after K body
                            bytes
  /_test/pause/K/PATH       the file PATH as at /PATH, but after K body bytes nothing more comes for
                            a minute (a stall), then the connection is closed
  /_test/offset/D/PATH      the file PATH, answering a Range request with a 206 whose range
                            starts D bytes before the one asked for
"""
import argparse
import email.utils
import http.server
import os
import sys
import threading
import time
import urllib.parse

log_file = None
log_lock = threading.Lock()
honour_range = True
rate = 0  # body bytes per second of file answers; 0: as fast as possible


def log_request_line(*fields):
    if log_file is None:
        return
    with log_lock, open(log_file, "a") as f:
        f.write(" ".join(str(field) for field in fields) + "\n")


def requested_range(value, size):
    """(first, last) of a "bytes=FIRST-[LAST]" value; None when it is not of that form (the header
    is then ignored); "unsatisfiable" when it starts past the end."""
    if not value or not value.startswith("bytes=") or "," in value:
        return None
    first, dash, last = value[len("bytes="):].strip().partition("-")
    if not dash or not first.isdigit() or (last and not last.isdigit()):
        return None
    first = int(first)
    last = min(int(last), size - 1) if last else size - 1
    if first >= size:
        return "unsatisfiable"
    return (first, last) if first <= last else None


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
        elif route.startswith("norange/"):
            self.send_file(route[len("norange/"):], use_range=False)
        elif route.startswith("drop/"):
            count, _, path = route[len("drop/"):].partition("/")
            self.send_file(path, drop_after=int(count))
        elif route.startswith("pause/"):
            count, _, path = route[len("pause/"):].partition("/")
            self.send_file(path, drop_after=int(count), pause_after=60)
        elif route.startswith("offset/"):
            back, _, path = route[len("offset/"):].partition("/")
            self.send_file(path, range_back=int(back))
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

    def send_file(self, relative, use_range=True, drop_after=None, range_back=0, pause_after=0):
        """The file relative (to ROOT) with the validators and the Range handling described
        above; the request's path is what the log names."""
        path = self.translate_path("/" + relative.lstrip("/"))
        if not os.path.isfile(path):
            self.send_status_of(path + ".status")
            return
        with open(path, "rb") as f:
            stat = os.fstat(f.fileno())
            size = stat.st_size
            etag = '"%x-%x"' % (size, stat.st_mtime_ns)
            modified = email.utils.formatdate(stat.st_mtime, usegmt=True)
            wanted = None
            if use_range and honour_range:
                wanted = requested_range(self.headers.get("Range"), size)
                if_range = self.headers.get("If-Range")
                if wanted is not None and if_range and if_range not in (etag, modified):
                    wanted = None
            if wanted == "unsatisfiable":
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                log_request_line("SENT", self.path, 0)
                return
            first, last = wanted if wanted else (0, size - 1)
            first = max(0, first - range_back) if wanted else first
            self.send_response(206 if wanted else 200)
            if wanted:
                self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, size))
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(last - first + 1))
            self.send_header("ETag", etag)
            self.send_header("Last-Modified", modified)
            self.send_header("Accept-Ranges", "bytes" if honour_range and use_range else "none")
            self.end_headers()
            f.seek(first)
            self.send_body_of(f, last - first + 1, drop_after, pause_after)

    def send_status_of(self, status_file):
        """The answer status_file describes (see above); 404 without one."""
        if not os.path.isfile(status_file):
            self.answer(b"no such file", status=404)
            return
        with open(status_file) as f:
            lines = f.read().splitlines()
        body = b"error page"
        # Only the headers the file names: a Date of the server's own would come first.
        self.send_response_only(int(lines[0]))
        for line in lines[1:]:
            name, _, value = line.partition(":")
            self.send_header(name.strip(), value.strip())
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_body_of(self, f, count, drop_after, pause_after):
        """count bytes of f, at the server's rate, cut after drop_after of them when given (after a
        pause of pause_after seconds); logs what was written."""
        if drop_after is not None:
            # The connection is closed after them, under the client's feet.
            count = min(count, drop_after)
            self.close_connection = True
        sent = 0
        block = 65536
        started = time.monotonic()
        try:
            while sent < count:
                data = f.read(min(block, count - sent))
                if not data:
                    break
                self.wfile.write(data)
                sent += len(data)
                if rate:
                    ahead = sent / rate - (time.monotonic() - started)
                    if ahead > 0:
                        time.sleep(ahead)
            self.wfile.flush()
            log_request_line("SENT", self.path, sent)
            time.sleep(pause_after)
        except OSError:
            self.close_connection = True  # the client gave up
            log_request_line("SENT", self.path, sent)

    def do_GET(self):
        log_request_line(self.command, self.path)
        if "Range" in self.headers:
            log_request_line("RANGE", self.path, self.headers["Range"])
        if not self.test_route():
            self.send_file(urllib.parse.urlsplit(self.path).path)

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
    global log_file, honour_range, rate
    parser = argparse.ArgumentParser(description="HTTP server for the tests")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--no-range", action="store_true")
    parser.add_argument("--rate", type=int, default=0)
    parser.add_argument("root")
    parser.add_argument("port_file")
    parser.add_argument("log_file", nargs="?")
    args = parser.parse_args()
    log_file, honour_range, rate = args.log_file, not args.no_range, args.rate
    handler = lambda *a, **kwargs: Handler(*a, directory=args.root, **kwargs)
    server = Server(("127.0.0.1", args.port), handler)
    with open(args.port_file + ".tmp", "w") as f:
        f.write(str(server.server_address[1]))
    os.replace(args.port_file + ".tmp", args.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
