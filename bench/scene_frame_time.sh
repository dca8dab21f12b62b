#!/usr/bin/env bash
# Frame time of the whole scene on Xvfb (software rendering). Runs plovin
# with the frame clock library preloaded, once at the starting view and once
# at the overview that shows the floor and all three models, and prints the
# median, mean and extreme times between frame ends over a few hundred frames.
#
#   bench/scene_frame_time.sh [build dir (default: build)] [frames (default: 300)]
set -euo pipefail

# shellcheck source=scripts/lib/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/headless.sh"
root=$PLOVIN_ROOT
build=$(realpath "${1:-$root/build}")
frames=${2:-300}
clock="$build/tools/libplovin_frameclock.so"
[[ -f $clock ]] || { echo "build the plovin_frameclock target first ($clock)" >&2; exit 1; }
# Long enough for a few hundred frames at a slow software renderer's pace.
timing_timeout=120

headless_init "$build/plovin"
result="$HEADLESS_TMP/frameclock.txt"
HEADLESS_PLOVIN_ENV=(LD_PRELOAD="$clock" PLOVIN_FRAMECLOCK_FRAMES="$frames"
    PLOVIN_FRAMECLOCK_OUT="$result")
# shellcheck disable=SC2119 # the default screen
headless_start_xvfb

plovin_ended() { ! headless_alive; }

# Times one run: the frame clock starts on SIGUSR1 and ends the process once
# it has written its line.
time_frames() {
    kill -USR1 "$HEADLESS_PID"
    HEADLESS_TIMEOUT=$timing_timeout headless_wait_for "$frames timed frames" plovin_ended
    headless_stop_plovin
    [[ -s $result ]] || headless_fail "the frame clock wrote nothing"
    cat "$result"
}

for view in start overview; do
    : >"$result"
    # plovin reads Data/Models relative to the working directory.
    headless_start_plovin_in "$root"
    if [[ $view == overview ]]; then
        headless_walk_to_overview
    fi
    printf '%-9s ' "$view"
    time_frames
done
