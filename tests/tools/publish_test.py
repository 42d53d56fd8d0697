#!/usr/bin/env python3
"""Tests of tools/publish: the archives it packs extract to the lobby folder byte for byte, are
named by their content, the answer lists them with their MD5s as the installer reads it, a new
release only adds archives and prune removes those no recent release names, and bad arguments or
unpublishable folders give a clear message and exit code while leaving OUT as it was.
With --key the answer carries every archive's SHA-256 and ends with a signature line that the
public key printed by "publish keygen" verifies over exactly the bytes before it."""
import ast
import base64
import contextlib
import datetime
import hashlib
import importlib.machinery
import importlib.util
import json
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

from cryptography.exceptions import InvalidSignature
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec, rsa, utils

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PUBLISH = os.path.join(ROOT, "tools", "publish")
# The most bytes of files one archive takes (but a single larger file), as the README says.
GROUP_BYTES = 4 << 20
# The installer's table of programs and shortcut targets, with whether it takes each.
PROGRAM_PATHS = os.path.join(ROOT, "tests", "base", "files", "program_paths.inc")


def installer_program_paths():
    """(path, whether the installer takes it) of every line of PROGRAM_PATHS."""
    with open(PROGRAM_PATHS, encoding="utf-8") as table:
        rows = [re.fullmatch(r'PROGRAM_PATH\((".*"), (nullptr|".*")\)', line.strip())
                for line in table if line.startswith("PROGRAM_PATH(")]
    return [(ast.literal_eval("b" + row.group(1)).decode("utf-8"), row.group(2) == "nullptr")
            for row in rows]


def publish_module():
    """tools/publish as a module, for its checks of values no command line can carry."""
    loader = importlib.machinery.SourceFileLoader("publish_tool", PUBLISH)
    module = importlib.util.module_from_spec(importlib.util.spec_from_loader(loader.name, loader))
    loader.exec_module(module)
    return module


def run_publish(*args, env=None):
    result = subprocess.run([sys.executable, PUBLISH] + list(args), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, env=env)
    return result.returncode, result.stdout.decode(), result.stderr.decode()


def run_unsigned(*args, env=None):
    """tools/publish as the tests publish without a key: told so explicitly."""
    return run_publish("--unsigned", *args, env=env)


def read_answer(path):
    """The answer as the installer parses it: sections of keys, names without regard to case."""
    sections, current = {}, None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines:
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = sections.setdefault(line[1:-1].lower(), {})
        elif line and not line.startswith(";") and current is not None:
            key, _, value = line.partition("=")
            current[key.strip()] = value.strip()
    return sections


def split_signature(answer):
    """(signed bytes, the raw 64-byte signature) of an answer whose last line signs it."""
    body, _, last = answer.rstrip(b"\r\n").rpartition(b"\n")
    signed = body + b"\n" if body else b""
    prefix = b";signature="
    assert last.startswith(prefix), last
    return signed, base64.b64decode(last[len(prefix):].strip(), validate=True)


def verifies(public_key, signed, raw_signature):
    r = int.from_bytes(raw_signature[:32], "big")
    s = int.from_bytes(raw_signature[32:], "big")
    try:
        public_key.verify(utils.encode_dss_signature(r, s), signed, ec.ECDSA(hashes.SHA256()))
        return True
    except InvalidSignature:
        return False


def public_key_of(line):
    """The key of a printed "public_key = <base64 X||Y>" line."""
    prefix = "public_key = "
    assert line.startswith(prefix), line
    point = base64.b64decode(line[len(prefix):], validate=True)
    assert len(point) == 64, len(point)
    return ec.EllipticCurvePublicKey.from_encoded_point(ec.SECP256R1(), b"\x04" + point)


def pem_of(key):
    return key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                             serialization.NoEncryption())


def tree_of(folder):
    """{relative path: bytes} of every file, plus every folder as None."""
    tree = {}
    for base, folders, files in os.walk(folder):
        for name in folders:
            tree[os.path.relpath(os.path.join(base, name), folder)] = None
        for name in files:
            path = os.path.join(base, name)
            tree[os.path.relpath(path, folder)] = read_bytes(path)
    return tree


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def stem_of(archive):
    """The archive's name without its content digest: "core" of "core-0123456789abcdef.7z"."""
    match = re.fullmatch(r"(.+)-([0-9a-f]{16})\.7z", archive)
    assert match, archive
    return match.group(1)


def archives_in(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith(".7z"))


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def overwrite(path, data):
    """Changes the first bytes of a file, keeping its size."""
    with open(path, "r+b") as f:
        f.write(data)


def write_key(path, data):
    """A key file as keygen leaves it: readable by its owner only."""
    write(path, data)
    os.chmod(path, 0o600)


class PublishTest(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.temp.name, "lobby")
        self.out = os.path.join(self.temp.name, "www")
        write(os.path.join(self.src, "lobby.exe"), b"MZ" + bytes(range(256)) * 40)
        write(os.path.join(self.src, "readme.txt"), "说明\r\n".encode("gbk"))
        write(os.path.join(self.src, "Config", "Config.ini"), b"[UserData]\r\n")
        write(os.path.join(self.src, "media", "img", "a.bmp"), os.urandom(70000))
        write(os.path.join(self.src, "数据", "说明.txt"), "数据\n".encode("utf-8"))
        write(os.path.join(self.src, "core", "x.dat"), b"clashes with the loose files' archive")
        os.makedirs(os.path.join(self.src, "media", "empty"))

    def tearDown(self):
        self.temp.cleanup()

    def publish(self, *options):
        code, stdout, stderr = run_unsigned(*options, self.src, self.out)
        self.assertEqual(code, 0, stderr)
        return read_answer(os.path.join(self.out, "install.ini")), stdout

    def test_archives_extract_to_the_lobby_folder_and_carry_their_checksums(self):
        answer, stdout = self.publish("--start", "lobby.exe")
        files = answer["files"]
        # Loose files in core; a folder with a non-ASCII name or a taken name gets a part name,
        # and the table says why.
        self.assertEqual(sorted(stem_of(name) for name in files),
                         ["Config", "core", "media", "part2", "part4"])
        self.assertRegex(stdout, r"\npart4-[0-9a-f]{16}\.7z +数据/ .*not ASCII letters")
        self.assertRegex(stdout, r"\npart2-[0-9a-f]{16}\.7z +core/ .*taken")
        extracted = os.path.join(self.temp.name, "extracted")
        for name, md5 in files.items():
            path = os.path.join(self.out, name)
            data = read_bytes(path)
            self.assertEqual(hashlib.md5(data).hexdigest(), md5)
            self.assertEqual(name[-19:-3], hashlib.sha256(data).hexdigest()[:16])
            self.assertRegex(md5, "^[0-9a-f]{32}$")
            self.assertIn(name, stdout)
            subprocess.run(["7zz", "x", "-y", "-bso0", "-bsp0", "-o" + extracted, path],
                           check=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.assertEqual(tree_of(extracted), tree_of(self.src))
        self.assertEqual(sorted(os.listdir(self.out)),
                         sorted(list(files) + ["install.ini", "releases.json"]))

    def test_config_and_links_as_the_installer_reads_them(self):
        write(os.path.join(self.src, "bin", "tool.exe"), b"MZ")
        answer, _ = self.publish("--start", "lobby.exe", "--start", "bin\\tool.exe",
                                 "--homepage", "http://example.com/home",
                                 *sum([["--link", "%d,Link%d,lobby.exe" % (n, n)]
                                       for n in (16, 0, 2, 25, 7, 8, 9, 26, 11, 28, 13)], []))
        config = answer["config"]
        self.assertEqual(config["start_processes"], "lobby.exe|bin\\tool.exe")
        # By default the started programs are the ones closed before extracting.
        self.assertEqual(config["close_processes"], "lobby.exe|tool.exe")
        self.assertEqual(config["homepage"], "http://example.com/home")
        # The installer takes links in key order: that must be the order they were given in.
        links = [answer["links"][key] for key in sorted(answer["links"], key=str.lower)]
        self.assertEqual(links[:3], ["16,Link16,lobby.exe", "0,Link0,lobby.exe",
                                     "2,Link2,lobby.exe"])
        self.assertEqual(len(links), 11)

    def test_explicit_close_list_and_no_start_page(self):
        answer, _ = self.publish("--start", "lobby.exe", "--close", "a.exe", "--close", "b.exe")
        self.assertEqual(answer["config"]["close_processes"], "a.exe|b.exe")
        self.assertEqual(answer["config"]["homepage"], "")
        self.assertEqual(answer["links"], {})

    def test_content_names_are_stable_for_unchanged_input(self):
        """Another copy of the same lobby, with other times and modes, gives the same archives."""
        first, _ = self.publish()
        copy = os.path.join(self.temp.name, "copy")
        shutil.copytree(self.src, copy)
        for base, _, names in os.walk(copy):
            for name in names:
                os.utime(os.path.join(base, name), (1e9, 1e9))
                os.chmod(os.path.join(base, name), 0o600)
        other = os.path.join(self.temp.name, "other")
        code, _, stderr = run_unsigned(copy, other)
        self.assertEqual(code, 0, stderr)
        second = read_answer(os.path.join(other, "install.ini"))
        self.assertEqual(second["files"], first["files"])
        for name in first["files"]:
            self.assertEqual(read_bytes(os.path.join(other, name)),
                             read_bytes(os.path.join(self.out, name)))

    def test_a_new_release_adds_archives_and_never_rewrites_one(self):
        first, _ = self.publish()
        write(os.path.join(self.out, "old.7z"), b"an archive of an earlier release")
        before = {name: (read_bytes(os.path.join(self.out, name)),
                         os.stat(os.path.join(self.out, name)).st_mtime_ns)
                  for name in archives_in(self.out)}
        write(os.path.join(self.src, "media", "img", "a.bmp"), b"changed")
        second, stdout = self.publish()
        changed = [name for name in second["files"] if name not in first["files"]]
        self.assertEqual([stem_of(name) for name in changed], ["media"])
        self.assertRegex(stdout, r"\n%s .* added\n" % re.escape(changed[0]))
        self.assertRegex(stdout, r"\n%s .* kept( |\n)" % re.escape(
            next(n for n in second["files"] if stem_of(n) == "core")))
        # Every file of the first release is still there as it was, untouched.
        for name, (data, mtime) in before.items():
            self.assertEqual(read_bytes(os.path.join(self.out, name)), data)
            self.assertEqual(os.stat(os.path.join(self.out, name)).st_mtime_ns, mtime)
        self.assertEqual(archives_in(self.out), sorted(set(before) | set(changed)))
        self.assertFalse([n for n in os.listdir(self.out) if n.startswith(".")])
        history = json.loads(read_bytes(os.path.join(self.out, "releases.json")))["releases"]
        self.assertEqual([r["archives"] for r in history],
                         [list(first["files"]), list(second["files"])])
        self.assertEqual(history[-1]["answer_sha256"],
                         hashlib.sha256(read_bytes(os.path.join(self.out, "install.ini")))
                         .hexdigest())

    def archive_paths(self, name):
        """The paths of the files an archive of OUT holds."""
        listing = subprocess.run(["7zz", "l", "-slt", "-ba", os.path.join(self.out, name)],
                                 check=True, stdout=subprocess.PIPE,
                                 env=dict(os.environ, LC_ALL="C.UTF-8")).stdout.decode()
        return sorted(line[len("Path = "):] for line in listing.splitlines()
                      if line.startswith("Path = "))

    def test_a_change_to_one_file_adds_only_the_archive_of_its_group(self):
        """A folder is packed in groups of at most GROUP_BYTES, cut where the files themselves
        say: a changed, added or removed file adds the archives of one or two groups, the others
        keep their names; a file over the bound is an archive of its own."""
        data = os.path.join(self.src, "data")
        for i in range(60):
            write(os.path.join(data, "set%d" % (i // 20), "f%03d.bin" % i), os.urandom(256 << 10))
        write(os.path.join(data, "big.bin"), os.urandom(GROUP_BYTES + 1))
        write(os.path.join(data, " leading blank.txt"), b"kept as it is named")
        first, _ = self.publish()
        groups = [n for n in first["files"] if stem_of(n) == "data"]
        self.assertGreaterEqual(len(groups), 4, groups)
        self.assertIn(["data/big.bin"], [self.archive_paths(n) for n in groups])
        for name in groups:
            self.assertLessEqual(os.path.getsize(os.path.join(self.out, name)),
                                 GROUP_BYTES + (64 << 10), name)
        changes = [
            lambda: overwrite(os.path.join(data, "set1", "f031.bin"), b"changed"),
            lambda: write(os.path.join(data, "set0", "f004a.bin"), os.urandom(1000)),
            lambda: os.remove(os.path.join(data, "set2", "f047.bin")),
        ]
        for change in changes:
            before = set(read_answer(os.path.join(self.out, "install.ini"))["files"])
            change()
            answer, _ = self.publish()
            added = set(answer["files"]) - before
            self.assertTrue(1 <= len(added) <= 2, added)
            self.assertLessEqual(sum(os.path.getsize(os.path.join(self.out, n)) for n in added),
                                 2 * GROUP_BYTES, added)
        extracted = os.path.join(self.temp.name, "extracted")
        for name in answer["files"]:
            subprocess.run(["7zz", "x", "-y", "-bso0", "-bsp0", "-o" + extracted,
                            os.path.join(self.out, name)], check=True,
                           env=dict(os.environ, LC_ALL="C.UTF-8"))
        self.assertEqual(tree_of(extracted), tree_of(self.src))

    def test_prune_keeps_exactly_the_archives_of_the_last_releases(self):
        releases = []
        for change in ("lobby.exe", "readme.txt", os.path.join("Config", "Config.ini")):
            write(os.path.join(self.src, change), os.urandom(100))
            releases.append(set(self.publish()[0]["files"]))
        # Archives publish never made stay, whatever their names: only the history's go.
        write(os.path.join(self.out, "old.7z"), b"an archive made before the history")
        write(os.path.join(self.out, "other.7z"), b"put there by hand")
        answer = read_bytes(os.path.join(self.out, "install.ini"))
        for keep in (3, 2, 1):
            with self.subTest(keep=keep):
                kept = set().union(*releases[-keep:])
                present = archives_in(self.out)
                before = tree_of(self.out)
                code, stdout, stderr = run_publish("prune", self.out, "--keep", str(keep),
                                                   "--dry-run")
                self.assertEqual(code, 0, stderr)
                self.assertEqual(tree_of(self.out), before)
                self.assertEqual(stdout.splitlines(),
                                 ["would remove %s" % name for name in present
                                  if name not in kept | {"old.7z", "other.7z"}]
                                 + ["dry run: nothing was removed"])
                code, stdout, stderr = run_publish("prune", self.out, "--keep", str(keep))
                self.assertEqual(code, 0, stderr)
                self.assertEqual(archives_in(self.out), sorted(kept | {"old.7z", "other.7z"}))
                self.assertIn("kept %d archives of the last %d releases" % (len(kept), keep),
                              stdout)
                history = json.loads(read_bytes(os.path.join(self.out, "releases.json")))
                self.assertEqual([set(r["archives"]) for r in history["releases"]],
                                 releases[-keep:])
                self.assertEqual(read_bytes(os.path.join(self.out, "install.ini")), answer)

    def test_prune_never_removes_what_the_served_answer_names(self):
        self.publish()
        served = archives_in(self.out)
        history = os.path.join(self.out, "releases.json")
        # An older release made them; the last one, which alone is kept, names none of them.
        write(history, json.dumps({"releases": [{"archives": served},
                                                {"archives": []}]}).encode())
        code, _, stderr = run_publish("prune", self.out, "--keep", "1")
        self.assertEqual(code, 0, stderr)
        self.assertEqual(archives_in(self.out), served)

    def test_prune_refusals_change_nothing(self):
        self.publish()
        before = tree_of(self.out)
        cases = [
            (["--keep", "0"], 2, "must be 1 or more"),
            (["--keep", "x"], 2, "invalid int"),
            ([], 2, "required"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                actual, _, stderr = run_publish("prune", self.out, *args)
                self.assertEqual((actual, message in stderr), (code, True), stderr)
                self.assertEqual(tree_of(self.out), before)
        code, _, stderr = run_publish("prune", self.src, "--keep", "1")
        self.assertEqual(code, 2)
        self.assertIn("no release history", stderr)
        write(os.path.join(self.out, "releases.json"), b"{not json")
        before = tree_of(self.out)
        code, _, stderr = run_publish("prune", self.out, "--keep", "1")
        self.assertEqual(code, 1)
        self.assertIn("history", stderr)
        self.assertEqual(tree_of(self.out), before)

    def test_a_damaged_archive_under_its_content_name_is_not_taken(self):
        answer, _ = self.publish()
        name = next(n for n in answer["files"] if stem_of(n) == "media")
        write(os.path.join(self.out, name), b"damaged on the server")
        write(os.path.join(self.src, "readme.txt"), b"changed")
        before = tree_of(self.out)
        code, _, stderr = run_unsigned(self.src, self.out)
        self.assertEqual(code, 1)
        self.assertIn("%s exists but is not the archive its name says" % name, stderr)
        self.assertEqual(tree_of(self.out), before)

    def test_a_damaged_history_stops_publishing(self):
        self.publish()
        write(os.path.join(self.src, "readme.txt"), b"changed")
        for history in (b"{not json", b'{"releases": [{"time": "no archives"}]}', b"[]"):
            with self.subTest(history=history):
                write(os.path.join(self.out, "releases.json"), history)
                before = tree_of(self.out)
                for dry_run in ([], ["--dry-run"]):
                    code, _, stderr = run_unsigned(*dry_run, self.src, self.out)
                    self.assertEqual(code, 1)
                    self.assertIn("release history", stderr)
                    self.assertEqual(tree_of(self.out), before)

    def test_dry_run_prints_the_release_and_writes_nothing(self):
        options = ["--start", "lobby.exe", "--link", "16,Lobby,lobby.exe"]
        fresh = os.path.join(self.temp.name, "fresh")
        code, stdout, stderr = run_unsigned("--dry-run", *options, self.src, fresh)
        self.assertEqual(code, 0, stderr)
        self.assertFalse(os.path.exists(fresh))
        answer, published = self.publish(*options)
        # The answer as it is then published, and the table of the archives it names.
        self.assertIn(read_bytes(os.path.join(self.out, "install.ini")).decode()
                      .replace("\r\n", "\n"), stdout)
        for name in answer["files"]:
            self.assertRegex(stdout, r"\n%s .* would add( |\n)" % re.escape(name))
        before = tree_of(self.out)
        code, stdout, stderr = run_unsigned("--dry-run", *options, self.src, self.out)
        self.assertEqual(code, 0, stderr)
        self.assertIn("nothing was written", stdout)
        for name in answer["files"]:
            self.assertRegex(stdout, r"\n%s .* in OUT( |\n)" % re.escape(name))
        self.assertEqual(tree_of(self.out), before)

    def test_refusals_leave_the_published_release_alone(self):
        self.publish()
        before = tree_of(self.out)
        empty = os.path.join(self.temp.name, "empty")
        os.makedirs(empty)
        a_file = os.path.join(self.temp.name, "file")
        write(a_file, b"x")
        cases = [
            ([], 2, "required"),
            ([os.path.join(self.temp.name, "missing"), self.out], 2, "not a folder"),
            ([empty, self.out], 1, "nothing to publish"),
            ([self.src, os.path.join(self.src, "www")], 2, "inside SRC"),
            ([self.src, a_file], 2, "OUT is not a folder"),
            (["--link", "16,Lobby", self.src, self.out], 2, "CSIDL,NAME,TARGET"),
            (["--link", "desk,Lobby,lobby.exe", self.src, self.out], 2, "decimal"),
            (["--link", "16,..\\Lobby,lobby.exe", self.src, self.out], 2, "plain file name"),
            (["--start", "a.exe,b.exe", self.src, self.out], 2, "must not contain"),
            (["--close", "", self.src, self.out], 2, "empty"),
            (["--homepage", "http://a\nb", self.src, self.out], 2, "one line"),
            (["--link", "16,Lobby,lobby.exe\n[FILES]", self.src, self.out], 2, "one line"),
        ]
        for args, code, message in cases:
            with self.subTest(args=args):
                actual, _, stderr = run_unsigned(*args)
                self.assertEqual(actual, code)
                self.assertIn(message, stderr)
                self.assertEqual(tree_of(self.out), before)

    def test_lobby_references_and_the_homepage_are_checked_before_anything_is_written(self):
        self.publish()
        before = tree_of(self.out)
        cases = [
            (["--start", "Missing.exe"], "--start Missing.exe: no such file in the lobby folder"),
            (["--start", "../../x.exe"], "--start ../../x.exe: must not climb out"),
            (["--start", "media\\..\\..\\x.exe"], "must not climb out"),
            (["--start", "/bin/sh"], "--start /bin/sh: must be relative"),
            (["--start", "C:\\lobby.exe"], "must be relative"),
            (["--start", "COM1.exe"], "'COM1.exe' is a Windows device name"),
            (["--start", "media"], "--start media: no such file"),
            (["--link", "16,Game,../../evil.exe"],
             "--link 16,Game,../../evil.exe: the target: must not climb out"),
            (["--link", "16,Game,missing.exe"], "the target: no such file"),
            (["--link", "16,Game,lpt1"], "device name"),
            (["--link", "10,Game,lobby.exe"], "10 is no special folder"),
            (["--link", "99,Game,lobby.exe"], "99 is no special folder"),
            (["--link", "16,aux,lobby.exe"], "plain file name"),
            (["--homepage", "not a url"], "--homepage 'not a url': must be an http"),
            (["--homepage", "ftp://example.com/"], "must be an http"),
            (["--homepage", "javascript:alert(1)"], "must be an http"),
            (["--homepage", "http://"], "must be an http"),
        ]
        fresh = os.path.join(self.temp.name, "fresh")
        for options, message in cases:
            for out in (self.out, fresh):
                for dry_run in ([], ["--dry-run"]):
                    with self.subTest(options=options, out=out, dry_run=dry_run):
                        code, stdout, stderr = run_unsigned(*dry_run, *options, self.src, out)
                        self.assertEqual(code, 2)
                        self.assertIn(message, stderr)
                        self.assertEqual(stdout, "")
            self.assertEqual(tree_of(self.out), before)
            self.assertFalse(os.path.exists(fresh))
        # What the installer does take is published: a program in a folder, a start page.
        answer, _ = self.publish("--start", "media\\img\\a.bmp", "--link", "26,A,./lobby.exe",
                                 "--homepage", "HTTPS://example.com/start?a=1")
        self.assertEqual(answer["config"]["start_processes"], "media\\img\\a.bmp")

    def test_link_targets_are_those_the_installer_takes(self):
        """Every target of the installer's table that it takes is published (an absolute one as
        written, a relative one naming a file of the lobby), every one it skips is refused with
        exit 2; the rows a command line cannot carry (a NUL) are judged by the tool's check."""
        write(os.path.join(self.src, "bin", "lobby.exe"), b"MZ")
        rows = installer_program_paths()
        self.assertTrue(any(taken for _, taken in rows) and not all(taken for _, taken in rows))
        for path, taken in rows:
            if "\0" in path:
                continue
            with self.subTest(path=path):
                code, _, stderr = run_unsigned("--link", "16,Game," + path, self.src, self.out)
                self.assertEqual(code, 0 if taken else 2, stderr)
                if taken:
                    links = read_answer(os.path.join(self.out, "install.ini"))["links"]
                    self.assertEqual(list(links.values()), ["16,Game," + path])
                else:
                    self.assertIn("--link 16,Game,%s: the target: " % path, stderr)
        check = publish_module().program_path_problem
        for path, taken in rows:
            with self.subTest(path=path):
                self.assertEqual(check(path) is None, taken, check(path))

    def test_names_the_installer_refuses_are_not_published(self):
        """Every installation of such a release would fail in the extraction: refused with the
        installer's own rules (its table of device names), each offending path named."""
        self.publish()
        before = tree_of(self.out)
        refused = {
            "con.txt": "it is a Windows device name",
            "aux": "it is a Windows device name",
            "trailing.": "it ends in a dot or a space",
            "a:b.txt": "it holds a control character or one of",
            os.path.join("media", "COM¹.txt"): "it is a Windows device name",
            os.path.join("media", "CONIN$"): "it is a Windows device name",
            os.path.join("media", "lpt³"): "it is a Windows device name",
            "...": "Windows reads it as '..'",
        }
        for path in refused:
            write(os.path.join(self.src, path, "x.txt") if "lpt" in path
                  else os.path.join(self.src, path), b"x")
        fresh = os.path.join(self.temp.name, "fresh")
        for out in (self.out, fresh):
            for dry_run in ([], ["--dry-run"]):
                with self.subTest(out=out, dry_run=dry_run):
                    code, stdout, stderr = run_unsigned(*dry_run, self.src, out)
                    self.assertEqual(code, 2, stderr)
                    self.assertEqual(stdout, "")
                    for path, problem in refused.items():
                        self.assertIn("  %s: %s" % (path, problem), stderr)
                    self.assertEqual(stderr.count("\n  "), len(refused), stderr)
        self.assertEqual(tree_of(self.out), before)
        self.assertFalse(os.path.exists(fresh))
        # Names that only look like devices are published.
        lookalikes = os.path.join(self.temp.name, "lookalikes")
        for name in ("com10.txt", "CONSOLE.txt", "COM⁴.txt", "auxi", "nul_.txt"):
            write(os.path.join(lookalikes, "sub", name), b"x")
        code, _, stderr = run_unsigned(lookalikes, fresh)
        self.assertEqual(code, 0, stderr)

    def test_without_7zz_nothing_changes(self):
        self.publish()
        before = tree_of(self.out)
        write(os.path.join(self.src, "readme.txt"), b"changed")
        env = dict(os.environ, PATH=os.path.join(self.temp.name, "no-tools"))
        code, _, stderr = run_unsigned(self.src, self.out, env=env)
        self.assertEqual(code, 1)
        self.assertIn("7zz is not installed", stderr)
        self.assertEqual(tree_of(self.out), before)


class SignedLobbyCase(unittest.TestCase):
    """A small lobby and the path of its release key."""

    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.temp.name, "lobby")
        self.out = os.path.join(self.temp.name, "www")
        self.key = os.path.join(self.temp.name, "release.pem")
        write(os.path.join(self.src, "lobby.exe"), b"MZ" + os.urandom(3000))
        write(os.path.join(self.src, "Config", "Config.ini"), "[UserData]\r\n名=值\r\n".encode())
        write(os.path.join(self.src, "media", "a.bmp"), os.urandom(5000))

    def tearDown(self):
        self.temp.cleanup()

    def keygen(self, path):
        code, stdout, stderr = run_publish("keygen", path)
        self.assertEqual(code, 0, stderr)
        return stdout


class SigningTest(SignedLobbyCase):
    def test_keygen_writes_a_private_key_for_its_owner_only_and_prints_its_public_key(self):
        old_umask = os.umask(0o022)
        try:
            stdout = self.keygen(self.key)
        finally:
            os.umask(old_umask)
        self.assertEqual(os.stat(self.key).st_mode & 0o777, 0o600)
        pem = read_bytes(self.key)
        self.assertTrue(pem.startswith(b"-----BEGIN PRIVATE KEY-----"))  # PKCS#8, unencrypted
        key = serialization.load_pem_private_key(pem, password=None)
        self.assertIsInstance(key.curve, ec.SECP256R1)
        self.assertEqual(stdout.splitlines(), [stdout.strip()])
        self.assertEqual(public_key_of(stdout.strip()).public_numbers(),
                         key.public_key().public_numbers())

    def test_keygen_never_overwrites_a_file(self):
        self.keygen(self.key)
        before = read_bytes(self.key)
        for path in (self.key, self.temp.name):
            with self.subTest(path=path):
                code, stdout, stderr = run_publish("keygen", path)
                self.assertEqual(code, 2)
                self.assertIn("exists already", stderr)
                self.assertEqual(stdout, "")
        self.assertEqual(read_bytes(self.key), before)
        self.assertEqual(run_publish("keygen")[0], 2)

    def test_signed_answer_verifies_over_the_bytes_before_its_last_line(self):
        public_key = public_key_of(self.keygen(self.key).strip())
        code, _, stderr = run_publish("--key", self.key, "--start", "lobby.exe",
                                      "--link", "16,大厅,lobby.exe", self.src, self.out)
        self.assertEqual(code, 0, stderr)
        answer = read_bytes(os.path.join(self.out, "install.ini"))
        signed, signature = split_signature(answer)
        self.assertEqual(len(signature), 64)
        self.assertTrue(answer.endswith(b"\r\n"))
        self.assertTrue(signed.endswith(b"\r\n"))
        self.assertNotIn(b"\n;signature=", signed)
        self.assertTrue(verifies(public_key, signed, signature))
        # One changed byte anywhere in the signed part, or in the signature, fails.
        for offset in (0, len(signed) // 2, len(signed) - 1):
            with self.subTest(offset=offset):
                changed = bytearray(signed)
                changed[offset] ^= 0x01
                self.assertFalse(verifies(public_key, bytes(changed), signature))
        self.assertFalse(verifies(public_key, signed, signature[:-1] + bytes([signature[-1] ^ 1])))
        other = ec.generate_private_key(ec.SECP256R1()).public_key()
        self.assertFalse(verifies(other, signed, signature))

    def test_signed_answer_lists_every_archive_sha256_in_the_order_of_files(self):
        self.keygen(self.key)
        code, _, stderr = run_publish("--key", self.key, self.src, self.out)
        self.assertEqual(code, 0, stderr)
        answer = read_answer(os.path.join(self.out, "install.ini"))
        sha256 = answer["files_sha256"]
        self.assertEqual(list(sha256), list(answer["files"]))
        self.assertEqual(len(sha256), 3)
        for name, digest in sha256.items():
            self.assertRegex(digest, "^[0-9a-f]{64}$")
            self.assertEqual(hashlib.sha256(read_bytes(os.path.join(self.out, name))).hexdigest(),
                             digest)

    def test_a_bad_key_is_refused_before_anything_is_published(self):
        self.keygen(self.key)
        code, _, stderr = run_publish("--key", self.key, self.src, self.out)
        self.assertEqual(code, 0, stderr)
        before = tree_of(self.out)
        not_a_key = os.path.join(self.temp.name, "not-a-key.pem")
        write_key(not_a_key, b"-----BEGIN PRIVATE KEY-----\nAAAA\n-----END PRIVATE KEY-----\n")
        p384 = os.path.join(self.temp.name, "p384.pem")
        write_key(p384, pem_of(ec.generate_private_key(ec.SECP384R1())))
        rsa_key = os.path.join(self.temp.name, "rsa.pem")
        write_key(rsa_key, pem_of(rsa.generate_private_key(public_exponent=65537, key_size=2048)))
        locked = os.path.join(self.temp.name, "locked.pem")
        write_key(locked, serialization.load_pem_private_key(read_bytes(self.key), None).private_bytes(
            serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
            serialization.BestAvailableEncryption(b"secret")))
        cases = [
            (os.path.join(self.temp.name, "missing.pem"), "cannot read the key file"),
            (self.temp.name, "cannot read the key file"),
            (not_a_key, "not an unencrypted PEM private key"),
            (locked, "not an unencrypted PEM private key"),
            (p384, "not an ECDSA P-256"),
            (rsa_key, "not an ECDSA P-256"),
        ]
        write(os.path.join(self.src, "lobby.exe"), b"a new release")
        for out in (self.out, os.path.join(self.temp.name, "new-www")):
            for key, message in cases:
                with self.subTest(out=out, key=key):
                    code, _, stderr = run_publish("--key", key, self.src, out)
                    self.assertEqual(code, 2)
                    self.assertIn(message, stderr)
        self.assertEqual(tree_of(self.out), before)
        self.assertFalse(os.path.exists(os.path.join(self.temp.name, "new-www")))


def signed_comment(answer, prefix):
    """The values of the comment lines starting with prefix in the signed part of answer."""
    signed, _ = split_signature(answer)
    return [line[len(prefix):] for line in signed.decode().split("\r\n")
            if line.startswith(prefix)]


def history_of(out):
    return json.loads(read_bytes(os.path.join(out, "releases.json")))["releases"]


class ReleaseHistoryTest(SignedLobbyCase):
    """What the history guards: the release numbers and the key installers trust, the archives
    that need no packing again, and the key itself."""

    def setUp(self):
        super().setUp()
        self.keygen(self.key)

    def publish_signed(self, *options, key=None, out=None):
        code, stdout, stderr = run_publish("--key", key or self.key, *options, self.src,
                                           out or self.out)
        self.assertEqual(code, 0, stderr)
        return read_bytes(os.path.join(out or self.out, "install.ini")), stdout, stderr

    def expect_refused(self, options, message, outs=None):
        """Each publish with options exits 2 naming message and leaves OUT as it was (or never
        makes it)."""
        fresh = os.path.join(self.temp.name, "fresh")
        for out in outs or (self.out, fresh):
            before = tree_of(out) if os.path.exists(out) else None
            for dry_run in ([], ["--dry-run"]):
                with self.subTest(options=options, out=out, dry_run=dry_run):
                    code, stdout, stderr = run_publish(*dry_run, *options, self.src, out)
                    self.assertEqual((code, stdout), (2, ""), stderr)
                    self.assertIn(message, stderr)
                    self.assertEqual(tree_of(out) if os.path.exists(out) else None, before)

    def test_publishing_without_a_key_must_be_asked_for(self):
        self.publish_signed()
        self.expect_refused([], "no --key")
        self.expect_refused(["--unsigned", "--key", self.key], "exclude each other")
        self.expect_refused(["--unsigned", "--new-key"], "--new-key needs --key")
        fresh = os.path.join(self.temp.name, "unsigned")
        code, _, stderr = run_publish("--unsigned", self.src, fresh)
        self.assertEqual(code, 0, stderr)
        self.assertNotIn(b";signature=", read_bytes(os.path.join(fresh, "install.ini")))

    def test_keys_never_leak_into_a_release(self):
        self.publish_signed()
        os.symlink(self.key, os.path.join(self.src, "key.txt"))
        os.symlink(self.key, os.path.join(self.src, "media", "b.bmp"))
        os.symlink(os.path.join(self.src, "media"), os.path.join(self.src, "Config", "m"))
        self.expect_refused(["--key", self.key], "SRC holds symbolic links")
        for link in ("key.txt", os.path.join("media", "b.bmp"), os.path.join("Config", "m")):
            self.expect_refused(["--unsigned"], "\n  %s\n" % link if link != "key.txt"
                                else "\n  key.txt")
        for link in ("key.txt", os.path.join("media", "b.bmp"), os.path.join("Config", "m")):
            os.remove(os.path.join(self.src, link))
        # Names Windows cannot create; a line break would also name ".." to 7-Zip.
        for name in ("a\n..", 'say "hi".txt', "tab\there"):
            path = os.path.join(self.src, "media", name)
            write(path, b"x")
            self.expect_refused(["--key", self.key], "names that Windows cannot create")
            os.remove(path)
        for inside in (os.path.join(self.src, "media", "release.pem"),
                       os.path.join(self.out, "release.pem")):
            shutil.copy(self.key, inside)
            self.expect_refused(["--key", inside], "the private key lies inside",
                                outs=[self.out])
            os.remove(inside)
        os.link(self.key, os.path.join(self.src, "media", "copy.bin"))
        self.expect_refused(["--key", self.key], "is the private key itself (a hard link)")
        os.remove(os.path.join(self.src, "media", "copy.bin"))
        for mode in (0o644, 0o640, 0o604, 0o660):
            os.chmod(self.key, mode)
            self.expect_refused(["--key", self.key], "readable by others (mode %04o)" % mode)
        os.chmod(self.key, 0o400)
        self.publish_signed()

    def test_release_numbers_and_expiry_are_signed(self):
        numbers = []
        for change in (b"one", b"two", b"three"):
            write(os.path.join(self.src, "lobby.exe"), change)
            numbers += signed_comment(self.publish_signed()[0], ";release=")
        self.assertEqual(numbers, ["1", "2", "3"])
        self.assertEqual([r["release"] for r in history_of(self.out)], [1, 2, 3])
        # Numbers never repeat, also after prune shortened the history.
        self.assertEqual(run_publish("prune", self.out, "--keep", "1")[0], 0)
        answer, _, _ = self.publish_signed("--valid-days", "30")
        self.assertEqual(signed_comment(answer, ";release="), ["4"])
        expected = (datetime.datetime.now(datetime.timezone.utc).date()
                    + datetime.timedelta(days=30)).isoformat()
        self.assertEqual(signed_comment(answer, ";expires="), [expected])
        self.assertEqual(history_of(self.out)[-1]["expires"], expected)
        self.expect_refused(["--unsigned", "--valid-days", "3"], "--valid-days 3: needs --key")
        self.expect_refused(["--key", self.key, "--valid-days", "0"], "1 or more days")

    def test_a_release_keeps_the_key_of_the_one_before(self):
        answer, _, _ = self.publish_signed()
        fingerprint = history_of(self.out)[0]["key"]
        public = serialization.load_pem_private_key(read_bytes(self.key), None).public_key()
        point = public.public_bytes(serialization.Encoding.X962,
                                    serialization.PublicFormat.UncompressedPoint)[1:]
        self.assertEqual(fingerprint, hashlib.sha256(point).hexdigest())
        self.assertEqual(signed_comment(answer, ";key="), [fingerprint])
        other = os.path.join(self.temp.name, "other.pem")
        self.keygen(other)
        write(os.path.join(self.src, "lobby.exe"), b"a second release")
        self.expect_refused([], "no --key", outs=[self.out])
        self.expect_refused(["--key", other], "not the key of release 1 (key %s"
                            % fingerprint[:16], outs=[self.out])
        self.publish_signed("--new-key", key=other)
        self.assertEqual(history_of(self.out)[-1]["key"], json.loads(json.dumps(
            history_of(self.out)[-1]))["key"])
        self.assertNotEqual(history_of(self.out)[-1]["key"], fingerprint)
        code, _, stderr = run_publish("--unsigned", self.src, self.out)
        self.assertEqual(code, 0, stderr)
        self.assertIn("warning: release 2 was signed", stderr)
        self.assertIsNone(history_of(self.out)[-1]["key"])
        # After an unsigned release, any key may sign again.
        self.publish_signed()

    def test_unchanged_archives_are_not_packed_again(self):
        self.publish_signed()
        first = archives_in(self.out)
        # Without 7zz on the path only what needs no packing can be published.
        no_7zz = dict(os.environ, PATH=os.path.join(self.temp.name, "no-tools"))
        for dry_run in (["--dry-run"], []):
            with self.subTest(dry_run=dry_run):
                code, stdout, stderr = run_publish("--key", self.key, *dry_run, self.src,
                                                   self.out, env=no_7zz)
                self.assertEqual(code, 0, stderr)
                self.assertEqual(stdout.count("not packed again"), 3, stdout)
                self.assertNotIn("packing", stderr)
        self.assertEqual(archives_in(self.out), first)
        self.assertEqual(len(history_of(self.out)), 2)
        # A change of a file's time, or of its content under the same size and time, or an
        # archive in OUT that is not what was packed: packed again.
        media = os.path.join(self.src, "media", "a.bmp")
        info = os.stat(media)
        changes = [
            lambda: os.utime(media, ns=(info.st_atime_ns, info.st_mtime_ns + 1000)),
            lambda: (write(media, os.urandom(info.st_size)),
                     os.utime(media, ns=(info.st_atime_ns, info.st_mtime_ns))),
            lambda: write(os.path.join(self.src, "media", "new.txt"), b"new"),
        ]
        for change in changes:
            change()
            code, _, stderr = run_publish("--key", self.key, self.src, self.out, env=no_7zz)
            self.assertEqual(code, 1)
            self.assertIn("7zz is not installed", stderr)
            _, stdout, stderr = self.publish_signed()
            self.assertEqual(stdout.count("not packed again"), 2, stdout)
            self.assertRegex(stderr, r"packing media \(1 of 1\): 0%\n(.*\n)*packing media "
                             r"\(1 of 1\): media-[0-9a-f]{16}\.7z in [0-9.]+ s\n")
        # A history whose record of an archive is not what publish writes is not trusted.
        history = history_of(self.out)
        for release in history:
            for record in release["packed"].values():
                record["md5"] = "not a checksum"
        write(os.path.join(self.out, "releases.json"), json.dumps({"releases": history}).encode())
        code, _, stderr = run_publish("--key", self.key, self.src, self.out, env=no_7zz)
        self.assertEqual((code, "7zz is not installed" in stderr), (1, True), stderr)
        core = next(n for n in archives_in(self.out) if stem_of(n) == "core")
        write(os.path.join(self.out, core), b"damaged on the server")
        code, _, stderr = run_publish("--key", self.key, self.src, self.out)
        self.assertEqual(code, 1)
        self.assertIn("%s exists but is not the archive its name says" % core, stderr)

    def test_packing_shows_a_percentage_on_a_terminal(self):
        write(os.path.join(self.src, "media", "big.bin"), os.urandom(8 << 20))
        leader, follower = pty.openpty()
        process = subprocess.Popen([sys.executable, PUBLISH, "--key", self.key, self.src,
                                    self.out], stdout=subprocess.DEVNULL, stderr=follower)
        os.close(follower)
        shown = b""
        with contextlib.suppress(OSError):
            for chunk in iter(lambda: os.read(leader, 4096), b""):
                shown += chunk
        self.assertEqual(process.wait(), 0)
        # The file over the group bound is packed on its own, last.
        self.assertRegex(shown, rb"\rpacking media \(4 of 4\) +[1-9][0-9]?%")
        self.assertRegex(shown, rb"\rpacking media \(4 of 4\): media-[0-9a-f]{16}\.7z in ")

    def test_help_and_keygen_refusals(self):
        code, stdout, _ = run_publish("--help")
        self.assertEqual(code, 0)
        self.assertIn("publish keygen OUT", stdout)
        self.assertIn("publish prune OUT --keep N", stdout)
        missing = os.path.join(self.temp.name, "missing", "release.pem")
        code, stdout, stderr = run_publish("keygen", missing)
        self.assertEqual((code, stdout), (2, ""))
        self.assertIn("does not exist", stderr)
        self.assertFalse(os.path.exists(os.path.dirname(missing)))


if __name__ == "__main__":
    unittest.main()
