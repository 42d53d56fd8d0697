#!/usr/bin/env bash
# Signs a PE program in place with Authenticode (osslsigncode, SHA-256) and checks the result
# before it replaces the program: the signature must be there and the digest it signed must be
# the program's. Whether the certificate is trusted is not judged (the demo's is self-signed).
# When either fails the program is removed, so that no unsigned build is taken for a signed one.
# Usage: sign-installer.sh PROGRAM CERTIFICATE_PEM KEY_PEM [PASSWORD_FILE]
set -euo pipefail

[ $# -ge 3 ] && [ $# -le 4 ] || { echo "usage: $0 PROGRAM CERTIFICATE_PEM KEY_PEM [PASSWORD_FILE]" >&2; exit 2; }
program=$1 certificate=$2 key=$3 password_file=${4:-}
signed=$program.signing
trap 'rm -f "$signed"' EXIT

fail() {
    rm -f "$program"
    echo "sign-installer.sh: $1; $program removed" >&2
    exit 1
}

password=()
[ -n "$password_file" ] && password=(-readpass "$password_file")
rm -f "$signed"
osslsigncode sign -certs "$certificate" -key "$key" "${password[@]}" -h sha256 \
    -n "VeloraPlay" -in "$program" -out "$signed" >/dev/null || fail "osslsigncode could not sign"

report=$(osslsigncode verify -in "$signed" 2>&1 || true)
digest() { sed -n "s/^$1 message digest *: *\([0-9A-F]*\).*/\1/p" <<<"$report"; }
signed_digest=$(digest Current) file_digest=$(digest Calculated)
if [ -z "$signed_digest" ] || [ "$signed_digest" != "$file_digest" ]; then
    echo "$report" >&2
    fail "the signature does not verify"
fi
mv "$signed" "$program"
