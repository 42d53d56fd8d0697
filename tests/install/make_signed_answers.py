#!/usr/bin/env python3
"""Signs an install answer for the install sequence test with a key made for the run.

    make_signed_answers.py ARCHIVE_DIR

Writes into ARCHIVE_DIR/signed: install.ini, the answer listing ARCHIVE_DIR/a.7z (its MD5 and
SHA-256) closed by its signature line; without_sha256.ini, an answer signed with the same key that
lists a.7z and b.7z but the SHA-256 of a.7z only; public_key.txt, the base64 X||Y of the signing
key; and other_public_key.txt, a key that did not sign them.
"""
import base64
import hashlib
import os
import sys

from cryptography.hazmat.primitives import hashes
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.hazmat.primitives.asymmetric.utils import decode_dss_signature


def public_key_text(private_key):
    numbers = private_key.public_key().public_numbers()
    return base64.b64encode(numbers.x.to_bytes(32, "big") + numbers.y.to_bytes(32, "big")).decode()


def signature_line(private_key, signed):
    r, s = decode_dss_signature(private_key.sign(signed, ec.ECDSA(hashes.SHA256())))
    return b";signature=" + base64.b64encode(r.to_bytes(32, "big") + s.to_bytes(32, "big")) + b"\r\n"


def archive_lines(archives, names, with_sha256):
    """The "FILES" and "FILES_SHA256" sections for names; the SHA-256 only of with_sha256."""
    data = {name: open(os.path.join(archives, name), "rb").read() for name in names}
    return (["[FILES]"] + ["%s=%s" % (n, hashlib.md5(data[n]).hexdigest()) for n in names] +
            ["[FILES_SHA256]"] +
            ["%s=%s" % (n, hashlib.sha256(data[n]).hexdigest()) for n in with_sha256])


def write_signed(path, key, lines):
    signed = "".join(line + "\r\n" for line in lines).encode("utf-8")
    with open(path, "wb") as answer:
        answer.write(signed + signature_line(key, signed))


def main():
    archives = sys.argv[1]
    out = os.path.join(archives, "signed")
    os.makedirs(out, exist_ok=True)
    key, other = ec.generate_private_key(ec.SECP256R1()), ec.generate_private_key(ec.SECP256R1())
    # The Chinese comment has other bytes in the ANSI code page: the signature covers the UTF-8.
    write_signed(os.path.join(out, "install.ini"), key,
                 ["; 安装配置", "[CONFIG]"] + archive_lines(archives, ["a.7z"], ["a.7z"]) +
                 ["[LINKS]"])
    write_signed(os.path.join(out, "without_sha256.ini"), key,
                 ["[CONFIG]"] + archive_lines(archives, ["a.7z", "b.7z"], ["a.7z"]))
    for name, private_key in (("public_key.txt", key), ("other_public_key.txt", other)):
        with open(os.path.join(out, name), "w") as text:
            text.write(public_key_text(private_key))


if __name__ == "__main__":
    main()
