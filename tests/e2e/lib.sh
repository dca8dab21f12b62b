# shellcheck shell=bash
# End-to-end harness: runs the built program on a private Xvfb and drives it
# with real X input (xdotool), looking at the result through screenshots
# (ImageMagick's import, compare, identify and stream).
#
# Use from a test script:
#
#     source "$(dirname "$0")/lib.sh"
#     e2e_init "$@"                       # args: <path to plovin>; sets traps
#     e2e_start_xvfb                      # private server, free display
#     e2e_start_plovin [models dir]       # temp working dir, waits for window
#     e2e_shot start                      # -> $E2E_TMP/start.png
#     xdotool key w                       # or e2e_key w
#     e2e_wait_changed start walked       # until the view differs, bounded
#     e2e_pass "walking changes the view"
#
# Every wait is bounded (E2E_TIMEOUT seconds, default 15) and fails the test
# with a message when it runs out. Whatever the script started (Xvfb, the
# program, the temporary directory) is stopped and removed on exit, also on
# failure or interruption. Set E2E_KEEP=1 to keep the temporary directory
# (screenshots, program output) for a look after a failure.
#
# Functions
#   e2e_init <plovin>          check tools, make $E2E_TMP, install the trap
#   e2e_start_xvfb [WxHxD]     start Xvfb -displayfd (default 1600x1200x24,
#                              larger than the window at its fixed place);
#                              exports DISPLAY for the rest of the script
#   e2e_start_plovin [dir] [args...]
#                              run the program in a fresh working directory
#                              $E2E_WORK with Data/Models/ holding copies of
#                              the *.obj files of dir (empty if no dir or
#                              dir is ""); args go to the program (GLUT);
#                              its output goes to $E2E_TMP/stdout.log and
#                              stderr.log; waits for the window and its
#                              first frame, sets $E2E_WINDOW (id), $E2E_PID
#   e2e_start_plovin_in <dir> [args...]
#                              the same in an existing working directory
#   E2E_PLOVIN_ENV=(NAME=value...)
#                              set after sourcing: extra environment for the
#                              program only, not for Xvfb or the tools (such
#                              as LD_PRELOAD of a timing library)
#   e2e_stop_plovin            stop the program (also done on exit)
#   e2e_alive                  status 0 if the program is still running
#   e2e_shot <name>            screenshot of the window -> $E2E_TMP/<name>.png
#   e2e_png <name>             path of a screenshot
#   e2e_pixel <name> <x> <y>   "r g b" (0..255) of a window pixel
#   e2e_diff <a> <b>           number of pixels that differ between shots
#   e2e_count_not <name> <r> <g> <b> [WxH+X+Y]
#                              number of pixels (in the region, default the
#                              whole shot) not of the colour given
#   e2e_wait_changed <ref> <name>
#                              screenshot <name> until it differs from <ref>
#   e2e_wait_same <ref> <name> screenshot <name> until it equals <ref>
#   e2e_wait_settled <name>    screenshot <name> until two successive shots
#                              a moment apart are equal (motion stopped)
#   e2e_wait_for <what> <cmd...>
#                              run cmd until it succeeds
#   e2e_pointer <x> <y>        move the pointer to window coordinates
#   e2e_key <keysym...>        press and release keys (X keysym names)
#   e2e_walk_to_overview       from the start, turn and step back until the
#                              floor and all three shipped models are in view;
#                              leaves the shots overview-turned (turned, not
#                              yet moved) and overview (the final view)
#   e2e_window_geometry        "x y width height" of the window on screen
#   e2e_pass <text> / e2e_fail <text>
#                              report a passed check / fail the test now
#
# The program's window is 1024 x 768 at (288, 141); the screen is larger, so
# window and screen coordinates differ by that offset.

set -euo pipefail

E2E_TIMEOUT=${E2E_TIMEOUT:-15}
E2E_POLL=${E2E_POLL:-0.1}
E2E_TITLE="Plovin v0.3"
E2E_TMP=""
E2E_WORK=""
E2E_PLOVIN=""
E2E_PID=""
E2E_XVFB_PID=""
E2E_WINDOW=""
E2E_WINDOW_X=0
E2E_WINDOW_Y=0
E2E_WATCHDOGS=()
E2E_PLOVIN_ENV=()

e2e_log() { printf '%s\n' "$*" >&2; }

e2e_fail() {
    e2e_log "FAIL: $*"
    exit 1
}

e2e_pass() { e2e_log "ok: $*"; }

e2e_require_tools() {
    local tool missing=()
    for tool in Xvfb xdotool xwininfo import compare identify stream; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
    if ((${#missing[@]})); then
        e2e_fail "missing tools: ${missing[*]} (apt-get install xvfb xdotool x11-utils imagemagick)"
    fi
}

# Should this script be killed outright (a test runner's timeout), the
# trap cannot run; a watchdog then runs the clean-up command it was given.
e2e_watch() {
    local script=$$
    (
        while kill -0 "$script" 2>/dev/null; do
            sleep 1
        done
        "$@"
    ) </dev/null >/dev/null 2>&1 &
    E2E_WATCHDOGS+=($!)
}

e2e_cleanup() {
    local status=$?
    e2e_stop_plovin
    if [[ -n $E2E_XVFB_PID ]]; then
        kill "$E2E_XVFB_PID" 2>/dev/null || true
        wait "$E2E_XVFB_PID" 2>/dev/null || true
        E2E_XVFB_PID=""
    fi
    local watchdog
    for watchdog in "${E2E_WATCHDOGS[@]}"; do
        kill "$watchdog" 2>/dev/null || true
    done
    if [[ -n $E2E_TMP && -d $E2E_TMP ]]; then
        if ((status != 0)) && [[ -f $E2E_TMP/stdout.log ]]; then
            e2e_log "--- program stdout:" "$(cat "$E2E_TMP/stdout.log")"
            e2e_log "--- program stderr:" "$(cat "$E2E_TMP/stderr.log" 2>/dev/null)"
        fi
        if [[ ${E2E_KEEP:-0} == 1 ]]; then
            e2e_log "kept $E2E_TMP"
        else
            rm -rf "$E2E_TMP"
        fi
    fi
    return "$status"
}

e2e_init() {
    E2E_PLOVIN=${1:?usage: $0 <path to plovin>}
    [[ -x $E2E_PLOVIN ]] || e2e_fail "not an executable: $E2E_PLOVIN"
    E2E_PLOVIN=$(cd "$(dirname "$E2E_PLOVIN")" && pwd)/$(basename "$E2E_PLOVIN")
    e2e_require_tools
    E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/plovin-e2e.XXXXXX")
    [[ ${E2E_KEEP:-0} == 1 ]] || e2e_watch rm -rf "$E2E_TMP"
    trap e2e_cleanup EXIT
    trap 'exit 130' INT TERM
}

# Polls "$@" until it succeeds or the time runs out.
e2e_wait_for() {
    local what=$1
    shift
    local deadline=$((SECONDS + E2E_TIMEOUT))
    until "$@"; do
        ((SECONDS < deadline)) || e2e_fail "timed out after ${E2E_TIMEOUT}s waiting for $what"
        sleep "$E2E_POLL"
    done
}

e2e_start_xvfb() {
    local screen=${1:-1600x1200x24}
    local fdfile="$E2E_TMP/display"
    : >"$fdfile"
    # Xvfb picks a free display and writes its number once it takes clients.
    Xvfb -displayfd 3 -nolisten tcp -screen 0 "$screen" -noreset 3>"$fdfile" \
        >"$E2E_TMP/xvfb.log" 2>&1 &
    E2E_XVFB_PID=$!
    e2e_watch kill "$E2E_XVFB_PID"
    e2e_wait_for "Xvfb to start" grep -q '^[0-9][0-9]*$' "$fdfile"
    DISPLAY=":$(head -n1 "$fdfile")"
    export DISPLAY
}

e2e_alive() { [[ -n $E2E_PID ]] && kill -0 "$E2E_PID" 2>/dev/null; }

e2e_find_window() {
    e2e_alive || e2e_fail "the program ended before its window showed"
    local id
    id=$(xdotool search --onlyvisible --name "^${E2E_TITLE}\$" 2>/dev/null | head -n1) || true
    [[ -n $id ]] || return 1
    E2E_WINDOW=$id
}

e2e_start_plovin() {
    local models=${1:-}
    (($# == 0)) || shift
    local work="$E2E_TMP/work"
    mkdir -p "$work/Data/Models"
    if [[ -n $models ]]; then
        cp "$models"/*.obj "$work/Data/Models/" 2>/dev/null || true
    fi
    e2e_start_plovin_in "$work" "$@"
}

e2e_start_plovin_in() {
    E2E_WORK=$1
    shift
    (cd "$E2E_WORK" && exec env "${E2E_PLOVIN_ENV[@]}" "$E2E_PLOVIN" "$@" \
        >"$E2E_TMP/stdout.log" 2>"$E2E_TMP/stderr.log") &
    E2E_PID=$!
    e2e_watch kill "$E2E_PID"
    e2e_wait_for "the program's window" e2e_find_window
    read -r E2E_WINDOW_X E2E_WINDOW_Y _ _ < <(e2e_window_geometry)
    # Keys go to the focused window, wherever the pointer is.
    xdotool windowfocus --sync "$E2E_WINDOW"
    # The window is mapped; wait until the first frame is on it.
    e2e_wait_for "the first frame" e2e_first_frame_drawn
}

e2e_stop_plovin() {
    if [[ -n $E2E_PID ]]; then
        kill "$E2E_PID" 2>/dev/null || true
        wait "$E2E_PID" 2>/dev/null || true
        E2E_PID=""
    fi
}

# "x y width height" of the window, from xwininfo.
e2e_window_geometry() {
    xwininfo -id "$E2E_WINDOW" | awk '
        /Absolute upper-left X:/ { x = $NF }
        /Absolute upper-left Y:/ { y = $NF }
        /^ *Width:/ { w = $NF }
        /^ *Height:/ { h = $NF }
        END { print x, y, w, h }'
}

e2e_png() { printf '%s/%s.png' "$E2E_TMP" "$1"; }

e2e_shot() {
    import -window "$E2E_WINDOW" "$(e2e_png "$1")" 2>/dev/null ||
        e2e_fail "screenshot $1 failed"
}

# A freshly mapped window is black or empty until the program draws; any
# frame shows the light background in the top-left corner.
e2e_first_frame_drawn() {
    e2e_shot first-frame || return 1
    [[ $(e2e_pixel first-frame 2 2) == "242 242 242" ]]
}

e2e_pixel() {
    local raw
    raw=$(stream -map rgb -storage-type char -extract "1x1+$2+$3" "$(e2e_png "$1")" - | od -An -tu1)
    # shellcheck disable=SC2086 # split the three numbers
    echo $raw
}

e2e_diff() {
    # compare prints the count on stderr and exits 1 when images differ.
    local count
    count=$(compare -metric AE "$(e2e_png "$1")" "$(e2e_png "$2")" null: 2>&1 >/dev/null) || true
    echo "$count"
}

e2e_count_not() {
    local name=$1 r=$2 g=$3 b=$4 region=${5:-}
    local png
    png=$(e2e_png "$name")
    local size
    size=$(identify -format '%wx%h' "$png")
    local crop=()
    if [[ -n $region ]]; then
        crop=(-crop "$region" +repage)
        size=${region%%+*}
    fi
    local count
    count=$(compare -metric AE "$png" "${crop[@]}" -size "$size" "xc:rgb($r,$g,$b)" null: \
        2>&1 >/dev/null) || true
    echo "$count"
}

# compare reports a count, or an error text (such as a size mismatch).
e2e_is_count() { [[ $1 =~ ^[0-9]+$ ]] || e2e_fail "compare failed: $1"; }

e2e_changed_from() {
    e2e_shot "$2" || return 1
    local count
    count=$(e2e_diff "$1" "$2")
    e2e_is_count "$count"
    ((count > 0))
}

e2e_same_as() {
    e2e_shot "$2" || return 1
    local count
    count=$(e2e_diff "$1" "$2")
    e2e_is_count "$count"
    ((count == 0))
}

e2e_wait_changed() { e2e_wait_for "the view to change from $1" e2e_changed_from "$1" "$2"; }
e2e_wait_same() { e2e_wait_for "the view to come back to $1" e2e_same_as "$1" "$2"; }

e2e_settled_once() {
    e2e_shot "$1.before" && sleep 0.3 && e2e_same_as "$1.before" "$1"
}
e2e_wait_settled() { e2e_wait_for "the view to settle" e2e_settled_once "$1"; }

e2e_pointer() {
    xdotool mousemove "$((E2E_WINDOW_X + $1))" "$((E2E_WINDOW_Y + $2))"
}

e2e_key() {
    local key
    for key in "$@"; do
        xdotool key "$key"
    done
}

# The walker starts in the middle of the floor looking along -z. Moving the
# pointer this many pixels from (320, 240) (0.4 degrees across, 0.2 down,
# each) turns it right, and this many steps back put the sphere, the torus
# and the spinning top side by side in front of it, over the floor.
E2E_OVERVIEW_TURN_X=180
E2E_OVERVIEW_TURN_Y=-15
E2E_OVERVIEW_BACK_STEPS=16

e2e_walk_to_overview() {
    e2e_pointer $((320 + E2E_OVERVIEW_TURN_X)) $((240 + E2E_OVERVIEW_TURN_Y))
    e2e_wait_settled overview-turned
    cp "$(e2e_png overview-turned)" "$(e2e_png overview)"
    # Two presses in one go reach full backward speed; waiting for the
    # walker to stop after each pair makes the distance independent of the
    # frame rate.
    local step
    for ((step = 0; step < E2E_OVERVIEW_BACK_STEPS; step++)); do
        xdotool key --delay 0 s s
        e2e_wait_changed overview overview.stepping
        e2e_wait_settled overview
    done
}
