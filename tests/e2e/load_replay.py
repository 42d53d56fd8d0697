"""Replays the requests of one real installation, as its log names them (the answer, then every
attempt at every archive with the range it asked for), for many simulated installations at once:
straight to the server, or through an HTTP proxy as machines configured with one ask. Each
simulated installation asks on one connection of its own, in the logged order, and reads every
answer to its end; a pool of them runs at once.
"""
import http.client
import re
import threading
import time
import urllib.parse

# "configuration request: ADDRESS" (and " (answer must be signed)" when a key is built in).
CONFIG_REQUEST = re.compile(r"configuration request: (\S+)")
# "archive NAME ADDRESS attempt N: HTTP S, HRESULT H, B bytes, resumed from R, T s, OUTCOME"
ARCHIVE_ATTEMPT = re.compile(r"archive \S+ (\S+) attempt \d+: .* resumed from (\d+),")


def requests_of_log(text):
    """[(address, first byte asked for)] of the installation the log tells, in its order."""
    found = []
    for line in text.splitlines():
        config = CONFIG_REQUEST.search(line)
        attempt = ARCHIVE_ATTEMPT.search(line)
        if config:
            found.append((config.group(1), 0))
        elif attempt:
            found.append((attempt.group(1), int(attempt.group(2))))
    return found


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


class Replay:
    """installations runs of pattern, concurrency at a time, at 127.0.0.1:port; through a proxy
    there when proxy is true (the request line then names the whole address)."""

    def __init__(self, pattern, installations, concurrency, port, proxy=False):
        self.pattern, self.port, self.proxy = pattern, port, proxy
        self.left = installations
        self.lock = threading.Lock()
        self.answer_seconds, self.requests, self.body_bytes, self.failures = [], 0, 0, []
        started = time.monotonic()
        workers = [threading.Thread(target=self.work) for _ in range(concurrency)]
        for worker in workers:
            worker.start()
        for worker in workers:
            worker.join()
        self.seconds = time.monotonic() - started

    def take(self):
        with self.lock:
            if self.left == 0:
                return False
            self.left -= 1
            return True

    def work(self):
        while self.take():
            connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=60)
            try:
                for index, (address, start) in enumerate(self.pattern):
                    self.ask(connection, address, start, index == 0)
            finally:
                connection.close()

    def ask(self, connection, address, start, is_answer):
        parts = urllib.parse.urlsplit(address)
        target = address if self.proxy else address[len(parts.scheme) + 3 + len(parts.netloc):]
        headers = {"Host": parts.netloc}
        if start:
            headers["Range"] = "bytes=%d-" % start
        asked = time.monotonic()
        connection.request("GET", target, headers=headers)
        response = connection.getresponse()
        size = len(response.read())
        took = time.monotonic() - asked
        with self.lock:
            self.requests += 1
            self.body_bytes += size
            if response.status not in (200, 206):
                self.failures.append("%s: %d" % (address, response.status))
            if is_answer:
                self.answer_seconds.append(took)

    def requests_per_second(self):
        return self.requests / self.seconds

    def answer_p99_ms(self):
        return percentile(self.answer_seconds, 0.99) * 1000
