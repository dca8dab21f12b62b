# shellcheck shell=bash
# End-to-end harness: the headless runner (scripts/lib/headless.sh: private
# Xvfb, the program, xdotool input, screenshots) plus what only the tests
# need: pass/fail reports, a fresh working directory per run, pixel counts.
#
# Use from a test script:
#
#     source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#     e2e_init "$@"                       # args: <path to plovin>; sets traps
#     headless_start_xvfb                 # private server, free display
#     e2e_start_plovin [models dir]       # temp working dir, waits for window
#     headless_shot start                 # -> $HEADLESS_TMP/start.png
#     headless_key w
#     headless_wait_changed start walked  # until the view differs, bounded
#     e2e_pass "walking changes the view"
#
# The runner's functions and variables (headless_*, HEADLESS_*) are listed
# in its header; HEADLESS_TIMEOUT and HEADLESS_KEEP=1 work here as well.
#
# Functions added here
#   e2e_init <plovin>          headless_init, and check the tools the tests
#                              use besides the runner's
#   e2e_start_plovin [dir] [args...]
#                              headless_start_plovin_in a fresh working
#                              directory $HEADLESS_WORK whose Data/Models/
#                              holds copies of the *.obj files of dir (empty
#                              if no dir or dir is ""); args go to the program
#   e2e_count_not <name> <r> <g> <b> [WxH+X+Y]
#                              number of pixels (in the region, default the
#                              whole shot) not of the colour given
#   e2e_model_pixels <name> [WxH+X+Y]
#                              number of pixels (in the region, default the
#                              whole shot) in the lit models' colours
#   e2e_blue_free_pixels <name> <channel> <threshold> [WxH+X+Y]
#                              number of pixels with next to no blue (below
#                              15%) and the channel (R, G) above the
#                              threshold (a percentage)
#   e2e_pass <text> / e2e_fail <text>
#                              report a passed check / fail the test now
#   e2e_expected_report <models dir> <name>
#                              the report lines the program prints for a
#                              model whose file in dir opens: its path,
#                              "file opened" and the counts of its statements
#   e2e_check_launcher_without_data <launcher> <data dir>
#                              move the data dir away, run the installed
#                              launcher from / and fail unless it prints just
#                              the line naming the missing dir on stderr and
#                              ends with status 1; the dir is moved back
#                              before the checks
#   e2e_check_window_identity <desktop entry>
#                              fail unless the program's window carries the
#                              class names WM_CLASS ("plovin", and the
#                              entry's StartupWMClass) and its process id,
#                              _NET_WM_PID (xprop)

# shellcheck source=scripts/lib/headless.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/headless.sh"

set -euo pipefail

# ImageMagick commands the test scripts call themselves.
E2E_TOOLS=(identify convert xprop)

e2e_pass() { headless_log "ok: $*"; }
e2e_fail() { headless_fail "$@"; }

e2e_init() {
    headless_init "$@"
    plovin_check_tools "${E2E_TOOLS[@]}" || e2e_fail "tools missing for the tests"
}

e2e_start_plovin() {
    local models=${1:-}
    (($# == 0)) || shift
    local work="$HEADLESS_TMP/work"
    mkdir -p "$work/Data/Models"
    if [[ -n $models ]]; then
        cp "$models"/*.obj "$work/Data/Models/" 2>/dev/null || true
    fi
    headless_start_plovin_in "$work" "$@"
}

e2e_expected_report() {
    local file="$1/$2.obj"
    printf 'Data/Models/%s.obj\nfile opened\n' "$2"
    printf '%d Vertexs, %d Normals, %d TexCoord, %d Faces \n' \
        "$(grep -c '^v ' "$file" || true)" "$(grep -c '^vn' "$file" || true)" \
        "$(grep -c '^vt' "$file" || true)" "$(grep -c '^f ' "$file" || true)"
}

e2e_count_not() {
    local name=$1 r=$2 g=$3 b=$4 region=${5:-}
    local png
    png=$(headless_png "$name")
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

# Lit model pixels have no blue at all (light, material and emission carry
# none) and at least 0.7 red (the light's and the scene's ambient on the
# material, plus emission): red 179 to 255, green 0 to 255, blue 0. The
# background (242) and the grid lines (178) are neutral greys, and every
# pixel of a frame is one of these three kinds. So a mask on the blue and
# red channels picks out exactly the models: the pixels that are neither
# background nor grid.
e2e_model_pixels() { e2e_blue_free_pixels "$1" R 55% "${2:-}"; }

e2e_blue_free_pixels() {
    local png channel=$2 threshold=$3 region=${4:-}
    png=$(headless_png "$1")
    local crop=()
    [[ -z $region ]] || crop=(-crop "$region" +repage)
    convert "$png" "${crop[@]}" \
        \( -clone 0 -channel B -separate +channel -negate -threshold 85% \) \
        \( -clone 0 -channel "$channel" -separate +channel -threshold "$threshold" \) \
        -delete 0 -compose multiply -composite -format '%[fx:round(mean*w*h)]' info:
}

e2e_check_window_identity() {
    local entry=$1 startup_class props class pid
    startup_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    [[ -n $startup_class ]] || e2e_fail "$entry has no StartupWMClass"
    props=$(xprop -id "$HEADLESS_WINDOW" WM_CLASS _NET_WM_PID) ||
        e2e_fail "xprop could not read the window's properties"
    headless_log "$props"
    class=$(sed -n 's/^WM_CLASS(STRING) = //p' <<<"$props")
    [[ $class == "\"plovin\", \"$startup_class\"" ]] ||
        e2e_fail "WM_CLASS should be \"plovin\", \"$startup_class\" (StartupWMClass of $entry): $props"
    pid=$(sed -n 's/^_NET_WM_PID(CARDINAL) = //p' <<<"$props")
    [[ $pid == "$HEADLESS_PID" ]] ||
        e2e_fail "_NET_WM_PID should be the program's process id $HEADLESS_PID: $props"
    e2e_pass "the window's WM_CLASS is $class, as the desktop entry's StartupWMClass; _NET_WM_PID $pid"
}

e2e_check_launcher_without_data() {
    local launcher=$1 data=$2
    local away="$data.away" out err status=0
    out=$(mktemp "${TMPDIR:-/tmp}/plovin-launcher-out.XXXXXX")
    err=$(mktemp "${TMPDIR:-/tmp}/plovin-launcher-err.XXXXXX")
    mv "$data" "$away"
    (cd / && exec env -u DISPLAY timeout 30 "$launcher" >"$out" 2>"$err") || status=$?
    mv "$away" "$data"
    local expected="plovin: the data directory $data is missing (it holds the models, Data/Models/)"
    local printed same=0 stdout_bytes
    printed=$(cat "$err")
    printf '%s\n' "$expected" | cmp -s - "$err" && same=1
    stdout_bytes=$(wc -c <"$out")
    rm -f "$out" "$err"
    ((status == 1)) || e2e_fail "without $data the launcher ended with status $status, not 1"
    ((same)) || e2e_fail "without $data the launcher printed on stderr: '$printed', not the one line: '$expected'"
    ((stdout_bytes == 0)) || e2e_fail "without $data the launcher printed on stdout"
    e2e_pass "without $data the launcher prints the one line naming it and ends with status 1"
}
