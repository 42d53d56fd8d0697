#!/usr/bin/env python3
"""Signs an install answer for the install sequence test with a key made for the run.

    make_signed_answers.py ARCHIVE_DIR

Writes into ARCHIVE_DIR/signed: install.ini, the answer listing ARCHIVE_DIR/a.7z (its MD5 and
SHA-256) closed by its signature line; public_key.txt, the base64 X||Y of the signing key; and
other_public_key.txt, a key that did not sign it.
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


def main():
    archives = sys.argv[1]
    out = os.path.join(archives, "signed")
    os.makedirs(out, exist_ok=True)
    archive = open(os.path.join(archives, "a.7z"), "rb").read()
    # The Chinese comment has other bytes in the ANSI code page: the signature covers the UTF-8.
    lines = ["; 安装配置", "[CONFIG]", "[FILES]", "a.7z=" + hashlib.md5(archive).hexdigest(),
             "[FILES_SHA256]", "a.7z=" + hashlib.sha256(archive).hexdigest(), "[LINKS]"]
    signed = "".join(line + "\r\n" for line in lines).encode("utf-8")
    key, other = ec.generate_private_key(ec.SECP256R1()), ec.generate_private_key(ec.SECP256R1())
    with open(os.path.join(out, "install.ini"), "wb") as answer:
        answer.write(signed + signature_line(key, signed))
    for name, private_key in (("public_key.txt", key), ("other_public_key.txt", other)):
        with open(os.path.join(out, name), "w") as text:
            text.write(public_key_text(private_key))


if __name__ == "__main__":
    main()
