#!/usr/bin/env python3
"""cmake/sign-installer.sh on a copy of setup.exe, with certificates made here: a fitting key signs
the program with that certificate; a key of another certificate or a missing key fails, and then
the program is gone, so that no unsigned build is shipped as a signed one.

    sign_installer_test.py SIGN_SCRIPT SETUP_EXE
"""
import os
import shutil
import subprocess
import sys
import tempfile

from setup_signature_test import carried_subjects, certificate_subject


def make_certificate(folder, name):
    cert, key = os.path.join(folder, name + "-cert.pem"), os.path.join(folder, name + "-key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", "/O=VeloraPlay Tests/CN=" + name, "-keyout", key, "-out", cert],
                   check=True, capture_output=True)
    return cert, key


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    script, setup = sys.argv[1:]
    ok = True
    with tempfile.TemporaryDirectory() as folder:
        cert_a, key_a = make_certificate(folder, "signer-a")
        _, key_b = make_certificate(folder, "signer-b")
        # (what is tried, certificate, key, whether it signs)
        cases = [
            ("the certificate's own key", cert_a, key_a, True),
            ("the key of another certificate", cert_a, key_b, False),
            ("a key file that does not exist", cert_a, os.path.join(folder, "none.pem"), False),
        ]
        for name, cert, key, signs in cases:
            program = os.path.join(folder, "setup.exe")
            shutil.copyfile(setup, program)
            result = subprocess.run([script, program, cert, key], capture_output=True, text=True)
            if signs:
                good = (result.returncode == 0
                        and certificate_subject(cert) in carried_subjects(program, folder))
            else:
                good = result.returncode == 1 and not os.path.exists(program)
            print("%s %s: exit %d, program %s" % ("ok  " if good else "FAIL", name, result.returncode,
                                                 "kept" if os.path.exists(program) else "removed"))
            if not good:
                print(result.stderr)
            ok = ok and good
            if os.path.exists(program):
                os.remove(program)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
