#!/usr/bin/env bash
# The Windows zip end to end: unpacked, its plovin.exe runs under Wine on a
# private X server (Wine's opengl32 draws through Mesa there) from the
# unpacked folder, as a double-click in Explorer starts it, and is held to
# the Linux program run the same way on the same display:
#   - the zip holds one folder: the program, its three models, the user's
#     README.txt (with Windows line ends, CR LF) and the licences;
#   - standard output, CR LF read as LF, is the Linux program's three
#     reports, every line ended with CR LF;
#   - the window bears the Linux build tree's title (window-title.txt) and
#     has a 1024 x 768 client area;
#   - with the pointer resting where client point (320, 240) will be, the
#     first frame, and the frames after the same walk (pointer turns, w
#     presses, the pitch limit, the walk to the overview), equal the Linux
#     program's within a small mean difference.
# Prints each compared frame's mean difference and differing pixel count.
#
# Usage: wine_program_test.sh <zip> <Linux plovin> <Wine prefix>
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
(($# == 3)) || e2e_fail "usage: $0 <zip> <Linux plovin> <Wine prefix>"
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
linux_plovin=$2
wine_prefix=$(mkdir -p "$3" && cd "$3" && pwd)
wine_run=$PLOVIN_ROOT/cmake/toolchains/wine-run
e2e_init "$linux_plovin"
plovin_check_tools unzip || e2e_fail "tools missing for the test"

# Largest mean absolute difference (ImageMagick's normalised MAE, 0..1 over
# all channels) allowed between a Windows and a Linux frame. Both draw
# through the same Mesa, and the walk below is made of steps that end in
# the same place however the frames fall, so its frames come out identical,
# except the overview's: the walk there takes two presses at a time, and a
# frame falling between them makes the step a little shorter, on either
# system (measured 0.0016 and 0.0022). The least turn, one pointer step of
# 0.4 degrees, changes a frame by about 0.007, and the test checks that it
# stays above the bound, so a frame turned or moved by that much fails.
max_mean_difference=0.005

# With no window manager, Wine draws the window's frame itself inside the
# X window's place (288, 141) and the X window is the 1024 x 768 client
# area alone, a 4-pixel border and a 19-pixel caption in.
linux_client_x=288 linux_client_y=141
wine_client_x=292 wine_client_y=164

# The zip: one folder, holding exactly these files.
unzip -q "$zip" -d "$HEADLESS_TMP/unzipped"
mapfile -t folders < <(find "$HEADLESS_TMP/unzipped" -mindepth 1 -maxdepth 1)
if ((${#folders[@]} != 1)) || [[ ! -d ${folders[0]} ]]; then
    e2e_fail "the zip should hold one folder, not: ${folders[*]##*/}"
fi
folder=${folders[0]}
[[ ${folder##*/} == "$(basename "$zip" .zip)" ]] || e2e_fail "the folder is named ${folder##*/}"
# The scene's model names, as the Linux program's build tree lists them.
mapfile -t models <"$(dirname "$linux_plovin")/model-names.txt"
printf '%s\n' plovin.exe README.txt LICENSE.txt freeglut-COPYING.txt mingw-w64-COPYING.txt \
    "${models[@]/#/Data/Models/}" |
    sed 's/\(Data\/Models\/.*\)/\1.obj/' | sort >"$HEADLESS_TMP/expected-files"
(cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$HEADLESS_TMP/files"
diff "$HEADLESS_TMP/expected-files" "$HEADLESS_TMP/files" >&2 ||
    e2e_fail "the zip's files differ from the expected ones"
e2e_pass "the zip holds ${folder##*/}/ with $(paste -sd' ' "$HEADLESS_TMP/files")"

# README.txt: the user's README for Windows, every line ended with CR LF (as
# Notepad of old needs them), its version filled in.
readme=$folder/README.txt
lines=$(wc -l <"$readme")
crlf_lines=$(grep -c $'\r$' "$readme" || true)
((lines > 0 && crlf_lines == lines)) ||
    e2e_fail "README.txt has $((lines - crlf_lines)) of its $lines lines not ended with CR LF"
[[ $(tail -c1 "$readme" | od -An -c | tr -d ' ') == '\n' ]] || e2e_fail "README.txt does not end with a line end"
version=${folder##*/plovin-}
version=${version%-win64}
[[ $(head -n1 "$readme") == "Plovin $version for Windows (64-bit)"$'\r' ]] ||
    e2e_fail "README.txt does not start as the user's README of Plovin $version: $(head -n1 "$readme")"
! grep -q '@[A-Z_]*@' "$readme" || e2e_fail "README.txt has a placeholder left: $(grep '@[A-Z_]*@' "$readme")"
grep -q "plovin-$version-win64" "$readme" || e2e_fail "README.txt does not name the folder plovin-$version-win64"
e2e_pass "README.txt: the user's README for Plovin $version, $lines lines, each ended with CR LF"

# keep <run> <name>: keep a screenshot of this run under <run>-<name>.
keep() { cp "$(headless_png "$2")" "$(headless_png "$1-$2")"; }

# The same input for both programs; every kept frame is one the view has
# settled on, so what it shows does not depend on the frame rate.
walk() {
    local run=$1
    keep "$run" first-frame
    headless_step "walk ($run): turning right with the pointer"
    headless_pointer 345 240
    headless_wait_changed first-frame turning
    headless_wait_settled turned
    keep "$run" turned
    headless_step "walk ($run): turning back with the pointer"
    headless_pointer 320 240
    headless_wait_settled back
    keep "$run" back
    # One pointer step, the least turn there is: the frames it shows measure
    # how far apart a real change puts two frames.
    headless_step "walk ($run): one pointer step and back"
    headless_pointer 321 240
    headless_wait_changed back nudging
    headless_wait_settled nudged
    keep "$run" nudged
    headless_pointer 320 240
    headless_wait_same back back-again
    # Each press from standing still gives the same speed and so the same
    # distance, however the frames fall.
    local presses
    for ((presses = 0; presses < 4; presses++)); do
        headless_step "walk ($run): w press $((presses + 1)) of 4, waiting for the walker to stop"
        cp "$(headless_png back-again)" "$(headless_png before-press)"
        headless_key w
        headless_wait_changed before-press walking
        headless_wait_settled back-again
    done
    cp "$(headless_png back-again)" "$(headless_png walked)"
    keep "$run" walked
    headless_step "walk ($run): tilting down to the limit and back up"
    headless_pointer 320 767
    headless_wait_changed walked tilting
    headless_wait_settled down
    keep "$run" down
    headless_pointer 320 240
    headless_wait_changed down tilting
    headless_wait_settled up
    keep "$run" up
    headless_walk_to_overview
    keep "$run" overview
}
frames=(first-frame turned back nudged walked down up overview)

# shellcheck disable=SC2119 # the default screen
headless_start_xvfb

xdotool mousemove $((linux_client_x + 320)) $((linux_client_y + 240))
headless_start_plovin_in "$folder"
walk linux
headless_stop_plovin
cp "$HEADLESS_TMP/stdout.log" "$HEADLESS_TMP/linux-stdout.log"
for model in "${models[@]}"; do
    e2e_expected_report "$folder/Data/Models" "$model"
done >"$HEADLESS_TMP/expected.log"
diff "$HEADLESS_TMP/expected.log" "$HEADLESS_TMP/linux-stdout.log" >&2 ||
    e2e_fail "the Linux program's reports differ from the expected ones"

# A Wine server left from a run without a display (the unit tests) would
# serve this one too; let it end first.
"$wine_run" --prefix "$wine_prefix" --wait
headless_watch "$wine_run" --prefix "$wine_prefix" --wait
HEADLESS_PLOVIN=$folder/plovin.exe
HEADLESS_LAUNCHER=("$wine_run" --prefix "$wine_prefix" --display)
xdotool mousemove $((wine_client_x + 320)) $((wine_client_y + 240))
headless_start_plovin_in "$folder"

[[ $(xdotool getwindowname "$HEADLESS_WINDOW") == "$HEADLESS_TITLE" ]] || e2e_fail "window title"
read -r x y width height < <(headless_window_geometry)
[[ "$width x $height at $x,$y" == "1024 x 768 at $wine_client_x,$wine_client_y" ]] ||
    e2e_fail "the client area is $width x $height at $x,$y"
e2e_pass "window \"$HEADLESS_TITLE\", client area 1024 x 768 at ($x, $y)"

lines=$(wc -l <"$HEADLESS_TMP/stdout.log")
crlf_lines=$(grep -c $'\r$' "$HEADLESS_TMP/stdout.log" || true)
((lines == 9 && crlf_lines == lines)) ||
    e2e_fail "$crlf_lines of $lines output lines end with CR LF"
sed 's/\r$//' "$HEADLESS_TMP/stdout.log" >"$HEADLESS_TMP/wine-stdout.log"
diff "$HEADLESS_TMP/linux-stdout.log" "$HEADLESS_TMP/wine-stdout.log" >&2 ||
    e2e_fail "the Windows program's reports differ from the Linux program's"
e2e_pass "the three reports equal the Linux program's, lines ended with CR LF"

walk wine
headless_alive || e2e_fail "the Windows program ended"
headless_stop_plovin

# mean_difference <a> <b>: the normalised mean absolute difference.
mean_difference() {
    local out
    out=$(compare -metric MAE "$(headless_png "$1")" "$(headless_png "$2")" null: 2>&1) || true
    [[ $out =~ \(([0-9.e+-]+)\) ]] || e2e_fail "compare failed: $out"
    echo "${BASH_REMATCH[1]}"
}
step=$(mean_difference linux-back linux-nudged)
awk -v m="$step" -v t="$max_mean_difference" 'BEGIN { exit !(m > t) }' ||
    e2e_fail "one pointer step changes the frame by $step only, not more than $max_mean_difference"
headless_log "one pointer step (Linux): mean difference $step"
failed=0
for frame in "${frames[@]}"; do
    mean=$(mean_difference "linux-$frame" "wine-$frame")
    pixels=$(headless_diff "linux-$frame" "wine-$frame")
    headless_is_count "$pixels"
    headless_log "frame $frame: mean difference $mean, $pixels pixels differ"
    if ! awk -v m="$mean" -v t="$max_mean_difference" 'BEGIN { exit !(m <= t) }'; then
        headless_log "FAIL: frame $frame differs from Linux's by more than $max_mean_difference"
        failed=1
    fi
done
((!failed)) || exit 1
e2e_pass "the first frame and the walk's frames equal Linux's within $max_mean_difference"
