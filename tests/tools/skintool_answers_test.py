#!/usr/bin/env python3
"""skintool's answers and refusals, one row each: the arguments, the exit code and a text that
its standard output or error must hold; a refused brand must also leave its output unwritten and
never change the installer it read.

    skintool_answers_test.py --side host|win --version VERSION [--setup SETUP_EXE --icon ICO]
                             -- SKINTOOL_COMMAND...

SKINTOOL_COMMAND runs skintool (on the Windows side: wine-run.sh PREFIX skintool.exe). The
Windows side also brands SETUP_EXE; the host side only checks that brand says it needs Windows.
"""
import argparse
import base64
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
FIXTURE = os.path.join(HERE, "skin_fixture")
SOURCE_SKIN = os.path.join(ROOT, "resources", "skin")
SOURCE_CONFIG = os.path.join(ROOT, "resources", "config.ini")
VERSION_INFO = os.path.join(ROOT, "cmake", "program_version_info.py")
# What the rows that brand version texts must leave in the program: (row, name, text).
VERSION_TEXTS = [
    ("brand of a configuration with a key, its texts as the version information", "CompanyName",
     "Orbit Games"),
    ("brand of a configuration with a key, its texts as the version information", "ProductName",
     "Orbit"),
    ("brand of a configuration with a key, its texts as the version information",
     "FileDescription", "Orbit Setup"),
    ("brand of a configuration with a key, its texts as the version information", "FileVersion",
     "3.1.4"),
    ("brand of icon, version and version texts", "CompanyName", "Orbit Games"),
    ("brand of icon, version and version texts", "ProductName", "Orbit"),
    ("brand of icon, version and version texts", "FileDescription", "Orbit Installer"),
]
# The bytes of a build script of the skin, which no brand may pack.
BUILD_SCRIPT = os.path.join(SOURCE_SKIN, "draw_pictures.sh")
USAGE = "usage: skintool pack DIR OUT.wcg"

# (sides, arguments, exit code, stream, text it holds or, for "=", the whole stream, or, for "!",
#  a text it must not hold, absent)
# Paths in braces are made by prepare(); "absent" names a file that must not exist afterwards.
COMMON_ROWS = [
    ("--help", ["--help"], 0, "stdout", USAGE, None),
    ("--version", ["--version"], 0, "stdout=", "skintool {version}\n", None),
    ("no command", [], 2, "stderr", "skintool: no command", None),
    ("unknown command", ["unpack", "{package}"], 2, "stderr", "unknown command 'unpack'", None),
    ("pack without OUT", ["pack", "{fixture}"], 2, "stderr", "pack takes DIR OUT.wcg", None),
    ("pack of an empty folder", ["pack", "{empty}", "{work}/empty.wcg"], 1, "stderr",
     "no file to pack in", "{work}/empty.wcg"),
    ("list of an entry", ["list", "{package}", "ui.json"], 0, "stdout", " ui.json", None),
    ("list of a missing entry", ["list", "{package}", "ui.json", "nothere.bmp"], 1, "stderr",
     "no entry named nothere.bmp in", None),
    ("list without PKG", ["list"], 2, "stderr", "list needs a PKG", None),
    ("lint without SCRIPT", ["lint"], 2, "stderr", "lint needs a SCRIPT", None),
    ("lint with an unknown argument", ["lint", "{fixture}/ui.json", "--roots", "x"], 2, "stderr",
     "lint: unknown argument '--roots'", None),
    ("lint with --root and no folder", ["lint", "{fixture}/ui.json", "--root"], 2, "stderr",
     "--root needs a folder", None),
    ("lint of a script that does not parse", ["lint", "{work}/unparsable.json"], 1, "stdout",
     "unparsable.json: line 3, column 14: the script does not parse from here", None),
    ("lint of a script that does not parse, no reader's state", ["lint", "{work}/unparsable.json"],
     1, "stdout!", "defaulted", None),
    ("lint of the designers' skin folder", ["lint", "{source_skin}/ui.json"], 0, "stdout=", "",
     None),
]
HOST_ROWS = [
    ("brand on the host", ["brand", "{work}/in.exe", "{work}/out.exe"], 2, "stderr",
     "brand needs Windows' resource functions; run skintool.exe", "{work}/out.exe"),
]
WIN_ROWS = [
    ("brand without OUT", ["brand", "{setup}"], 2, "stderr", "brand needs IN.exe OUT.exe",
     None),
    ("brand with an unknown option", ["brand", "{setup}", "{out}", "--colour", "red"], 2,
     "stderr", "brand: unknown argument '--colour'", "{out}"),
    ("brand with an option and no value", ["brand", "{setup}", "{out}", "--config"], 2,
     "stderr", "brand: '--config' needs a value", "{out}"),
    ("brand with a bad version", ["brand", "{setup}", "{out}", "--version", "1.2"], 2,
     "stderr", "--version takes X.Y.Z", "{out}"),
    ("brand of a missing installer", ["brand", "{work}/missing.exe", "{out}"], 1, "stderr",
     "cannot read", "{out}"),
    ("brand of a file that is no program", ["brand", "{fixture}/ui.json", "{out}"], 1, "stderr",
     "not a Windows program", "{out}"),
    ("brand with a configuration in GBK", ["brand", "{setup}", "{out}", "--config",
                                           "{work}/gbk.ini"], 1,
     "stderr", "is no UTF-8 text whose every character has a GBK form", "{out}"),
    ("brand with a skin that does not lint", ["brand", "{setup}", "{out}", "--skin",
                                              "{work}/broken_skin", "--unsigned"], 1,
     "stderr", "does not pass lint; nothing written", "{out}"),
    ("brand with an icon that is none", ["brand", "{setup}", "{out}", "--icon",
                                         "{fixture}/ui.json", "--unsigned"], 1,
     "stderr", "not an icon file", "{out}"),
    ("brand of a configuration with a misspelt section", ["brand", "{setup}", "{out}",
                                                           "--config", "{work}/ap.ini"], 1,
     "stderr", "ap.ini: line 4: unknown section [Ap]", "{out}"),
    ("brand of a configuration with a misspelt key", ["brand", "{setup}", "{out}", "--config",
                                                      "{work}/captoin.ini"], 1,
     "stderr", "captoin.ini: line 6: unknown key 'captoin' in [App]", "{out}"),
    ("brand of a configuration whose size is none", ["brand", "{setup}", "{out}", "--config",
                                                     "{work}/size.ini"], 1,
     "stderr", "size.ini: line 9: size 'big' is no size", "{out}"),
    ("brand of a configuration without a release key", ["brand", "{setup}", "{out}",
                                                         "--config", "{work}/keyless.ini"], 1,
     "stderr", "keyless.ini: no public_key in [App]", "{out}"),
    ("brand of a configuration with a cut release key", ["brand", "{setup}", "{out}",
                                                         "--config", "{work}/cutkey.ini"], 1,
     "stderr", "line 5: public_key '{cut_key}' is no base64 of the 64 bytes", "{out}"),
    ("brand of a configuration with a key off the curve", ["brand", "{setup}", "{out}",
                                                           "--config", "{work}/offkey.ini"], 1,
     "stderr", "line 5: public_key '{off_key}' is no point of the P-256 curve", "{out}"),
    ("brand of the key-less installer without a new configuration", ["brand", "{setup}",
                                                                      "{out}"], 1,
     "stderr", "(its own): no public_key in [App]", "{out}"),
    ("brand of a configuration with a key, its texts as the version information",
     ["brand", "{setup}", "{out}", "--config", "{work}/keyed.ini"], 0,
     "stdout", "ProductName: Orbit", "{out}.partial"),
    ("brand of the designers' skin folder", ["brand", "{setup}", "{out}", "--skin",
                                             "{source_skin}", "--unsigned"], 0,
     "stdout", "draw_pictures.sh is a build script of the skin, not packed", "{out}.partial"),
    ("brand of icon, version and version texts",
     ["brand", "{setup}", "{out}", "--icon", "{icon}", "--version", "2.3.4", "--company",
      "Orbit Games", "--product", "Orbit", "--description", "Orbit Installer", "--unsigned"], 0,
     "stdout", "branded from", "{out}.partial"),
]


def release_key():
    """A release key's public_key value, as tools/publish keygen prints it."""
    from cryptography.hazmat.primitives import serialization
    from cryptography.hazmat.primitives.asymmetric import ec
    point = ec.generate_private_key(ec.SECP256R1()).public_key().public_bytes(
        serialization.Encoding.X962, serialization.PublicFormat.UncompressedPoint)
    return base64.b64encode(point[1:]).decode()


def off_curve(key):
    """key with the last byte of its Y changed: 64 bytes, but no point of the curve."""
    raw = bytearray(base64.b64decode(key))
    raw[63] ^= 1
    return base64.b64encode(bytes(raw)).decode()


def write_configs(work, key):
    """Configurations of the shipped one's shape; line 4 is [App], line 5 its first key."""
    with open(os.path.join(SOURCE_CONFIG), encoding="utf-8") as f:
        shipped = f.read()
    keyed = shipped.replace("\n[App]\n", "\n[App]\npublic_key = %s\n" % key, 1)
    keyed = keyed.replace("caption = VeloraPlay\n", "caption = Orbit\npublisher = Orbit Games\n"
                          "version = 3.1.4\n", 1)
    configs = {
        "keyed": keyed,
        "keyless": shipped,
        "ap": keyed.replace("\n[App]\n", "\n[Ap]\n", 1),
        "captoin": keyed.replace("caption = Orbit", "captoin = Orbit", 1),
        "size": keyed.replace("size = 646, 442", "size = big", 1),
        "cutkey": keyed.replace(key, key[:40], 1),
        "offkey": keyed.replace(key, off_curve(key), 1),
    }
    for name, text in configs.items():
        with open(os.path.join(work, name + ".ini"), "w", encoding="utf-8") as f:
            f.write(text)


def prepare(work, setup):
    """The files the rows name, keyed as their braces are."""
    os.makedirs(os.path.join(work, "empty"))
    key = release_key()
    write_configs(work, key)
    with open(os.path.join(work, "unparsable.json"), "w") as f:
        f.write('{\n    "Widget": {\n        "a": }\n}\n')
    with open(os.path.join(work, "gbk.ini"), "wb") as f:
        f.write("[App]\r\ncaption = 星辰\r\n".encode("gbk"))
    broken = os.path.join(work, "broken_skin")
    shutil.copytree(SOURCE_SKIN, broken)
    os.remove(os.path.join(broken, "btn_close.bmp"))
    return {"work": work, "fixture": FIXTURE, "empty": os.path.join(work, "empty"),
            "package": os.path.join(work, "fixture.wcg"), "source_skin": SOURCE_SKIN,
            "setup": setup or "", "out": os.path.join(work, "out.exe"), "cut_key": key[:40],
            "off_key": off_curve(key)}


def run(command, arguments, encoding):
    result = subprocess.run(command + arguments, capture_output=True, stdin=subprocess.DEVNULL)
    decode = lambda data: data.decode(encoding, "replace").replace("\r\n", "\n")
    return result.returncode, {"stdout": decode(result.stdout), "stderr": decode(result.stderr)}


def check_row(command, row, values, encoding):
    name, arguments, code, stream, text, absent = row
    got, streams = run(command, [a.format(**values) for a in arguments], encoding)
    problems = []
    if got != code:
        problems.append("exit code %d, expected %d" % (got, code))
    expected = text.format(**values)
    if stream.endswith("="):
        if streams[stream[:-1]] != expected:
            problems.append("%s is %r, expected %r" % (stream[:-1], streams[stream[:-1]], expected))
    elif stream.endswith("!"):
        if expected in streams[stream[:-1]]:
            problems.append("%r in %s" % (expected, stream[:-1]))
    elif expected not in streams[stream]:
        problems.append("no %r in %s" % (expected, stream))
    if absent and os.path.exists(absent.format(**values)):
        problems.append("%s was written" % absent.format(**values))
    # A row that wrote OUT leaves it for the checks after it, then makes room for the next.
    out = values["out"]
    if os.path.exists(out):
        problems += branded_problems(name, out)
        values["branded"] = open(out, "rb").read()
        os.remove(out)
    for problem in problems:
        print("FAIL %s: %s\n  stdout: %s\n  stderr: %s" % (name, problem, streams["stdout"],
                                                           streams["stderr"]))
    if not problems:
        print("ok   %s" % name)
    return not problems


def branded_problems(row, out):
    """What the program a row wrote lacks of its version texts, or holds of a build script."""
    problems = []
    for name, key, text in VERSION_TEXTS:
        if name != row:
            continue
        got = subprocess.run([VERSION_INFO, out, key], capture_output=True, text=True).stdout
        if got.strip() != text:
            problems.append("%s is %r, expected %r" % (key, got.strip(), text))
    with open(BUILD_SCRIPT, "rb") as f:
        script = f.read()
    with open(out, "rb") as f:
        if script[:200] in f.read():
            problems.append("the branded program holds %s" % os.path.basename(BUILD_SCRIPT))
    return problems


def check_branded(values, icon):
    """The installer branded by the last successful row carries the new icon and version."""
    branded = values.get("branded", b"")
    problems = []
    icon_bytes = open(icon, "rb").read()
    # The first entry of the icon directory: the image's size, then its offset.
    first_image = int.from_bytes(icon_bytes[14:18], "little")
    offset = int.from_bytes(icon_bytes[18:22], "little")
    if icon_bytes[offset:offset + first_image] not in branded:
        problems.append("the icon's first image is not in the branded installer")
    if "2.3.4\0".encode("utf-16-le") not in branded:
        problems.append("the version 2.3.4 is not in the branded installer")
    for problem in problems:
        print("FAIL %s" % problem)
    return not problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--side", choices=["host", "win"], required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--setup")
    parser.add_argument("--icon")
    parser.add_argument("command", nargs="+")
    args = parser.parse_args()
    if args.side == "win" and not (args.setup and args.icon):
        parser.error("the Windows side needs --setup and --icon")
    # The Windows program prints in the ANSI code page of the tests' Wine, GBK.
    encoding = "gbk" if args.side == "win" else "utf-8"
    with tempfile.TemporaryDirectory() as work:
        values = prepare(work, args.setup)
        values["version"] = args.version
        values["icon"] = args.icon or ""
        subprocess.run(args.command + ["pack", FIXTURE, values["package"]], check=True,
                       capture_output=True)
        setup_digest = hashlib.sha256(open(args.setup, "rb").read()).digest() if args.setup else None
        rows = COMMON_ROWS + (WIN_ROWS if args.side == "win" else HOST_ROWS)
        results = [check_row(args.command, row, values, encoding) for row in rows]
        if args.side == "win":
            results.append(check_branded(values, args.icon))
            if hashlib.sha256(open(args.setup, "rb").read()).digest() != setup_digest:
                print("FAIL branding changed the installer it read")
                results.append(False)
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
