# shellcheck shell=bash
# Headless runner: runs the built program on a private Xvfb, drives it with
# real X input (xdotool) and looks at it through screenshots (ImageMagick's
# import, compare and stream). Used by scripts/run (when there is no
# display), scripts/screenshot, bench/scene_frame_time.sh and, through
# tests/e2e/lib.sh, the end-to-end tests.
#
#     source "$PLOVIN_ROOT/scripts/lib/headless.sh"
#     headless_init path/to/plovin        # checks tools, sets traps
#     headless_start_xvfb                 # private server, free display
#     headless_start_plovin_in "$PLOVIN_ROOT"   # waits for the first frame
#     headless_walk_to_overview           # -> $HEADLESS_TMP/overview.png
#
# Every wait is bounded (HEADLESS_TIMEOUT seconds, default 15) and fails with
# a message when it runs out. The runner names each step on standard error
# as it takes it, and a wait that lasts says every few seconds what it still
# waits for, so a person watching is never left with a long silence. Whatever was started (Xvfb, the program, the
# temporary directory) is stopped and removed on exit, also on failure or
# interruption, and by a watchdog when the script is killed outright. Set
# HEADLESS_KEEP=1 to keep the temporary directory (screenshots, program
# output) for a look afterwards.
#
# Functions
#   headless_init <plovin>       check the tools, make $HEADLESS_TMP, set the
#                                exit trap; the program is one in a build
#                                tree, which holds the window's title
#                                (window-title.txt)
#   headless_start_xvfb [WxHxD]  start Xvfb -displayfd (default 1600x1200x24,
#                                larger than the window at its fixed place);
#                                exports DISPLAY for the rest of the script
#   headless_start_plovin_in <dir> [args...]
#                                run the program in working directory dir
#                                (which must hold Data/Models/); args go to
#                                the program (GLUT); waits for the window and
#                                its first frame, sets $HEADLESS_WORK,
#                                $HEADLESS_WINDOW (id) and $HEADLESS_PID
#   HEADLESS_PLOVIN_ENV=(NAME=value...)
#                                extra environment for the program only, not
#                                for Xvfb or the tools (such as LD_PRELOAD of
#                                a timing library)
#   HEADLESS_LAUNCHER=(command...)
#                                start the program through this command, such
#                                as the Windows program through Wine
#                                (cmake/toolchains/wine-run --prefix <dir>
#                                --display); the program it starts need not
#                                be executable itself. HEADLESS_PLOVIN and the
#                                launcher may be changed between two runs.
#   HEADLESS_STDOUT=<file> headless_start_plovin_in ...
#                                where the program's standard output goes
#                                (default $HEADLESS_TMP/stdout.log; a FIFO
#                                makes it a pipe); stderr always goes to
#                                $HEADLESS_TMP/stderr.log
#   headless_stop_plovin         stop the program (also done on exit)
#   headless_alive               status 0 if the program is still running
#   headless_shot <name>         screenshot of the window -> headless_png name
#   headless_png <name>          path of a screenshot: $HEADLESS_TMP/<name>.png
#   headless_pixel <name> <x> <y>
#                                "r g b" (0..255) of a window pixel
#   headless_diff <a> <b>        number of pixels that differ between shots
#   headless_is_count <text>     fail unless text is a pixel count
#   headless_wait_for <what> <cmd...>
#                                run cmd until it succeeds
#   headless_wait_changed <ref> <name>
#                                screenshot <name> until it differs from <ref>
#   headless_wait_same <ref> <name>
#                                screenshot <name> until it equals <ref>
#   headless_wait_settled <name> screenshot <name> until two successive shots
#                                a moment apart are equal (motion stopped)
#   headless_pointer <x> <y>     move the pointer to window coordinates
#   headless_key <keysym...>     press and release keys (X keysym names)
#   headless_walk_to_overview    from the start, turn and step back until the
#                                floor and all three shipped models are in
#                                view; leaves the shots overview-turned
#                                (turned, not yet moved) and overview
#   headless_window_geometry     "x y width height" of the window on screen
#   headless_watch <cmd...>      run cmd once this script has ended, however
#   headless_fail <text>         print "FAIL: text" and exit 1
#   headless_step <text>         name a step on standard error
#
# The program's window is 1024 x 768 at (288, 141); the screen is larger, so
# window and screen coordinates differ by that offset. Under Wine, with no
# window manager, the X window is the client area alone and Wine places it
# inside the frame it draws itself; the offset is measured, not assumed.

# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

HEADLESS_TOOLS=(Xvfb xdotool xwininfo import compare stream)
HEADLESS_TIMEOUT=${HEADLESS_TIMEOUT:-15}
HEADLESS_POLL=${HEADLESS_POLL:-0.1}
# The longest the runner stays silent while it waits: a wait still going on
# this long after the runner last said something says what it waits for.
HEADLESS_REPORT_SECONDS=5
HEADLESS_LAST_SAID=$SECONDS
# The window title, from window-title.txt next to the program in its build
# tree (set by headless_init).
HEADLESS_TITLE=""
# The background colour (0.95 grey) that every frame shows in its corners.
HEADLESS_BACKGROUND="242 242 242"
HEADLESS_TMP=""
HEADLESS_WORK=""
HEADLESS_PLOVIN=""
HEADLESS_PID=""
HEADLESS_PID_WATCHDOG=""
HEADLESS_XVFB_PID=""
HEADLESS_WINDOW=""
HEADLESS_WINDOW_X=0
HEADLESS_WINDOW_Y=0
HEADLESS_WATCHDOGS=()
HEADLESS_LAST_WATCHDOG=""
HEADLESS_PLOVIN_ENV=()
HEADLESS_LAUNCHER=()

headless_log() {
    printf '%s\n' "$*" >&2
    HEADLESS_LAST_SAID=$SECONDS
}
headless_step() { headless_log "headless: $*"; }

headless_fail() {
    headless_log "FAIL: $*"
    exit 1
}

# Should the script be killed outright (a test runner's timeout, kill -9),
# its exit trap cannot run; a watchdog then runs the clean-up command it was
# given. Sets $HEADLESS_LAST_WATCHDOG to the watchdog's process id.
headless_watch() {
    local script=$$
    (
        while kill -0 "$script" 2>/dev/null; do
            sleep 1
        done
        "$@"
    ) </dev/null >/dev/null 2>&1 &
    HEADLESS_LAST_WATCHDOG=$!
    HEADLESS_WATCHDOGS+=("$HEADLESS_LAST_WATCHDOG")
}

headless_cleanup() {
    local status=$?
    headless_stop_plovin
    if [[ -n $HEADLESS_XVFB_PID ]]; then
        kill "$HEADLESS_XVFB_PID" 2>/dev/null || true
        wait "$HEADLESS_XVFB_PID" 2>/dev/null || true
        HEADLESS_XVFB_PID=""
    fi
    local watchdog
    for watchdog in "${HEADLESS_WATCHDOGS[@]}"; do
        kill "$watchdog" 2>/dev/null || true
    done
    if [[ -n $HEADLESS_TMP && -d $HEADLESS_TMP ]]; then
        if ((status != 0)) && [[ -f $HEADLESS_TMP/stdout.log ]]; then
            headless_log "--- program stdout:" "$(cat "$HEADLESS_TMP/stdout.log")"
            headless_log "--- program stderr:" "$(cat "$HEADLESS_TMP/stderr.log" 2>/dev/null)"
        fi
        if [[ ${HEADLESS_KEEP:-0} == 1 ]]; then
            headless_log "kept $HEADLESS_TMP"
        else
            rm -rf "$HEADLESS_TMP"
        fi
    fi
    return "$status"
}

headless_init() {
    HEADLESS_PLOVIN=${1:?usage: headless_init <path to plovin>}
    if ((${#HEADLESS_LAUNCHER[@]})); then
        [[ -f $HEADLESS_PLOVIN ]] || headless_fail "no such program: $HEADLESS_PLOVIN"
    else
        [[ -x $HEADLESS_PLOVIN ]] || headless_fail "not an executable: $HEADLESS_PLOVIN"
    fi
    HEADLESS_PLOVIN=$(cd "$(dirname "$HEADLESS_PLOVIN")" && pwd)/$(basename "$HEADLESS_PLOVIN")
    local title_file
    title_file=$(dirname "$HEADLESS_PLOVIN")/window-title.txt
    [[ -f $title_file ]] || headless_fail "no $title_file: the program is not in a build tree"
    HEADLESS_TITLE=$(<"$title_file")
    plovin_check_tools "${HEADLESS_TOOLS[@]}" || headless_fail "tools missing for the headless run"
    HEADLESS_TMP=$(mktemp -d "${TMPDIR:-/tmp}/plovin-headless.XXXXXX")
    [[ ${HEADLESS_KEEP:-0} == 1 ]] || headless_watch rm -rf "$HEADLESS_TMP"
    trap headless_cleanup EXIT
    trap 'exit 130' INT TERM
}

# Polls "$@" until it succeeds or the time runs out.
headless_wait_for() {
    local what=$1
    shift
    local start=$SECONDS
    local deadline=$((start + HEADLESS_TIMEOUT))
    # On a busy machine one look (a screenshot and a comparison) can take
    # seconds, so the silence is measured before each look, not only after a
    # failed one.
    while :; do
        if ((SECONDS - HEADLESS_LAST_SAID >= HEADLESS_REPORT_SECONDS)); then
            headless_step "  waiting for $what ($((SECONDS - start)) s so far, at most ${HEADLESS_TIMEOUT} s)"
        fi
        "$@" && return 0
        ((SECONDS < deadline)) || headless_fail "timed out after ${HEADLESS_TIMEOUT}s waiting for $what"
        sleep "$HEADLESS_POLL"
    done
}

headless_start_xvfb() {
    local screen=${1:-1600x1200x24}
    local fdfile="$HEADLESS_TMP/display"
    headless_step "starting a virtual display (Xvfb, $screen)"
    : >"$fdfile"
    # Xvfb picks a free display and writes its number once it takes clients.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" -noreset 3>"$fdfile" \
        >"$HEADLESS_TMP/xvfb.log" 2>&1 &
    HEADLESS_XVFB_PID=$!
    headless_watch kill "$HEADLESS_XVFB_PID"
    headless_wait_for "Xvfb to start" grep -q '^[0-9][0-9]*$' "$fdfile"
    DISPLAY=":$(head -n1 "$fdfile")"
    export DISPLAY
}

headless_alive() { [[ -n $HEADLESS_PID ]] && kill -0 "$HEADLESS_PID" 2>/dev/null; }

headless_find_window() {
    headless_alive || headless_fail "the program ended before its window showed"
    local id
    id=$(xdotool search --onlyvisible --name "^${HEADLESS_TITLE}\$" 2>/dev/null | head -n1) || true
    [[ -n $id ]] || return 1
    HEADLESS_WINDOW=$id
}

headless_start_plovin_in() {
    HEADLESS_WORK=$1
    shift
    headless_step "starting $(basename "$HEADLESS_PLOVIN") in $HEADLESS_WORK on display $DISPLAY;" \
        "waiting for its window and its first frame"
    (cd "$HEADLESS_WORK" && exec env "${HEADLESS_PLOVIN_ENV[@]}" "${HEADLESS_LAUNCHER[@]}" \
        "$HEADLESS_PLOVIN" "$@" \
        >"${HEADLESS_STDOUT:-$HEADLESS_TMP/stdout.log}" 2>"$HEADLESS_TMP/stderr.log") &
    HEADLESS_PID=$!
    headless_watch kill "$HEADLESS_PID"
    HEADLESS_PID_WATCHDOG=$HEADLESS_LAST_WATCHDOG
    headless_wait_for "the program's window" headless_find_window
    read -r HEADLESS_WINDOW_X HEADLESS_WINDOW_Y _ _ < <(headless_window_geometry)
    # Keys go to the focused window, wherever the pointer is.
    xdotool windowfocus --sync "$HEADLESS_WINDOW"
    # The window is mapped; wait until the first frame is on it.
    headless_step "its window is up; waiting for its first frame"
    headless_wait_for "the first frame" headless_first_frame_drawn
}

headless_stop_plovin() {
    if [[ -n $HEADLESS_PID ]]; then
        kill "$HEADLESS_PID" 2>/dev/null || true
        wait "$HEADLESS_PID" 2>/dev/null || true
        HEADLESS_PID=""
    fi
    # Its watchdog has nothing left to do; the process id may be reused.
    if [[ -n $HEADLESS_PID_WATCHDOG ]]; then
        kill "$HEADLESS_PID_WATCHDOG" 2>/dev/null || true
        HEADLESS_PID_WATCHDOG=""
    fi
}

# "x y width height" of the window, from xwininfo.
headless_window_geometry() {
    xwininfo -id "$HEADLESS_WINDOW" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

headless_png() { printf '%s/%s.png' "$HEADLESS_TMP" "$1"; }

headless_shot() {
    import -window "$HEADLESS_WINDOW" "$(headless_png "$1")" 2>/dev/null ||
        headless_fail "screenshot $1 failed"
}

# A freshly mapped window is black or empty until the program draws; any
# frame shows the light background in the top-left corner.
headless_first_frame_drawn() {
    headless_shot first-frame || return 1
    [[ $(headless_pixel first-frame 2 2) == "$HEADLESS_BACKGROUND" ]]
}

headless_pixel() {
    local raw
    raw=$(stream -map rgb -storage-type char -extract "1x1+$2+$3" "$(headless_png "$1")" - | od -An -tu1)
    # shellcheck disable=SC2086 # split the three numbers
    echo $raw
}

headless_diff() {
    # compare prints the count on stderr and exits 1 when images differ.
    local count
    count=$(compare -metric AE "$(headless_png "$1")" "$(headless_png "$2")" null: 2>&1 >/dev/null) || true
    echo "$count"
}

# compare reports a count, or an error text (such as a size mismatch).
headless_is_count() { [[ $1 =~ ^[0-9]+$ ]] || headless_fail "compare failed: $1"; }

headless_changed_from() {
    headless_shot "$2" || return 1
    local count
    count=$(headless_diff "$1" "$2")
    headless_is_count "$count"
    ((count > 0))
}

headless_same_as() {
    headless_shot "$2" || return 1
    local count
    count=$(headless_diff "$1" "$2")
    headless_is_count "$count"
    ((count == 0))
}

headless_wait_changed() {
    headless_wait_for "the view to change from $1" headless_changed_from "$1" "$2"
}
headless_wait_same() {
    headless_wait_for "the view to come back to $1" headless_same_as "$1" "$2"
}

headless_settled_once() {
    headless_shot "$1.before" && sleep 0.3 && headless_same_as "$1.before" "$1"
}
headless_wait_settled() { headless_wait_for "the view to settle" headless_settled_once "$1"; }

headless_pointer() {
    xdotool mousemove "$((HEADLESS_WINDOW_X + $1))" "$((HEADLESS_WINDOW_Y + $2))"
}

headless_key() {
    local key
    for key in "$@"; do
        xdotool key "$key"
    done
}

# The walker starts in the middle of the floor looking along -z. Moving the
# pointer this many pixels from (320, 240) (0.4 degrees across, 0.2 down,
# each) turns it right, and this many steps back put the sphere, the torus
# and the spinning top side by side in front of it, over the floor
# (tests/e2e/overview_test.sh checks that view).
HEADLESS_OVERVIEW_TURN_X=180
HEADLESS_OVERVIEW_TURN_Y=-15
HEADLESS_OVERVIEW_BACK_STEPS=16

headless_walk_to_overview() {
    headless_step "walking to the overview: turning right with the pointer, waiting for the view to settle"
    headless_pointer $((320 + HEADLESS_OVERVIEW_TURN_X)) $((240 + HEADLESS_OVERVIEW_TURN_Y))
    headless_wait_settled overview-turned
    cp "$(headless_png overview-turned)" "$(headless_png overview)"
    # Two presses in one go reach full backward speed; waiting for the
    # walker to stop after each pair makes the distance independent of the
    # frame rate.
    local step
    for ((step = 0; step < HEADLESS_OVERVIEW_BACK_STEPS; step++)); do
        headless_step "walking to the overview: step back $((step + 1)) of" \
            "$HEADLESS_OVERVIEW_BACK_STEPS (s s), waiting for the walker to stop"
        xdotool key --delay 0 s s
        headless_wait_changed overview overview.stepping
        headless_wait_settled overview
    done
}
