"""The servers of the end-to-end cases about resumed downloads. Each takes DemoServer's arguments
and answers its requests() and stop(), so that a case can stand it in for the demo server:

  RangeServer    tests/support/http_test_server.py: Range, ETag and If-Range as a release server
                 has them (or, with no_range, a server that ignores Range); logs every request,
                 its Range header ("RANGE PATH VALUE") and the bytes sent ("SENT PATH BYTES")
  NginxServer    Debian's nginx with the project's tools/nginx/release.conf, started as a plain
                 program in a folder of its own (not the system's service), its access log in the
                 same lines: "METHOD URI STATUS range=RANGE sent=BYTES cache=-"
  CafeCache      Debian's nginx with tools/nginx/cafe-cache.conf, the proxy of a cafe's machines,
                 its log in the same lines with the cache's verdict: "... cache=HIT"
"""
import os
import re
import socket
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
import installer_session as session  # noqa: E402

HTTP_TEST_SERVER = os.path.join(ROOT, "tests", "support", "http_test_server.py")
RELEASE_CONF = os.path.join(ROOT, "tools", "nginx", "release.conf")
CAFE_CONF = os.path.join(ROOT, "tools", "nginx", "cafe-cache.conf")


class RangeServer(session.DemoServer):
    no_range = False

    def command(self, ready, rate):
        # The test server writes its port to the ready file once it listens.
        options = ["--port", str(self.port), "--rate", str(rate)]
        if self.no_range:
            options.append("--no-range")
        return [sys.executable, HTTP_TEST_SERVER] + options + [self.root, ready, self.log]

    def requests(self):
        """Every line of the test server's log as written: its lines are not the demo server's
        "METHOD PATH STATUS BYTES"."""
        return self.log_lines()

    def sent(self, name, since=0):
        """The body bytes sent for the file name, by the requests logged from line since on."""
        return sum(int(line.split()[2]) for line in self.requests()[since:]
                   if line.startswith("SENT /%s " % name))

    def ranges(self, name, since=0):
        return [line.split(" ", 2)[2] for line in self.requests()[since:]
                if line.startswith("RANGE /%s " % name)]


class RangeIgnoringServer(RangeServer):
    no_range = True


NGINX_MAIN = """\
daemon off;
master_process off;
pid {prefix}/nginx.pid;
error_log {prefix}/error.log;
events {{ worker_connections 512; }}
http {{
    log_format resume '$request_method $request_uri $status range=$http_range sent=$body_bytes_sent'
                      ' cache=$upstream_cache_status';
    access_log {log} resume;
    client_body_temp_path {prefix}/client_body;
    proxy_temp_path {prefix}/proxy;
    fastcgi_temp_path {prefix}/fastcgi;
    uwsgi_temp_path {prefix}/uwsgi;
    scgi_temp_path {prefix}/scgi;
{servers}
}}
"""

RELEASE_SERVER = """\
    limit_rate {rate};
    server {{
        listen 127.0.0.1:{port};
        root {root};
        include {release_conf};
    }}
"""


def sent_bytes(line):
    """The body bytes of one line of an nginx server's log."""
    return int(line.rsplit(" sent=", 1)[1].split()[0])


class NginxServer:
    """nginx serving root on 127.0.0.1:port with the release configuration, at about rate bytes
    per second per connection, from a prefix folder beside log."""

    def __init__(self, root, port, log, rate=0):
        self.root, self.port, self.log = root, port, log
        self.prefix = log + ".nginx"
        os.makedirs(self.prefix, exist_ok=True)
        open(log, "w").close()
        conf = os.path.join(self.prefix, "nginx.conf")
        with open(conf, "w") as f:
            f.write(NGINX_MAIN.format(prefix=self.prefix, log=log, servers=self.servers(rate)))
        error_log = os.path.join(self.prefix, "error.log")
        self.process = subprocess.Popen(["nginx", "-p", self.prefix, "-c", conf, "-e", error_log],
                                        stderr=subprocess.PIPE)
        try:
            session.wait_until(lambda: self.listening() or self.process.poll() is not None, 10,
                               "nginx")
        except session.SessionError:
            self.stop()
            raise
        if self.process.poll() is not None:
            message = self.process.stderr.read().decode("utf-8", "replace").strip()
            raise session.SessionError("nginx did not start: %s" % message)

    def servers(self, rate):
        """The http block's servers."""
        return RELEASE_SERVER.format(rate=rate or 0, port=self.port, root=os.path.abspath(self.root),
                                     release_conf=RELEASE_CONF)

    def listening(self):
        with socket.socket() as probe:
            return probe.connect_ex(("127.0.0.1", self.port)) == 0

    def requests(self):
        with open(self.log, encoding="utf-8") as f:
            return [line.rstrip("\n") for line in f]

    def sent(self, name, since=0):
        return sum(sent_bytes(line) for line in self.requests()[since:]
                   if line.startswith("GET /%s " % name))

    def ranges(self, name, since=0):
        found = []
        for line in self.requests()[since:]:
            value = line.split(" range=", 1)[1].split(" sent=")[0] if " range=" in line else "-"
            if line.startswith("GET /%s " % name) and value != "-":
                found.append(value)
        return found

    def stop(self):
        session.end_process(self.process)
        self.process.stderr.close()


class CafeCache(NginxServer):
    """tools/nginx/cafe-cache.conf as a cafe would run it, listening on 127.0.0.1:port and keeping
    its cache beside log; root is not used."""

    def servers(self, rate):
        with open(CAFE_CONF, encoding="utf-8") as f:
            text = f.read()
        text = text.replace("/var/cache/nginx/cafe", os.path.join(self.prefix, "cache"))
        return re.sub(r"listen\s+3128;", "listen 127.0.0.1:%d;" % self.port, text)

    def verdicts(self, since=0):
        """(URI, cache verdict) of every request from line since on."""
        return [(line.split()[1], line.rsplit(" cache=", 1)[1]) for line in self.requests()[since:]]
