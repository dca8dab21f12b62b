#!/usr/bin/env bash
# The window as the desktop knows it: its class names (WM_CLASS) tie it to
# the desktop entry through the entry's StartupWMClass, and its process id
# (_NET_WM_PID) to the program; its title and size stay as they are.
# Usage: window_identity_test.sh <path to plovin> <desktop entry>
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
(($# == 2)) || e2e_fail "usage: $0 <path to plovin> <desktop entry>"
entry=$2
e2e_init "$1"
# shellcheck disable=SC2119 # the default screen
headless_start_xvfb
e2e_start_plovin "$PLOVIN_ROOT/Data/Models"
e2e_check_window_identity "$entry"
[[ $(xdotool getwindowname "$HEADLESS_WINDOW") == "$HEADLESS_TITLE" ]] ||
    e2e_fail "the window is no longer titled \"$HEADLESS_TITLE\""
read -r x y width height < <(headless_window_geometry)
[[ "$x $y $width $height" == "288 141 1024 768" ]] ||
    e2e_fail "the window is $width x $height at ($x, $y), not 1024 x 768 at (288, 141)"
e2e_pass "the window is still \"$HEADLESS_TITLE\", 1024 x 768 at (288, 141)"
