#!/usr/bin/env bash
# Measures what the program needs beyond its model arrays to open its window
# and draw under Mesa's software renderer (llvmpipe) on a private Xvfb, in
# each kind of memory the reader's memory check keeps a reserve of
# (Object::windowResidentReserveBytes and windowAddressSpaceReserveBytes):
#
#   Resident: the program's resident size (VmRSS, and its anonymous part
#   RssAnon) while it waits on its last model (a named pipe; the models
#   before it are loaded), then its peak resident size (VmHWM) and anonymous
#   size once its first frames are drawn and it has drawn for a few seconds
#   more. The growth from the one to the other is what the window takes.
#
#   Address space: the address space in use when the models are loaded
#   (VmSize while the first model's open waits on a named pipe), and the
#   least address-space limit (ulimit -v) from which the program, with the
#   shipped models, draws frames at every limit tried above it (the frame
#   clock library counts them; without room for its GL driver it crashes or
#   exits). Limits are tried from 1 GiB above the load downwards in steps,
#   not by bisection: under a limit a little too small the program may draw
#   or crash depending on where its threads' memory pools land, so the
#   answer is not the same on both sides of one bound.
#
# Mesa's shader cache is off for every run: a first start on a machine
# compiles every shader, which takes the most.
#
#   bench/window_reserve.sh [build dir (default: build)] [rounds (default: 3)]
#
# Rounds repeat the resident measurement; the largest growth is shown.
set -euo pipefail

# shellcheck source=scripts/lib/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/headless.sh"
root=$PLOVIN_ROOT
build=$(realpath "${1:-$root/build}")
rounds=${2:-3}
clock=$build/tools/libplovin_frameclock.so
[[ -f $clock ]] || headless_fail "build the plovin_frameclock target first ($clock)"
# Address-space limits tried, in MiB above the load: from the top down.
top_mib=1024
step_mib=16
# Frames the program must draw under a limit, and the seconds it gets to
# show its window and to draw them.
frames=10
window_seconds=30
frames_seconds=60

headless_init "$build/plovin"
# shellcheck disable=SC2119 # the default screen
headless_start_xvfb
export LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true
work=$HEADLESS_TMP/work
mkdir -p "$work/Data/Models"
cp "$root"/Data/Models/*.obj "$work/Data/Models/"
mapfile -t models <"$build/model-names.txt"

# status_kib <pid> <field>: a "Field: <n> kB" line of /proc/<pid>/status.
status_kib() { awk -v field="$2:" '$1 == field { print $2 }' "/proc/$1/status"; }

# Starts the program with the model $1 replaced by a named pipe, and waits
# until it waits on the pipe (its path is printed just before the open).
# Sets $pid; the model's bytes are in $HEADLESS_TMP/model.obj.
start_waiting_on() {
    local model=$work/Data/Models/$1.obj
    mv "$model" "$HEADLESS_TMP/model.obj"
    mkfifo "$model"
    (cd "$work" && exec "$HEADLESS_PLOVIN" >"$HEADLESS_TMP/waiting.log" 2>&1) &
    pid=$!
    headless_wait_for "the program to open $1" grep -q "$1" "$HEADLESS_TMP/waiting.log"
    sleep 0.5
}

# Lets the program read the model through its pipe, and puts the file back.
feed_model() {
    local model=$work/Data/Models/$1.obj
    cat "$HEADLESS_TMP/model.obj" >"$model"
    rm "$model"
    mv "$HEADLESS_TMP/model.obj" "$model"
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# --- Resident: from the models loaded to frames drawn.
window_shown() {
    xdotool search --onlyvisible --name "^${HEADLESS_TITLE}\$" >/dev/null 2>&1
}
largest_growth=0
largest_anon_growth=0
for ((round = 1; round <= rounds; round++)); do
    last=${models[-1]}
    start_waiting_on "$last"
    rss_at_load=$(status_kib "$pid" VmRSS)
    anon_at_load=$(status_kib "$pid" RssAnon)
    feed_model "$last"
    headless_wait_for "the program's window" window_shown
    HEADLESS_PID=$pid
    HEADLESS_WINDOW=$(xdotool search --onlyvisible --name "^${HEADLESS_TITLE}\$" | head -n1)
    HEADLESS_TIMEOUT=60 headless_wait_for "the first frame" headless_first_frame_drawn
    # A few seconds of frames: the renderer's threads and pools settle.
    sleep 3
    headless_alive || headless_fail "the program ended while drawing"
    peak=$(status_kib "$pid" VmHWM)
    anon=$(status_kib "$pid" RssAnon)
    HEADLESS_PID=""
    stop
    growth=$((peak - rss_at_load))
    anon_growth=$((anon - anon_at_load))
    echo "round $round: resident $((rss_at_load / 1024)) MiB at the load (anonymous" \
        "$((anon_at_load / 1024))), peak $((peak / 1024)) MiB drawing (anonymous now" \
        "$((anon / 1024))): growth $((growth / 1024)) MiB, anonymous $((anon_growth / 1024)) MiB"
    ((growth <= largest_growth)) || largest_growth=$growth
    ((anon_growth <= largest_anon_growth)) || largest_anon_growth=$anon_growth
done

# --- Address space: in use at the load, and the least limit that draws.
first=${models[0]}
start_waiting_on "$first"
at_load=$(status_kib "$pid" VmSize)
feed_model "$first"
stop

# Whether the program draws $frames frames under a limit of $1 KiB.
draws_under() {
    local out=$HEADLESS_TMP/frames.txt started
    : >"$out"
    (ulimit -v "$1" && cd "$work" &&
        LD_PRELOAD=$clock PLOVIN_FRAMECLOCK_FRAMES=$frames PLOVIN_FRAMECLOCK_OUT=$out \
            exec "$HEADLESS_PLOVIN" >/dev/null 2>&1) &
    pid=$!
    started=$SECONDS
    until window_shown; do
        if ! kill -0 "$pid" 2>/dev/null || ((SECONDS - started > window_seconds)); then
            stop
            return 1
        fi
        sleep 0.2
    done
    # The frame clock counts from this signal, writes its line and ends the
    # program.
    kill -USR1 "$pid" 2>/dev/null || true
    started=$SECONDS
    while kill -0 "$pid" 2>/dev/null && ((SECONDS - started <= frames_seconds)); do
        sleep 0.2
    done
    stop
    grep -q "^frames $frames " "$out"
}

least=""
for ((above = top_mib; above > 0; above -= step_mib)); do
    limit=$((at_load + above * 1024))
    if ! draws_under "$limit"; then
        echo "no frames under a limit of $((limit / 1024)) MiB ($above MiB above the load)"
        break
    fi
    least=$above
done
[[ -n $least ]] || headless_fail "no frames even with $top_mib MiB above the load"

echo
echo "resident growth from the load to frames drawn: $((largest_growth / 1024)) MiB" \
    "(anonymous: $((largest_anon_growth / 1024)) MiB), largest of $rounds rounds"
echo "address space at the load:          $((at_load / 1024)) MiB"
echo "frames at every limit from:         $((at_load / 1024 + least)) MiB" \
    "(tried down to it in steps of $step_mib MiB)"
echo "address space needed beyond the load: $least MiB"
