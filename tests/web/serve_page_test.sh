#!/usr/bin/env bash
# The server of scripts/run web (scripts/lib/serve-page.py): a port that is
# not a number from 1 to 65535, or is in use, ends it with status 1 and one
# line on standard error (no traceback); served, the address it prints
# answers at once with the page, its script as JavaScript and the app
# manifest as a manifest, and Ctrl-C (SIGINT) ends it quietly.
#
# Usage: serve_page_test.sh <page folder> <work dir>
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
server=$here/../../scripts/lib/serve-page.py

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
(($# == 2)) || fail "usage: $0 <page folder> <work dir>"
page=$1 work=$2
mkdir -p "$work"
errors=$work/stderr.txt

# A port that nothing listens on, as the kernel hands it out.
free_port() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# refused <what> <expected text> <serve-page arguments...>
refused() {
    local what=$1 expected=$2 status=0
    shift 2
    python3 "$server" "$@" >/dev/null 2>"$errors" || status=$?
    local lines
    lines=$(wc -l <"$errors")
    if ((status != 1)) || ((lines != 1)) || ! grep -q -- "$expected" "$errors"; then
        fail "$what: status $status, standard error: $(cat "$errors")"
    fi
    echo "ok: $what: one line: $(cat "$errors")"
}

for port in 8000x 0 70000 ""; do
    refused "port '$port'" "must be a port number from 1 to 65535" "$page" "$port"
    refused "port '$port', checked before the build" "must be a port number" --check "$port"
done

# A port in use: held by a listener of our own for the time of the checks.
busy=$(free_port)
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(); print("ready", flush=True); time.sleep(60)' \
    "$busy" >"$work/holder.txt" &
holder=$!
trap 'kill "$holder" 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [[ -s $work/holder.txt ]] && break
    sleep 0.1
done
refused "port $busy in use" "is in use by another program" "$page" "$busy"
refused "port $busy in use, checked before the build" "is in use" --check "$busy"
kill "$holder"
trap - EXIT

# Served: the first line printed is the address, and it answers at once.
port=$(free_port)
coproc SERVE { exec python3 "$server" "$page" "$port" 2>"$work/log.txt"; }
serving=$SERVE_PID
trap 'kill "$serving" 2>/dev/null || true' EXIT
read -r -t 30 announcement <&"${SERVE[0]}" || fail "the server printed no address"
expected="Plovin in the browser: open http://127.0.0.1:$port/ (Ctrl-C ends the server)"
[[ $announcement == "$expected" ]] || fail "it printed: $announcement"
python3 - "$port" <<'PYTHON' || fail "the address did not answer as a web server should"
import sys, urllib.request
base = f"http://127.0.0.1:{sys.argv[1]}/"
expected = {
    "": "text/html",
    "plovin.js": "text/javascript",
    "manifest.webmanifest": "application/manifest+json",
    "service-worker.js": "text/javascript",
    "icon-192.png": "image/png",
}
for name, content_type in expected.items():
    with urllib.request.urlopen(base + name, timeout=5) as response:
        got = response.headers.get_content_type()
        response.read()
        if response.status != 200 or got != content_type:
            sys.exit(f"{name or '/'}: {response.status} {got}")
print("ok: the address answers at once: the page, its script, the manifest, the service "
      "worker and an icon, each with its type")
PYTHON
kill -INT "$serving"
status=0
wait "$serving" || status=$?
trap - EXIT
((status == 0)) || fail "Ctrl-C ended the server with status $status"
if grep -q Traceback "$work/log.txt"; then
    fail "the server printed a traceback: $(cat "$work/log.txt")"
fi
echo "ok: Ctrl-C ends the server quietly"

# A browser that stops loading (the connection reset half way through the
# script) is not reported either.
port=$(free_port)
coproc SERVE { exec python3 "$server" "$page" "$port" 2>"$work/log.txt"; }
serving=$SERVE_PID
trap 'kill "$serving" 2>/dev/null || true' EXIT
read -r -t 30 announcement <&"${SERVE[0]}" || fail "the server printed no address"
python3 - "$port" <<'PYTHON'
import socket, struct, sys
connection = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
connection.sendall(b"GET /plovin.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n")
connection.recv(100)
# Closed with a reset (linger 0) while the server is still sending.
connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
connection.close()
PYTHON
sleep 0.5
kill -INT "$serving"
wait "$serving" || true
trap - EXIT
if grep -q -e Traceback -e Exception "$work/log.txt"; then
    fail "a dropped connection was reported: $(cat "$work/log.txt")"
fi
echo "ok: a dropped connection is not reported"
