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

source "$root/scripts/scene-view.sh"
cd "$root"

result=$(mktemp)
trap 'scene_view_stop; rm -f "$result"' EXIT

# Times one run: the frame clock starts on SIGUSR1 and ends the process once
# it has written its line.
time_frames() {
    kill -USR1 "$scene_view_plovin_pid"
    local deadline=$((SECONDS + 120))
    while kill -0 "$scene_view_plovin_pid" 2>/dev/null && ((SECONDS < deadline)); do
        sleep 0.2
    done
    cat "$result"
    scene_view_stop
}

for view in start overview; do
    : >"$result"
    scene_view_start "$build/plovin" /dev/null LD_PRELOAD="$clock" \
        PLOVIN_FRAMECLOCK_FRAMES="$frames" PLOVIN_FRAMECLOCK_OUT="$result"
    if [[ $view == overview ]]; then
        scene_view_overview
    fi
    printf '%-9s ' "$view"
    time_frames
done
