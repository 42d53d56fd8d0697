#!/usr/bin/env python3
"""cmake/sign-installer.sh on a copy of setup.exe, as a release engineer runs it, with certificates
made here and a local RFC 3161 timestamp authority (openssl ts behind an HTTP server on
127.0.0.1). One row per case: what is given, and either the signature it makes (the certificate
it carries, the program's FileDescription as its description, a timestamp of the local authority
when one was asked for) or the one line it refuses with, the program left byte for byte as it
was and nothing left beside it. It never asks for a password when a password file is named, nor
when there is no terminal.

    sign_installer_test.py SIGN_SCRIPT SETUP_EXE
"""
import os
import pty
import select
import shutil
import subprocess
import sys
import tempfile

from setup_signature_test import carried_subjects, certificate_subject

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(HERE)))
sys.path.insert(0, os.path.join(ROOT, "tests", "support"))
from timestamp_authority import TimestampAuthority  # noqa: E402

VERSION_INFO = os.path.join(ROOT, "cmake", "program_version_info.py")
PASSWORD = "correct horse"

# (case, certificate, key, password file, timestamp: None, "-ts", "env" or "-ts dead",
#  None when it signs, else a text its one line of refusal holds)
ROWS = [
    ("the certificate's own key", "a-cert", "a-key", None, None, None),
    ("an encrypted key with its password file", "a-cert", "a-key-encrypted", "password", None,
     None),
    ("a timestamp asked for with -ts", "a-cert", "a-key", None, "-ts", None),
    ("a timestamp asked for with SETUP_TIMESTAMP_URL", "a-cert", "a-key", None, "env", None),
    ("the key of another certificate", "a-cert", "b-key", None, None,
     "is not the key of the certificate"),
    ("a key file that does not exist", "a-cert", "none.pem", None, None, "cannot read the key"),
    ("a certificate path with a typo", "a-cert-typo", "a-key", None, None,
     "cannot read the certificate"),
    ("an encrypted key without its password file", "a-cert", "a-key-encrypted", None, None,
     "is encrypted: name its password file"),
    ("an encrypted key with a wrong password", "a-cert", "a-key-encrypted", "wrong-password",
     None, "does not open with the password given"),
    ("a timestamp authority that does not answer", "a-cert", "a-key", None, "-ts dead",
     "did not answer"),
]


def make_certificates(folder):
    """Files keyed by the names the rows use."""
    files = {}
    for name in ("a", "b"):
        cert, key = os.path.join(folder, name + "-cert.pem"), os.path.join(folder, name + "-key.pem")
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/O=VeloraPlay Tests/CN=signer-" + name, "-keyout", key,
                        "-out", cert], check=True, capture_output=True)
        files[name + "-cert"], files[name + "-key"] = cert, key
    encrypted = os.path.join(folder, "a-key-encrypted.pem")
    subprocess.run(["openssl", "pkey", "-in", files["a-key"], "-aes256", "-passout",
                    "pass:" + PASSWORD, "-out", encrypted], check=True)
    files["a-key-encrypted"] = encrypted
    for name, text in (("password", PASSWORD), ("wrong-password", "not it")):
        files[name] = os.path.join(folder, name + ".txt")
        with open(files[name], "w") as f:
            f.write(text + "\n")
    files["a-cert-typo"] = os.path.join(folder, "a-crt.pem")
    files["none.pem"] = os.path.join(folder, "none.pem")
    return files


def description(exe):
    """The text description the Authenticode signature of exe carries."""
    report = subprocess.run(["osslsigncode", "verify", "-in", exe], capture_output=True, text=True)
    for line in (report.stdout + report.stderr).splitlines():
        if line.strip().startswith("Text description:"):
            return line.split(":", 1)[1].strip()
    return None


def timestamped_by(exe, tsa_certificate):
    report = subprocess.run(["osslsigncode", "verify", "-in", exe, "-TSA-CAfile",
                             tsa_certificate], capture_output=True, text=True)
    return "Timestamp Server Signature verification: ok" in report.stdout + report.stderr


def run_row(row, script, setup, folder, files, tsa):
    name, cert, key, password, timestamp, refusal = row
    program = os.path.join(folder, "setup.exe")
    shutil.copyfile(setup, program)
    env = dict(os.environ)
    env.pop("SETUP_TIMESTAMP_URL", None)
    command = [script]
    if timestamp == "-ts":
        command += ["-ts", tsa.url]
    elif timestamp == "-ts dead":
        command += ["-ts", "http://127.0.0.1:1/"]
    elif timestamp == "env":
        env["SETUP_TIMESTAMP_URL"] = tsa.url
    command += [program, files[cert], files[key]] + ([files[password]] if password else [])
    requests_before = tsa.requests
    result = subprocess.run(command, capture_output=True, text=True, env=env,
                            stdin=subprocess.DEVNULL)
    problems = []
    if "pass phrase" in result.stderr.lower() or "password of" in result.stderr.lower():
        problems.append("it asked for a password")
    if refusal is None:
        expected_description = subprocess.run([VERSION_INFO, setup, "FileDescription"],
                                              capture_output=True, text=True).stdout.strip()
        if result.returncode != 0:
            problems.append("exit code %d" % result.returncode)
        elif certificate_subject(files[cert]) not in carried_subjects(program, folder):
            problems.append("the signature does not carry %s" % cert)
        elif description(program) != expected_description:
            problems.append("description %r, the program's FileDescription is %r"
                            % (description(program), expected_description))
        if timestamp and not (tsa.requests > requests_before
                              and timestamped_by(program, tsa.certificate)):
            problems.append("no timestamp of the local authority")
    else:
        lines = result.stderr.splitlines()
        if result.returncode != 1:
            problems.append("exit code %d, expected 1" % result.returncode)
        if len(lines) != 1 or refusal not in lines[0]:
            problems.append("expected one line holding %r" % refusal)
        if not os.path.exists(program):
            problems.append("the program was removed")
        else:
            with open(program, "rb") as copy, open(setup, "rb") as original:
                if copy.read() != original.read():
                    problems.append("the program was changed")
    if os.path.exists(program + ".signing"):
        problems.append("%s.signing was left behind" % program)
    print("%s %s: exit %d" % ("FAIL" if problems else "ok  ", name, result.returncode))
    for problem in problems:
        print("     %s\n     stderr: %s" % (problem, result.stderr.strip()))
    if os.path.exists(program):
        os.remove(program)
    return not problems


def signed_at_a_terminal(script, setup, folder, files):
    """An encrypted key without its password file, the script run on a terminal (a pty): it must
    ask once, sign with the password typed, and ask no more."""
    program = os.path.join(folder, "setup.exe")
    shutil.copyfile(setup, program)
    pid, terminal = pty.fork()
    if pid == 0:
        os.execv(script, [script, program, files["a-cert"], files["a-key-encrypted"]])
    output, prompts = b"", 0
    while True:
        ready, _, _ = select.select([terminal], [], [], 60)
        try:
            chunk = os.read(terminal, 4096) if ready else b""
        except OSError:
            chunk = b""
        if not chunk:
            break
        output += chunk
        asked = output.lower().count(b"password of") + output.lower().count(b"pass phrase")
        if asked > prompts:
            prompts = asked
            os.write(terminal, PASSWORD.encode() + b"\n")
    _, status = os.waitpid(pid, 0)
    os.close(terminal)
    good = (os.waitstatus_to_exitcode(status) == 0 and prompts == 1
            and certificate_subject(files["a-cert"]) in carried_subjects(program, folder))
    print("%s an encrypted key on a terminal: asked %d times, exit %d"
          % ("ok  " if good else "FAIL", prompts, os.waitstatus_to_exitcode(status)))
    if not good:
        print("     output: %s" % output.decode("utf-8", "replace"))
    os.remove(program)
    return good


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    script, setup = sys.argv[1:]
    with tempfile.TemporaryDirectory() as folder:
        files = make_certificates(folder)
        with TimestampAuthority(os.path.join(folder, "tsa")) as tsa:
            results = [run_row(row, script, setup, folder, files, tsa) for row in ROWS]
        results.append(signed_at_a_terminal(script, setup, folder, files))
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
