# shellcheck shell=bash
# Shell functions shared by scripts/screenshot and bench/scene_frame_time.sh:
# run plovin on a private Xvfb and bring the walker to a view of the whole
# scene. Source it from bash; it defines functions and variables only.
#
#   scene_view_start <plovin binary> <log file> [NAME=value...]
#                                                  starts Xvfb and plovin, with those variables
#                                                  in its environment (cwd must hold Data/Models)
#   scene_view_overview                            turns and walks back until all three models show
#   scene_view_capture <png>                       saves the window's pixels
#   scene_view_stop                                ends plovin and Xvfb
#
# Needs Xvfb, xdotool and ImageMagick (import, compare).

SCENE_VIEW_SCREEN=1600x1200x24
SCENE_VIEW_TITLE="Plovin v0.3"
# The walker looks along -z from the middle of the floor; turning right by
# this many pointer pixels (0.4 degrees each) and stepping back puts the
# sphere, the torus and the spinning top side by side in front of it.
SCENE_VIEW_TURN_X=180
SCENE_VIEW_TURN_Y=-15
SCENE_VIEW_BACK_STEPS=16
SCENE_VIEW_WAIT_SECONDS=20

scene_view_tmp=""
scene_view_xvfb_pid=""
scene_view_plovin_pid=""
scene_view_window=""

scene_view_fail() {
    echo "scene-view: $*" >&2
    scene_view_stop
    return 1
}

# Polls a command until it succeeds, for at most SCENE_VIEW_WAIT_SECONDS.
scene_view_wait_for() {
    local deadline=$((SECONDS + SCENE_VIEW_WAIT_SECONDS))
    until "$@"; do
        ((SECONDS < deadline)) || return 1
        sleep 0.1
    done
}

scene_view_start() {
    local plovin=$1 log=$2
    shift 2
    scene_view_tmp=$(mktemp -d)
    local display_file="$scene_view_tmp/display"
    Xvfb -displayfd 3 -screen 0 "$SCENE_VIEW_SCREEN" -nolisten tcp \
        3>"$display_file" 2>"$scene_view_tmp/xvfb.log" &
    scene_view_xvfb_pid=$!
    scene_view_wait_for test -s "$display_file" || scene_view_fail "Xvfb did not start" || return 1
    DISPLAY=":$(head -n1 "$display_file")"
    export DISPLAY
    env "$@" "$plovin" >"$log" 2>&1 &
    scene_view_plovin_pid=$!
    scene_view_wait_for scene_view_find_window || scene_view_fail "no plovin window" || return 1
    # The first pointer event only sets where the pointer was; it turns nothing.
    xdotool mousemove --window "$scene_view_window" 320 240
    scene_view_wait_still || scene_view_fail "the first frames never settled" || return 1
}

scene_view_find_window() {
    scene_view_window=$(xdotool search --onlyvisible --name "^${SCENE_VIEW_TITLE}\$" 2>/dev/null |
        head -n1)
    [[ -n $scene_view_window ]]
}

scene_view_capture() {
    import -window "$scene_view_window" "$1"
}

# Waits until two captures a moment apart are identical: the walker has
# stopped and the head bob has settled.
scene_view_wait_still() {
    local a="$scene_view_tmp/still-a.png" b="$scene_view_tmp/still-b.png"
    scene_view_capture "$a"
    local deadline=$((SECONDS + SCENE_VIEW_WAIT_SECONDS))
    while ((SECONDS < deadline)); do
        sleep 0.2
        scene_view_capture "$b"
        if [[ $(compare -metric AE "$a" "$b" null: 2>&1) == 0 ]]; then
            return 0
        fi
        mv "$b" "$a"
    done
    return 1
}

scene_view_overview() {
    xdotool mousemove --window "$scene_view_window" \
        $((320 + SCENE_VIEW_TURN_X)) $((240 + SCENE_VIEW_TURN_Y))
    # Keys go to the window under the pointer (without a window manager the
    # focus follows the pointer). Two quick presses reach full backward
    # speed; waiting for the walker to stop after each pair makes the
    # distance independent of the frame rate.
    local step
    for ((step = 0; step < SCENE_VIEW_BACK_STEPS; step++)); do
        xdotool key --delay 0 s s
        scene_view_wait_still || scene_view_fail "the walker never stopped" || return 1
    done
}

scene_view_stop() {
    # Each step tolerates failure: this also runs from EXIT traps under set -e.
    if [[ -n $scene_view_plovin_pid ]]; then
        kill "$scene_view_plovin_pid" 2>/dev/null || true
        wait "$scene_view_plovin_pid" 2>/dev/null || true
    fi
    if [[ -n $scene_view_xvfb_pid ]]; then
        kill "$scene_view_xvfb_pid" 2>/dev/null || true
        wait "$scene_view_xvfb_pid" 2>/dev/null || true
    fi
    if [[ -n $scene_view_tmp ]]; then
        rm -rf "$scene_view_tmp"
    fi
    scene_view_plovin_pid=""
    scene_view_xvfb_pid=""
    scene_view_tmp=""
    return 0
}
