#!/usr/bin/env python3
"""Reads the Authenticode signature of the built setup.exe back with osslsigncode: its signer must
be the certificate the build signed with and the digest it signed must be the file's.

    setup_signature_test.py SETUP_EXE CERTIFICATE_PEM SIGNED_WITH SKINTOOL_EXE WINE_PREFIX

The copy of setup.exe that the end-to-end tests and the demo run is branded with another server
port by skintool.exe (SIGNED_WITH is the file naming the build's certificate and key): branding
drops the old signature, which no longer fits, and the copy is signed again with the build's
certificate, so that its signature verifies like the built program's.
"""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "tools", "demo"))
import installer_session as session  # noqa: E402

OTHER_PORT = 8766


def certificate_subject(pem):
    """The subject line of the first certificate of pem, as openssl prints it."""
    return subprocess.run(["openssl", "x509", "-noout", "-subject", "-in", pem],
                          check=True, capture_output=True, text=True).stdout.strip()


def carried_subjects(exe, folder):
    """The subject lines of the certificates the signature of exe carries (none when unsigned)."""
    signature = os.path.join(folder, "signature.der")
    if subprocess.run(["osslsigncode", "extract-signature", "-in", exe, "-out", signature],
                      capture_output=True).returncode != 0:
        return []
    out = subprocess.run(["openssl", "pkcs7", "-inform", "DER", "-in", signature, "-print_certs",
                          "-noout"], check=True, capture_output=True, text=True).stdout
    os.remove(signature)
    return [line for line in out.splitlines() if line.startswith("subject=")]


def digests(exe):
    """The digest the signature holds and the digest of the file, or None for what the report of
    osslsigncode verify lacks. A self-signed certificate is not trusted here, so verify's exit
    code (which includes the trust chain) is not what counts."""
    report = subprocess.run(["osslsigncode", "verify", "-in", exe], capture_output=True, text=True)
    text = report.stdout + report.stderr

    def field(pattern):
        match = re.search(pattern, text, re.MULTILINE)
        return match.group(1) if match else None

    return field(r"^Current message digest\s*: (\S+)"), field(r"^Calculated message digest\s*: (\S+)")


def as_built(setup, _folder, *_branding):
    return setup


def branded(setup, folder, signed_with, skintool, prefix):
    copy = os.path.join(folder, "setup.web.1001.exe")
    env = session.wine_environment(prefix, os.path.join(folder, "home"))
    session.Branding(skintool, session.signing_of(signed_with)).brand(env, setup, copy, OTHER_PORT)
    return copy


# (what is checked, the file made from setup.exe)
CASES = [
    ("setup.exe as built", as_built),
    ("the tests' copy branded with port %d and signed again" % OTHER_PORT, branded),
]


def check(name, exe, subject, folder):
    problems = []
    if subject not in carried_subjects(exe, folder):
        problems.append("the signature does not carry the certificate %r" % subject)
    signed, calculated = digests(exe)
    if not signed or not calculated:
        problems.append("no signed digest found")
    elif signed != calculated:
        problems.append("signed digest %s, file digest %s: expected them equal"
                        % (signed, calculated))
    for problem in problems:
        print("FAIL %s: %s" % (name, problem))
    if not problems:
        print("ok   %s" % name)
    return not problems


def main():
    if len(sys.argv) != 6:
        print(__doc__)
        return 2
    setup, certificate, *branding = sys.argv[1:]
    subject = certificate_subject(certificate)
    with tempfile.TemporaryDirectory() as folder:
        results = [check(name, make(setup, folder, *branding), subject, folder)
                   for name, make in CASES]
    return 0 if all(results) else 1


if __name__ == "__main__":
    sys.exit(main())
