#!/usr/bin/env python3
"""A local RFC 3161 timestamp authority for the signing tests: `openssl ts -reply` behind a small
HTTP server on 127.0.0.1. Its certificate (self-signed, extended key use timeStamping only) and
key are made in a folder of its own.

As a module: `with TimestampAuthority(folder) as tsa:` serves at tsa.url; tsa.certificate is the
PEM certificate to verify its timestamps with; tsa.requests counts the requests answered.
As a program: timestamp_authority.py FOLDER serves until interrupted and prints its address.
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading

CONFIG = """\
[ tsa ]
default_tsa = tsa_config
[ tsa_config ]
serial = {serial}
signer_digest = sha256
default_policy = 1.3.6.1.4.1.99999.1
digests = sha256, sha1
accuracy = secs:1
ess_cert_id_alg = sha256
"""


class TimestampAuthority:
    def __init__(self, folder):
        os.makedirs(folder, exist_ok=True)
        self.folder = folder
        self.certificate = os.path.join(folder, "tsa-cert.pem")
        self.key = os.path.join(folder, "tsa-key.pem")
        self.config = os.path.join(folder, "tsa.cnf")
        serial = os.path.join(folder, "tsa-serial")
        with open(serial, "w") as f:
            f.write("01\n")
        with open(self.config, "w") as f:
            f.write(CONFIG.format(serial=serial))
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/O=VeloraPlay Tests/CN=Test Timestamp Authority",
                        "-addext", "extendedKeyUsage=critical,timeStamping",
                        "-keyout", self.key, "-out", self.certificate],
                       check=True, capture_output=True)
        self.requests = 0
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), self.handler())
        self.url = "http://127.0.0.1:%d/" % self.server.server_address[1]
        self.thread = None

    def reply(self, query):
        """The timestamp response to the DER query, made by openssl ts."""
        with tempfile.TemporaryDirectory(dir=self.folder) as work:
            query_file, reply_file = os.path.join(work, "query"), os.path.join(work, "reply")
            with open(query_file, "wb") as f:
                f.write(query)
            subprocess.run(["openssl", "ts", "-reply", "-config", self.config, "-queryfile",
                            query_file, "-signer", self.certificate, "-inkey", self.key,
                            "-out", reply_file], check=True, capture_output=True)
            with open(reply_file, "rb") as f:
                return f.read()

    def handler(self):
        authority = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                query = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                try:
                    body, status = authority.reply(query), 200
                except subprocess.CalledProcessError:
                    body, status = b"", 400
                authority.requests += 1
                self.send_response(status)
                self.send_header("Content-Type", "application/timestamp-reply")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *_):
                pass

        return Handler

    def __enter__(self):
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        return self

    def __exit__(self, *_):
        self.server.shutdown()
        self.server.server_close()
        self.thread.join()


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with TimestampAuthority(sys.argv[1]) as tsa:
        print(tsa.url, flush=True)
        try:
            threading.Event().wait()
        except KeyboardInterrupt:
            pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
