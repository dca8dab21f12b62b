#!/usr/bin/env bash
# The model reports end to end: with the first and third models present
# and the second missing, the program prints the three reports in loading
# order,
# the missing model reported as a failure, and goes on to draw frames. The
# reports must have left the program by the time its window shows, with
# standard output a file and with it a pipe.
# Usage: model_reports_test.sh <path to plovin> <model name>...
#        (the scene's three model names, in loading order)
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
(($# == 4)) || e2e_fail "usage: $0 <path to plovin> <three model names>"
e2e_init "$1"
shift
models=("$@")

# The fixture files first.obj and third.obj, under the first and third
# models' names.
fixtures=$HEADLESS_TMP/models
mkdir -p "$fixtures"
cp "$PLOVIN_ROOT/tests/fixtures/model/second-missing/first.obj" "$fixtures/${models[0]}.obj"
cp "$PLOVIN_ROOT/tests/fixtures/model/second-missing/third.obj" "$fixtures/${models[2]}.obj"

cat >"$HEADLESS_TMP/expected.log" <<REPORTS
Data/Models/${models[0]}.obj
file opened
4 Vertexs, 4 Normals, 0 TexCoord, 4 Faces 
Data/Models/${models[1]}.obj
*** Failed to open the file !
Data/Models/${models[2]}.obj
file opened
4 Vertexs, 1 Normals, 4 TexCoord, 1 Faces 
REPORTS

reports_match() { cmp -s "$HEADLESS_TMP/expected.log" "$1"; }

expect_reports() {
    local log=$1 how=$2
    reports_match "$log" || {
        diff "$HEADLESS_TMP/expected.log" "$log" >&2 || true
        e2e_fail "reports with standard output $how differ from the expected ones"
    }
}

# The program keeps drawing: a key press shows in a later frame, and the
# program is still running afterwards.
expect_frames_go_on() {
    headless_shot "$1-standing"
    headless_key w
    headless_wait_changed "$1-standing" "$1-walking"
    headless_alive || e2e_fail "the program ended after the missing model"
}

# shellcheck disable=SC2119 # the default screen
headless_start_xvfb

# Standard output to a file.
e2e_start_plovin "$fixtures"
expect_reports "$HEADLESS_TMP/stdout.log" "a file"
e2e_pass "three reports in order, ${models[1]} failed to open, all out when the window shows"
if grep -q 'Data/Models' "$HEADLESS_TMP/stderr.log"; then
    e2e_fail "report lines went to standard error"
fi
expect_frames_go_on file
e2e_pass "frames go on after the missing model"
headless_stop_plovin

# Standard output to a pipe: the reports must come through the pipe while
# the program runs, not only when it ends (it never ends on its own).
# A FIFO makes standard output a pipe; cat copies what comes through it.
piped="$HEADLESS_TMP/piped.log"
fifo="$HEADLESS_TMP/stdout.fifo"
mkfifo "$fifo"
cat "$fifo" >"$piped" &
# cat ends with the program; should the program never open the FIFO, the
# watchdog ends cat instead.
headless_watch kill $!
HEADLESS_STDOUT=$fifo headless_start_plovin_in "$HEADLESS_WORK"
headless_wait_for "the reports through the pipe" reports_match "$piped"
headless_alive || e2e_fail "the program ended before its reports were checked"
expect_reports "$piped" "a pipe"
e2e_pass "with standard output a pipe, the reports come through while the program runs"
