#!/usr/bin/env bash
# Frame time of the whole scene on Xvfb (software rendering). Runs plovin
# with the frame clock library preloaded, once at the starting view and once
# at the overview that shows the floor and all three models, and prints the
# median, mean and extreme times between frame ends over a few hundred frames.
#
#   bench/scene_frame_time.sh [build dir (default: build)] [frames (default: 300)]
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$root/build}")
frames=${2:-300}
clock="$build/tools/libplovin_frameclock.so"
[[ -f $clock ]] || { echo "build the plovin_frameclock target first ($clock)" >&2; exit 1; }
# Long enough for a few hundred frames at a slow software renderer's pace.
timing_timeout=120

# shellcheck source=tests/e2e/lib.sh
source "$root/tests/e2e/lib.sh"
e2e_init "$build/plovin"
result="$E2E_TMP/frameclock.txt"
E2E_PLOVIN_ENV=(LD_PRELOAD="$clock" PLOVIN_FRAMECLOCK_FRAMES="$frames"
    PLOVIN_FRAMECLOCK_OUT="$result")
# shellcheck disable=SC2119 # the default screen
e2e_start_xvfb

plovin_ended() { ! e2e_alive; }

# Times one run: the frame clock starts on SIGUSR1 and ends the process once
# it has written its line.
time_frames() {
    kill -USR1 "$E2E_PID"
    E2E_TIMEOUT=$timing_timeout e2e_wait_for "$frames timed frames" plovin_ended
    e2e_stop_plovin
    [[ -s $result ]] || e2e_fail "the frame clock wrote nothing"
    cat "$result"
}

for view in start overview; do
    : >"$result"
    # plovin reads Data/Models relative to the working directory.
    e2e_start_plovin_in "$root"
    if [[ $view == overview ]]; then
        e2e_walk_to_overview
    fi
    printf '%-9s ' "$view"
    time_frames
done
