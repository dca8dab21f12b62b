#!/usr/bin/env bash
# A model that loads leaves room to show it, and one refused leaves the
# window its room. Under an address-space limit (ulimit -v) a little above
# the address space in use at the load plus the first model's arrays plus a
# margin, the program must always open its window and draw:
#   - margin 768 MiB, what the memory check keeps free for the window: the
#     model fits, loads, and the window still opens and draws (every limit
#     576 MiB or more above the load drew under Mesa's software renderer,
#     see bench/window_reserve.sh);
#   - margin 736 MiB: the model must be refused, and the window, with the
#     arrays' room left unused, opens and draws. A memory check that kept
#     less free would load the model here.
# Mesa's shader cache is off, so that each run compiles its shaders as a
# first start does. The figures are fixed here, not taken from the
# program's constant, so that what is tested is the reserve's value.
# Usage: window_reserve_test.sh <path to plovin> <model names...>
# shellcheck source=SCRIPTDIR/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
e2e_init "$1"
shift
(($# == 3)) || e2e_fail "give the three model names"
first=$1
mib=1024 # KiB
# Room for what the loader allocates between the moment the address space is
# read and the memory check (its file's buffer and its block).
slack=$((4 * mib))

work=$HEADLESS_TMP/work
models=$work/Data/Models
mkdir -p "$models"
# The first model: 64 MiB of arrays; all faces are one degenerate triangle.
faces=$((64 * 1024 * 1024 / 48))
{
    printf 'v 0 0 0\nvn 0 0 1\n'
    head -n "$faces" < <(yes 'f 1//1 1//1 1//1')
} >"$models/$first.obj"
arrays=$(((faces * 48 + 12 + 12) / 1024 + 1)) # KiB
for name in "$2" "$3"; do
    printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n' >"$models/$name.obj"
done

# The address space in use when the first model opens, in KiB: the program
# waits on a named pipe in its place while /proc is read.
# shellcheck disable=SC2119 # the default screen
headless_start_xvfb
export LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true
mv "$models/$first.obj" "$HEADLESS_TMP/first.obj"
mkfifo "$models/$first.obj"
(cd "$work" && exec "$HEADLESS_PLOVIN" >"$HEADLESS_TMP/at-load.log" 2>&1) &
pid=$!
headless_watch kill "$pid"
# The path is printed just before the open, which waits for a writer.
headless_wait_for "the first model's path" grep -q "$first" "$HEADLESS_TMP/at-load.log"
sleep 0.5
at_load=$(awk '/^VmSize:/ { print $2 }' "/proc/$pid/status")
: >"$models/$first.obj" # lets the open finish, with no statements
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
rm "$models/$first.obj"
mv "$HEADLESS_TMP/first.obj" "$models/$first.obj"
[[ -n $at_load ]] || e2e_fail "the program never waited on the named pipe"
if ((at_load > 64 * 1024 * mib)); then
    echo "SKIP: $((at_load / mib)) MiB of address space at the load (a sanitizer build?)"
    exit 77
fi
headless_log "address space at the load: $((at_load / mib)) MiB, arrays: $((arrays / mib)) MiB"

# Runs the program under a limit of the load's address space, the arrays and
# $1 MiB; fails the test unless its window opens and shows a frame.
expect_window_under_margin() {
    local margin=$1
    local limit=$((at_load + slack + arrays + margin * mib))
    # shellcheck disable=SC2016 # expanded by the inner shell
    HEADLESS_LAUNCHER=(bash -c 'ulimit -v "$1" && exec "${@:2}"' limited "$limit")
    HEADLESS_TIMEOUT=60 headless_start_plovin_in "$work"
    headless_alive || e2e_fail "margin $margin MiB: the program ended after its first frame"
}

expect_window_under_margin 768
counts="1 Vertexs, 1 Normals, 0 TexCoord, $faces Faces "
grep -qxF "$counts" "$HEADLESS_TMP/stdout.log" ||
    e2e_fail "margin 768 MiB: $first did not load: $(head -n 4 "$HEADLESS_TMP/stdout.log")"
if grep -q '^\*\*\*' "$HEADLESS_TMP/stdout.log"; then
    e2e_fail "margin 768 MiB: a model failed: $(grep '^\*\*\*' "$HEADLESS_TMP/stdout.log")"
fi
e2e_pass "arrays plus 768 MiB: $first loads, and the window opens and draws"
headless_stop_plovin

expect_window_under_margin 736
if ! grep -qx '\*\*\* Not enough memory for the model !' "$HEADLESS_TMP/stdout.log"; then
    e2e_fail "margin 736 MiB: $first was not refused: $(head -n 4 "$HEADLESS_TMP/stdout.log")"
fi
e2e_pass "arrays plus 736 MiB: $first is refused, and the window opens and draws"
headless_stop_plovin
