#!/usr/bin/env python3
"""Tests of tools/demo_server: it serves its folder, logs every request with its status and body
size, slows
answers down when asked, and refuses a taken port or a missing folder with a clear message."""
import os
import socket
import subprocess
import sys
import tempfile
import threading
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

    def logged(self, count):
        """The log's lines once it holds count: a request is logged after it was answered."""
        for _ in range(100):
            if os.path.exists(self.log):
                with open(self.log) as f:
                    lines = f.read().splitlines()
                if len(lines) >= count:
                    return lines
            time.sleep(0.05)
        self.fail("the log did not reach %d lines" % count)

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
        with self.assertRaises(urllib.error.HTTPError) as missing:
            self.get(port, "/missing.7z")
        error_page = missing.exception.read()
        missing.exception.close()
        request = urllib.request.Request("http://127.0.0.1:%d/core.7z" % port, method="HEAD")
        urllib.request.urlopen(request).close()
        # Each line is written once its answer went out, maybe after the next request arrived.
        self.assertEqual(sorted(self.logged(4)),
                         sorted(["GET /core.7z 200 30000",
                                 "GET /install.ini?timestamp=202401150930&version=6.1 200 9",
                                 "GET /missing.7z 404 %d" % len(error_page),
                                 "HEAD /core.7z 200 0"]))

    def test_a_client_that_goes_away_is_logged_with_what_reached_it(self):
        port = self.start("--rate", "20000")
        with socket.create_connection(("127.0.0.1", port)) as client:
            client.sendall(b"GET /core.7z HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
            client.recv(1)
        # The server notices the closed connection at one of its next writes.
        method, path, status, sent = self.logged(1)[0].split()
        self.assertEqual((method, path, status), ("GET", "/core.7z", "200"))
        self.assertLess(int(sent), len(self.data))

    def test_rate_slows_each_answer_down(self):
        port = self.start("--rate", "20000")
        started = time.monotonic()
        data, _ = self.get(port, "/core.7z")
        self.assertEqual(data, self.data)
        # 30000 bytes at about 20000 per second.
        self.assertGreaterEqual(time.monotonic() - started, 1.2)

    def test_total_rate_slows_all_answers_down_together(self):
        port = self.start("--total-rate", "30000")
        started = time.monotonic()
        answers = []
        clients = [threading.Thread(target=lambda: answers.append(self.get(port, "/core.7z")[0]))
                   for _ in range(3)]
        for client in clients:
            client.start()
        for client in clients:
            client.join()
        self.assertEqual(answers, [self.data] * 3)
        # 90000 bytes at about 30000 per second in all.
        self.assertGreaterEqual(time.monotonic() - started, 2.4)

    def test_refusals(self):
        taken = self.start()
        cases = [
            (["--port", str(taken), self.root], 3, "port %d is in use" % taken),
            ([os.path.join(self.temp.name, "missing")], 2, "ROOT is not a folder"),
            (["--port", "0", self.root], 2, "between 1 and 65535"),
            (["--rate", "-1", self.root], 2, "must not be negative"),
            (["--total-rate", "-1", self.root], 2, "must not be negative"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                result = subprocess.run([sys.executable, SERVER] + args, stderr=subprocess.PIPE,
                                        timeout=30)
                self.assertEqual(result.returncode, code)
                self.assertIn(message, result.stderr.decode())


if __name__ == "__main__":
    unittest.main()
