#!/usr/bin/env bash
# Runs a command while the test HTTP server serves a folder:
#   with_http_server.sh ROOT COMMAND [ARGS...]
# ROOT is emptied and created first. The command sees TEST_HTTP_PORT (the server's port on
# 127.0.0.1) and TEST_HTTP_ROOT (ROOT). The server is stopped when the command ends; the exit code
# is the command's. Every request is logged to ROOT.requests (TEST_HTTP_LOG), one "METHOD PATH"
# line each.
set -euo pipefail
root=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$root" && mkdir -p "$root"
port_file=$root.port log_file=$root.requests
rm -f "$port_file" "$log_file"
python3 "$here/http_test_server.py" "$root" "$port_file" "$log_file" &
server=$!
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; rm -f "$port_file"' EXIT
for _ in $(seq 100); do
    [ -s "$port_file" ] && break
    if ! kill -0 "$server" 2>/dev/null; then
        echo "with_http_server.sh: the server did not start" >&2
        exit 1
    fi
    sleep 0.05
done
[ -s "$port_file" ] || { echo "with_http_server.sh: no port after 5 s" >&2; exit 1; }
export TEST_HTTP_PORT TEST_HTTP_ROOT=$root TEST_HTTP_LOG=$log_file
TEST_HTTP_PORT=$(cat "$port_file")
status=0
"$@" || status=$?
exit $status
