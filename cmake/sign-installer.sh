#!/usr/bin/env bash
# Signs a PE program with Authenticode (osslsigncode, SHA-256). The signed copy is written beside
# the program as PROGRAM.signing, checked (the signature must be there and the digest it signed
# must be the program's) and only then moved over the program: on any failure the program stays
# as it was, unsigned, and one line on standard error says why (exit code 1; 2 for bad arguments).
# Whether the certificate is trusted is not judged (the demo's is self-signed).
# The signature's description, which Windows shows when the program asks for elevation, is the
# program's own FileDescription (else its ProductName, else its file name). With -ts URL, or
# SETUP_TIMESTAMP_URL in the environment, the signature is countersigned by that RFC 3161
# timestamp authority, so that it stays valid after the certificate expires.
# An encrypted key needs PASSWORD_FILE (its first line is the password); without one the script
# asks once on a terminal and refuses elsewhere. It never asks when PASSWORD_FILE is given.
# Usage: sign-installer.sh [-ts URL] PROGRAM CERTIFICATE_PEM KEY_PEM [PASSWORD_FILE]
set -euo pipefail

usage() {
    echo "usage: $0 [-ts URL] PROGRAM CERTIFICATE_PEM KEY_PEM [PASSWORD_FILE]" >&2
    exit 2
}
timestamp_url=${SETUP_TIMESTAMP_URL:-}
if [ "${1:-}" = -ts ]; then
    [ $# -ge 2 ] || usage
    timestamp_url=$2
    shift 2
fi
[ $# -ge 3 ] && [ $# -le 4 ] || usage
program=$1 certificate=$2 key=$3 password_file=${4:-}
signed=$program.signing
work=$(mktemp -d)
trap 'rm -rf "$work"; rm -f "$signed"' EXIT

fail() {
    echo "sign-installer.sh: $program not signed (left as it was): $1" >&2
    exit 1
}

# The first line of osslsigncode's output that says what went wrong, without OpenSSL's traces.
reason() {
    grep -v -E '^[0-9A-F]+:error:|^(Connecting to|Failed$|Succeeded$|$)' "$1" | head -n 1
}

[ -f "$program" ] || fail "there is no program $program"
[ -r "$certificate" ] || fail "cannot read the certificate $certificate"
openssl x509 -in "$certificate" -noout 2>/dev/null || fail "$certificate holds no PEM certificate"
[ -r "$key" ] || fail "cannot read the key $key"

if [ -n "$password_file" ]; then
    [ -r "$password_file" ] || fail "cannot read the password file $password_file"
elif grep -q -E 'ENCRYPTED' "$key"; then
    [ -t 0 ] || fail "the key $key is encrypted: name its password file"
    read -r -s -p "Password of $key: " password
    echo >&2
    password_file=$work/password
    (umask 077 && printf '%s\n' "$password" >"$password_file")
fi
passin=(-passin pass:)
[ -n "$password_file" ] && passin=(-passin "file:$password_file")
key_public=$(openssl pkey -in "$key" "${passin[@]}" -pubout 2>/dev/null) ||
    fail "the key $key does not open$([ -n "$password_file" ] && echo " with the password given")"
[ "$key_public" = "$(openssl x509 -in "$certificate" -noout -pubkey)" ] ||
    fail "the key $key is not the key of the certificate $certificate"

here=$(dirname "$0")
description=$("$here/program_version_info.py" "$program" FileDescription ||
    "$here/program_version_info.py" "$program" ProductName || basename "$program")

options=(-certs "$certificate" -key "$key" -h sha256 -n "$description")
[ -n "$password_file" ] && options+=(-readpass "$password_file")
[ -n "$timestamp_url" ] && options+=(-ts "$timestamp_url")
rm -f "$signed"
if ! osslsigncode sign "${options[@]}" -in "$program" -out "$signed" </dev/null >"$work/log" 2>&1; then
    if [ -n "$timestamp_url" ] && grep -q 'timestamping failed' "$work/log"; then
        fail "the timestamp authority $timestamp_url did not answer ($(reason "$work/log"))"
    fi
    fail "osslsigncode could not sign it ($(reason "$work/log"))"
fi

report=$(osslsigncode verify -in "$signed" 2>&1 || true)
digest() { sed -n "s/^$1 message digest *: *\([0-9A-F]*\).*/\1/p" <<<"$report"; }
signed_digest=$(digest Current) file_digest=$(digest Calculated)
if [ -z "$signed_digest" ] || [ "$signed_digest" != "$file_digest" ]; then
    fail "the signature osslsigncode made does not verify"
fi
if [ -n "$timestamp_url" ] && ! grep -q '^[[:space:]]*Timestamp time:' <<<"$report"; then
    fail "the signature carries no timestamp from $timestamp_url"
fi
mv "$signed" "$program"
