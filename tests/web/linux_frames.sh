#!/usr/bin/env bash
# The Linux program's frames that the web page is held to, made on a
# private Xvfb with real X input (xdotool), and its standard output:
#   first.png   the first frame, the pointer resting at the window's (320, 240)
#   turned.png  after the pointer moves to (330, 250), (360, 260), (400, 270)
#   walked.png  after one w press, once the walk has settled
#   frozen.png  after f and a pointer move to (520, 330): the same as walked
#   stdout.txt  the program's standard output
# The program runs in a working directory holding copies of the shipped
# models (Data/Models).
#
# Usage: linux_frames.sh <Linux plovin> <models dir> <out dir>
# shellcheck source=SCRIPTDIR/../e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
(($# == 3)) || e2e_fail "usage: $0 <Linux plovin> <models dir> <out dir>"
out=$3
e2e_init "$1"
models=$2
mkdir -p "$out"

# keep <shot>: a copy of the screenshot in the out dir.
keep() { cp "$(headless_png "$1")" "$out/$1.png"; }

# shellcheck disable=SC2119 # the default screen
headless_start_xvfb
# The window's client area opens at (288, 141) on the screen.
xdotool mousemove $((288 + 320)) $((141 + 240))
e2e_start_plovin "$models"
cp "$(headless_png first-frame)" "$(headless_png first)"
keep first

for point in "330 250" "360 260" "400 270"; do
    read -r x y <<<"$point"
    headless_pointer "$x" "$y"
done
headless_wait_changed first turning
headless_wait_settled turned
keep turned

headless_key w
headless_wait_changed turned walking
headless_wait_settled walked
keep walked

headless_key f
headless_pointer 520 330
# Nothing may change now; give a moved view time to show.
sleep 0.5
headless_wait_settled frozen
keep frozen
headless_diff walked frozen >"$HEADLESS_TMP/frozen-diff"
[[ $(cat "$HEADLESS_TMP/frozen-diff") == 0 ]] ||
    e2e_fail "with the controls locked a pointer move changed $(cat "$HEADLESS_TMP/frozen-diff") pixels"

headless_stop_plovin
cp "$HEADLESS_TMP/stdout.log" "$out/stdout.txt"
e2e_pass "the Linux frames and output are in $out"
