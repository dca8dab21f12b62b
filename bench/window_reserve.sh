#!/usr/bin/env bash
# Measures what the program needs beyond its model arrays to open its window
# and draw under Mesa's software renderer: the address space in use when the
# models are loaded (read from /proc while the first model's open waits on a
# named pipe), and the least address-space limit (ulimit -v) under which the
# program, with the shipped models, still shows its window and keeps
# drawing a few seconds later (without room for its GL context it exits),
# found by bisection. Their difference is what the memory check's window
# reserve must cover.
#
#   bench/window_reserve.sh [build dir (default: build)]
set -euo pipefail

# shellcheck source=scripts/lib/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/headless.sh"
root=$PLOVIN_ROOT
build=$(realpath "${1:-$root/build}")
# Seconds a run under a limit gets to show its first frame.
settle=5

headless_init "$build/plovin"
# shellcheck disable=SC2119 # the default screen
headless_start_xvfb
export LIBGL_ALWAYS_SOFTWARE=1
work=$HEADLESS_TMP/work
mkdir -p "$work/Data/Models"
cp "$root"/Data/Models/*.obj "$work/Data/Models/"

# The address space in use at the load, in KiB; the first model in loading
# order, as the build tree lists them, comes through the pipe.
first_model=$(head -n1 "$build/model-names.txt")
spin=$work/Data/Models/$first_model.obj
mv "$spin" "$HEADLESS_TMP/first-model.obj"
mkfifo "$spin"
(cd "$work" && exec "$HEADLESS_PLOVIN" >/dev/null 2>&1) &
pid=$!
sleep 1
at_load=$(awk '/^VmSize:/ { print $2 }' "/proc/$pid/status")
cat "$HEADLESS_TMP/first-model.obj" >"$spin"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
rm "$spin"
mv "$HEADLESS_TMP/first-model.obj" "$spin"

# Whether the program shows its window and keeps drawing under a limit of
# $1 KiB.
draws_under() {
    (ulimit -v "$1" && cd "$work" && exec "$HEADLESS_PLOVIN" >/dev/null 2>&1) &
    local pid=$! shown=1
    sleep "$settle"
    if kill -0 "$pid" 2>/dev/null &&
        xdotool search --onlyvisible --name "^${HEADLESS_TITLE}\$" >/dev/null 2>&1; then
        shown=0
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return "$shown"
}

low=$at_load
high=$((at_load + 1024 * 1024))
draws_under "$high" || headless_fail "no window even with 1 GiB above the load"
while ((high - low > 2048)); do
    mid=$(((low + high) / 2))
    if draws_under "$mid"; then high=$mid; else low=$mid; fi
done
echo "address space at the load:       $((at_load / 1024)) MiB"
echo "least limit showing the window: $((high / 1024)) MiB (to 2 MiB)"
echo "needed beyond the load:          $(((high - at_load) / 1024)) MiB"
