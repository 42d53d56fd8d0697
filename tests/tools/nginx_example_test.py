#!/usr/bin/env python3
"""The README's nginx example, followed as written: a release published with tools/publish into the
OUT_DIR the example names, its server block (with a copy of tools/nginx/release.conf where it
includes one) served by Debian's nginx as a plain program on 127.0.0.1, and the answer asked for
at the path of the README's url_config, as the installer asks: it must come back byte for byte,
kept by shared caches for its ten minutes, and every archive it names must be served from the
same folder, a Range request answered with 206 and the rest of the file, kept for good.

    nginx_example_test.py

Paths below /srv and /etc of the example are made inside a temporary folder; the server listens
on a free port of 127.0.0.1 instead of port 80 and is asked with the example's server_name.
"""
import configparser
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
README = os.path.join(ROOT, "README.md")
PUBLISH = os.path.join(ROOT, "tools", "publish")
RELEASE_CONF = os.path.join(ROOT, "tools", "nginx", "release.conf")
# The answer's address changes every ten minutes; an archive's name never names other bytes.
ANSWER_CACHING = "public, max-age=600"
ARCHIVE_CACHING = "public, max-age=31536000, immutable"

WRAPPER = """\
daemon off;
master_process off;
pid {prefix}/nginx.pid;
error_log {prefix}/error.log;
events {{ worker_connections 16; }}
http {{
    access_log {prefix}/access.log;
    client_body_temp_path {prefix}/client_body;
    proxy_temp_path {prefix}/proxy;
    fastcgi_temp_path {prefix}/fastcgi;
    uwsgi_temp_path {prefix}/uwsgi;
    scgi_temp_path {prefix}/scgi;
{server}
}}
"""


def fenced_blocks(text, language):
    return re.findall(r"```%s\n(.*?)```" % language, text, re.S)


def example_server_block(readme):
    """The README's nginx example and the url_config of its section on real servers."""
    server = fenced_blocks(readme, "nginx")[0]
    url = next(line.split("=", 1)[1].strip() for block in fenced_blocks(readme, "ini")
               for line in block.splitlines()
               if line.startswith("url_config") and "dl.example.com" in line)
    return server, urllib.parse.urlsplit(url)


def out_dir_of(server):
    """Where the example says tools/publish writes: the path its root line's comment names, else
    the root itself."""
    line = next(line for line in server.splitlines() if line.strip().startswith("root "))
    root = line.split("root", 1)[1].split(";", 1)[0].strip()
    comment = line.split("#", 1)[1] if "#" in line else ""
    named = re.findall(r"(?:^|\s)(/\S+)", comment)
    return named[0] if named else root


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def localised(server, work, port):
    """The example with its absolute paths inside work and listening on 127.0.0.1:port."""
    text = re.sub(r"listen\s+80;", "listen 127.0.0.1:%d;" % port, server)
    return re.sub(r"(?<=\s)(/(?:srv|etc)/)", lambda m: work + m.group(1), text)


def publish(out_dir, work):
    lobby = os.path.join(work, "lobby")
    os.makedirs(os.path.join(lobby, "Config"))
    with open(os.path.join(lobby, "Lobby.exe"), "wb") as f:
        f.write(os.urandom(5000))
    with open(os.path.join(lobby, "Config", "Config.ini"), "w") as f:
        f.write("[UserData]\n")
    key = os.path.join(work, "release.pem")
    subprocess.run([sys.executable, PUBLISH, "keygen", key], check=True, capture_output=True)
    subprocess.run([sys.executable, PUBLISH, "--key", key, "--start", "Lobby.exe", lobby, out_dir],
                   check=True, capture_output=True)


def fetch(port, host, path, headers=None):
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path),
                                     headers=dict(headers or {}, Host=host))
    try:
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.status, dict(answer.headers), answer.read()
    except urllib.error.HTTPError as error:
        return error.code, dict(error.headers), b""


def check(port, url, out_dir):
    problems = []
    folder = url.path.rsplit("/", 1)[0]
    query = url.query.replace("{{TIMESTAMP}}", "202701041200").replace("{{VERSION}}", "10.0")
    status, headers, body = fetch(port, url.hostname, url.path + "?" + query)
    with open(os.path.join(out_dir, "install.ini"), "rb") as f:
        answer = f.read()
    if status != 200 or body != answer:
        return ["GET %s: %d, %s" % (url.path, status, "the answer" if body == answer else
                                    "not the published install.ini")]
    if headers.get("Cache-Control") != ANSWER_CACHING:
        problems.append("the answer is sent with Cache-Control %r" % headers.get("Cache-Control"))
    config = configparser.ConfigParser()
    config.optionxform = str
    config.read_string(answer.decode("utf-8"))
    for archive in config["FILES"]:
        with open(os.path.join(out_dir, archive), "rb") as f:
            content = f.read()
        status, headers, body = fetch(port, url.hostname, "%s/%s" % (folder, archive),
                                      {"Range": "bytes=10-"})
        if status != 206 or body != content[10:]:
            problems.append("GET %s/%s with Range: %d" % (folder, archive, status))
        if headers.get("Cache-Control") != ARCHIVE_CACHING:
            problems.append("%s is sent with Cache-Control %r" % (archive,
                                                                 headers.get("Cache-Control")))
    return problems


def main():
    with open(README, encoding="utf-8") as f:
        server, url = example_server_block(f.read())
    with tempfile.TemporaryDirectory() as work:
        out_dir = work + out_dir_of(server)
        publish(out_dir, work)
        os.makedirs(os.path.join(work, "etc", "nginx"))
        shutil.copyfile(RELEASE_CONF, os.path.join(work, "etc", "nginx", "velora-release.conf"))
        port = free_port()
        prefix = os.path.join(work, "nginx")
        os.makedirs(prefix)
        conf = os.path.join(prefix, "nginx.conf")
        with open(conf, "w") as f:
            f.write(WRAPPER.format(prefix=prefix, server=localised(server, work, port)))
        nginx = subprocess.Popen(["nginx", "-p", prefix, "-c", conf, "-e",
                                  os.path.join(prefix, "error.log")], stderr=subprocess.PIPE)
        try:
            deadline = time.monotonic() + 10
            while nginx.poll() is None and time.monotonic() < deadline:
                with socket.socket() as probe:
                    if probe.connect_ex(("127.0.0.1", port)) == 0:
                        break
                time.sleep(0.1)
            if nginx.poll() is not None:
                print("FAIL nginx did not start: %s" % nginx.stderr.read().decode())
                return 1
            problems = check(port, url, out_dir)
        finally:
            nginx.terminate()
            nginx.wait(10)
            nginx.stderr.close()
    for problem in problems:
        print("FAIL %s" % problem)
    if not problems:
        print("ok   the README's nginx example serves %s and its archives" % url.path)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
