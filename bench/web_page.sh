#!/usr/bin/env bash
# Measures the web page (bench/web_page.js, headless Chromium with
# SwiftShader) against the desktop program on the same machine, in one run:
#   - the zip's size, and each of its files' (and gzipped);
#   - page start to first frame, from file:// and from 127.0.0.1, each load
#     a first visit (medians);
#   - the frame's own time in the page (the main loop's work, timed inside the
#     page around each frame, not the display's period) with the shipped
#     models and with a 200,000-face model in HR_spin's place (a page built
#     for it in build-web-bench/, the model made by the loader benchmark's
#     generator), against the desktop program's frame time with the same
#     models on Xvfb (the frame clock of bench/scene_frame_time.sh), as
#     ratios.
#
#   bench/web_page.sh [zip (default: made by scripts/package web)] [loads]
#                     [seconds]
#
# puppeteer-core is installed at the versions of tests/web/package-lock.json
# into build-web/bench-node. The desktop program, its frame clock and the
# model generator are built in build-run/. Installs what is missing.
set -euo pipefail

# shellcheck source=scripts/lib/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib/headless.sh"
root=$PLOVIN_ROOT
# shellcheck source=tests/web/node_modules.sh
source "$root/tests/web/node_modules.sh"
plovin_require "${PLOVIN_BUILD_PACKAGES[@]}" "${PLOVIN_X_PACKAGES[@]}" "${PLOVIN_WEB_PACKAGES[@]}" \
    "${PLOVIN_BROWSER_PACKAGES[@]}"

# The large model: 100,000 vertices and 200,000 faces, triangles and quads in
# turn.
large_vertices=100000
large_faces=200000
large_initial_memory=$((64 * 1024 * 1024))
# Desktop frames timed for each set of models.
desktop_frames=300

zip=${1:-}
[[ -n $zip ]] || zip=$("$root/scripts/package" web | tail -n1)
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")
loads=${2:-7}
seconds=${3:-5}

# The desktop program, its frame clock and the model generator.
echo "building the desktop program, its frame clock and the model generator in build-run/" >&2
(cd "$root" && cmake --preset run >/dev/null &&
    cmake --build build-run --target plovin plovin_frameclock generate_obj >/dev/null)
build=$root/build-run
# The headless runner's temporary directory holds everything and goes at the end.
headless_init "$build/plovin"
work=$HEADLESS_TMP/bench
mkdir -p "$work"
(cd "$work" && cmake -E tar xf "$zip")
folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)

echo "$(basename "$zip"): $(stat -c %s "$zip") bytes; gzip -9 of each file:"
while IFS= read -r file; do
    printf '  %-22s %8d bytes, %7d gzipped\n' "${file#"$folder"/}" "$(stat -c %s "$file")" \
        "$(gzip -9c "$file" | wc -c)"
done < <(find "$folder" -type f | sort)

# The models: the shipped ones, and the large one in HR_spin's place.
shipped=$work/shipped
large=$work/large
mkdir -p "$shipped/Data/Models" "$large/Data/Models"
cp "$root"/Data/Models/*.obj "$shipped/Data/Models/"
cp "$root"/Data/Models/*.obj "$large/Data/Models/"
"$build/bench/generate_obj" vn "$large/Data/Models/HR_spin.obj" "$large_vertices" "$large_faces"

# The page with the large model (the page of the zip has the shipped ones).
# The embedded files are part of the program's initial memory, which must
# hold them.
large_build=$root/build-web-bench
echo "building the page with the large model in build-web-bench/" >&2
(cd "$root" && cmake --preset web-page -B "$large_build" \
    -DPLOVIN_WEB_MODELS_DIR="$large/Data/Models" \
    -DCMAKE_EXE_LINKER_FLAGS="-sINITIAL_MEMORY=$large_initial_memory" >/dev/null &&
    cmake --build "$large_build" --target plovin >/dev/null)

# The desktop frame time, median of $desktop_frames frames at the starting
# view, for the models of a working directory.
result=$HEADLESS_TMP/frameclock.txt
HEADLESS_PLOVIN_ENV=(LD_PRELOAD="$build/tools/libplovin_frameclock.so"
    PLOVIN_FRAMECLOCK_FRAMES="$desktop_frames" PLOVIN_FRAMECLOCK_OUT="$result")
# shellcheck disable=SC2119 # the default screen
headless_start_xvfb
plovin_ended() { ! headless_alive; }
desktop_frame_ms() {
    : >"$result"
    HEADLESS_STDOUT=$HEADLESS_TMP/desktop-stdout.log headless_start_plovin_in "$1"
    kill -USR1 "$HEADLESS_PID"
    HEADLESS_TIMEOUT=300 headless_wait_for "$desktop_frames timed frames" plovin_ended
    headless_stop_plovin
    awk '{ for (i = 1; i < NF; ++i) if ($i == "median_ms") print $(i + 1) }' "$result"
}
desktop_shipped=$(desktop_frame_ms "$shipped")
desktop_large=$(desktop_frame_ms "$large")
[[ -n $desktop_shipped && -n $desktop_large ]] || headless_fail "the frame clock wrote nothing"

modules=$root/build-web/bench-node
web_node_modules "$modules"
NODE_PATH=$modules/node_modules node "$root/bench/web_page.js" "$folder" "$large_build/page" \
    "$loads" "$seconds" | tee "$work/web.txt"
read -r _ web_shipped web_large < <(grep '^frame-work-ms ' "$work/web.txt")

printf '\nframe time, desktop (Xvfb, Mesa llvmpipe; median of %d frames) against the page'"'"'s own\n' \
    "$desktop_frames"
printf 'work per frame (Chromium, SwiftShader; median), one run:\n'
awk -v ds="$desktop_shipped" -v dl="$desktop_large" -v ws="$web_shipped" -v wl="$web_large" 'BEGIN {
    printf "  %-28s desktop %8.2f ms   page %8.2f ms   page/desktop %6.2f\n",
        "shipped models", ds, ws, ws / ds
    printf "  %-28s desktop %8.2f ms   page %8.2f ms   page/desktop %6.2f\n",
        "200,000-face model", dl, wl, wl / dl }'
