#!/usr/bin/env bash
# The program end to end on a private X server: the window, the first
# picture, the walk driven by real key and pointer events (dragging turns
# nothing), and a window size and place on the command line giving way to
# the fixed ones.
# Usage: walkthrough_test.sh <path to plovin>
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$@"
# shellcheck disable=SC2119 # defaults: standard screen, no model files
{
    headless_start_xvfb
    e2e_start_plovin
}

# Window: title, size and place on the screen are fixed.
[[ $(xdotool getwindowname "$HEADLESS_WINDOW") == "$HEADLESS_TITLE" ]] || e2e_fail "window title"
read -r x y width height < <(headless_window_geometry)
[[ "$width x $height at $x,$y" == "1024 x 768 at 288,141" ]] ||
    e2e_fail "window is $width x $height at $x,$y"
e2e_pass "window \"$HEADLESS_TITLE\", 1024 x 768 at (288, 141)"

# First picture: a light grey background (0.95 -> 242) with the floor below
# the horizon only, as the eye looks level.
headless_wait_settled start
for corner in "2 2" "1021 2" "2 300" "1021 300"; do
    # shellcheck disable=SC2086 # two coordinates
    [[ $(headless_pixel start $corner) == "242 242 242" ]] ||
        e2e_fail "background at $corner is $(headless_pixel start $corner)"
done
upper=$(e2e_count_not start 242 242 242 1024x384+0+0)
lower=$(e2e_count_not start 242 242 242 1024x384+0+384)
((upper == 0)) || e2e_fail "$upper pixels drawn above the horizon"
((lower > 10000)) || e2e_fail "only $lower floor pixels below the horizon"
# Grid lines are flat grey 0.7 (178 or 179 after rounding), not lit.
line_grey=$(identify -format '%[fx:int(minima*255+0.5)]' "$(headless_png start)")
((line_grey >= 177 && line_grey <= 179)) || e2e_fail "darkest pixel is $line_grey"
e2e_pass "background 242 grey, grid lines 0.7 grey below the horizon"

# The first pointer event is measured from (320, 240): going there turns
# nothing, and it becomes the reference for the rest.
headless_pointer 320 240

# Keys other than lower-case w, s and f do nothing: no walk, no lock.
headless_key W S F a d q x space Return Escape Up Down Left Right 1
# Locked: the pointer and w/s change nothing. Were the pointer taken, the
# trip to the bottom would pin the pitch at its limit and the way back
# would leave the view tilted up.
headless_key f
headless_pointer 900 760
headless_key w w s
headless_pointer 320 240
headless_key f
# Free again: the turn shows, and coming back to the reference shows the
# start picture again, which holds only if all of the above did nothing.
headless_pointer 345 240
headless_wait_changed start turned
e2e_pass "pointer motion turns the view"
headless_pointer 320 240
headless_wait_same start back
e2e_pass "locked controls and other keys leave the view unchanged"

# Dragging is not passive motion: with a button held, the pointer's trip
# (which, passive, would turn the view right and tilt it down) changes
# nothing. Back at (320, 240) with the button up, the view is as before.
xdotool mousedown 1
headless_pointer 345 240
headless_pointer 420 330
xdotool mouseup 1
headless_wait_settled dragged
[[ $(headless_diff start dragged) == 0 ]] || e2e_fail "dragging with a button held changed the view"
headless_pointer 320 240
e2e_pass "dragging with a button held leaves the view unchanged"

# w walks: the view moves on frame after frame with no further input.
headless_key w w w w
headless_wait_changed start walking
headless_wait_settled walked
[[ $(headless_diff start walked) != 0 ]] || e2e_fail "walk left the view unchanged"
e2e_pass "w walks forward"

# Looking down as far as the pitch goes puts the floor above the middle.
floor_in_upper_half() {
    headless_shot down || return 1
    (($(e2e_count_not down 242 242 242 1024x384+0+0) > 1000))
}
headless_pointer 320 767
headless_wait_for "the view to tilt down" floor_in_upper_half
e2e_pass "pointer down tilts the view down"

# The pitch stopped at its limit (-70) on the way down, so the same way back
# up (105 degrees' worth) ends tilted up by 35: the horizon sinks to about
# row 657 and the rows above it show only background. Without the limit the
# view would be level again, with floor right below row 384.
looking_up() {
    headless_shot up || return 1
    (($(e2e_count_not up 242 242 242 1024x200+0+420) == 0 &&
        $(e2e_count_not up 242 242 242 1024x60+0+700) > 1000))
}
headless_pointer 320 240
headless_wait_for "the view to tilt up past level" looking_up
e2e_pass "pitch held at its limit"

# The program hears of the pointer only while it moves over the window, so
# trips outside change nothing: not while the pointer is out, and not when
# it comes back in where it left, which counts as no motion at all. Had the
# trips to the far corners of the screen been taken as motion, the view
# would have turned and the pitch hit a limit, and coming back would not
# undo that.
headless_wait_settled inside
xdotool mousemove 0 0
xdotool mousemove 1599 1199
headless_wait_settled outside
[[ $(headless_diff inside outside) == 0 ]] || e2e_fail "the view changed with the pointer outside"
headless_pointer 320 240
headless_wait_settled back-inside
[[ $(headless_diff inside back-inside) == 0 ]] ||
    e2e_fail "the view changed after the pointer's trip outside the window"
e2e_pass "pointer motion outside the window leaves the view unchanged"

# Still drawing: a key event posts no redisplay of its own, so a change
# after it comes from the idle loop's frames.
headless_wait_settled still
headless_key s
headless_wait_changed still backwards
headless_alive || e2e_fail "the program ended"
e2e_pass "the program keeps drawing"

# The command line goes to GLUT, which reads a window size and place from
# it; the fixed ones, set after GLUT has read them, win.
headless_stop_plovin
e2e_start_plovin "" -geometry 300x200+10+10
read -r x y width height < <(headless_window_geometry)
[[ "$width x $height at $x,$y" == "1024 x 768 at 288,141" ]] ||
    e2e_fail "with -geometry 300x200+10+10 the window is $width x $height at $x,$y"
e2e_pass "-geometry on the command line gives way to 1024 x 768 at (288, 141)"
