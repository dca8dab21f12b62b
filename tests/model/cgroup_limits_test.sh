#!/usr/bin/env bash
# The program in real memory cgroups (a container's limit), on a private
# Xvfb: it is started inside a fresh group of the memory controller, with
#   1. a limit of 128 MiB on the group and the shipped models, then with one
#      whose arrays (12 MiB) fit beside the window's reserve in the first
#      model's place: every model loads, and the window draws;
#   2. a limit of 128 MiB on the group and a first model whose arrays
#      (160 MiB) do not fit: it is refused with "Not enough memory", the
#      other models load, and the window draws;
#   3. the same model with the limit on the group's parent only.
# Each time the program must still be drawing a few seconds after its first
# frame, and the kernel's out-of-memory killer must not have struck in the
# group (oom_kill in memory.oom_control, or memory.events). Mesa's shader
# cache is off, so that the driver compiles its shaders as on a first start.
#
# Needs root, a build without sanitizers, and a memory controller this
# process can make groups in:
# version 1 (/sys/fs/cgroup/memory) or version 2 with the memory controller
# enabled for child groups (/sys/fs/cgroup, or /sys/fs/cgroup/unified on a
# hybrid system). Exits 77 (skipped) with the reason otherwise.
#   cgroup_limits_test.sh <path to plovin> <model names...>
# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

(($# == 4)) || {
    echo "usage: $0 <path to plovin> <three model names>" >&2
    exit 2
}
plovin=$1
shift
models=("$@")
shipped=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../Data/Models" && pwd)
mib=$((1024 * 1024))
limit=$((128 * mib))

skip() {
    echo "SKIP: $*"
    exit 77
}

[[ $(id -u) == 0 ]] || skip "making memory cgroups needs root"
# A sanitizer's shadow memory and quarantine take far more than the program
# does: its needs are measured, and limited here, without one.
if grep -qE '__(asan|tsan|msan)_init' < <(readelf -Ws "$plovin" 2>/dev/null); then
    skip "a sanitizer build: its memory use is not the program's"
fi

# The memory controller's hierarchy this process can make groups in:
# version 1, or version 2 with memory among the controllers its groups get.
version=""
for mount in /sys/fs/cgroup/memory /sys/fs/cgroup /sys/fs/cgroup/unified; do
    if [[ -f $mount/memory.limit_in_bytes ]]; then
        version=1
    elif [[ -f $mount/cgroup.subtree_control ]] &&
        grep -qw memory "$mount/cgroup.subtree_control" 2>/dev/null; then
        version=2
    else
        continue
    fi
    hierarchy=$mount
    break
done
[[ -n $version ]] || skip "no memory cgroup controller to make groups in" \
    "(version 1 not mounted, version 2 without the memory controller for child groups)"
if [[ $version == 1 && -f $hierarchy/memory.use_hierarchy &&
    $(cat "$hierarchy/memory.use_hierarchy") != 1 ]]; then
    skip "version 1 without use_hierarchy: a parent's limit does not hold its children"
fi

e2e_init "$plovin"
export LIBGL_ALWAYS_SOFTWARE=1 MESA_SHADER_CACHE_DISABLE=true

top=$(mktemp -d -u "$hierarchy/plovin-test.XXXXXX")
mkdir "$top" 2>/dev/null || skip "cannot make a group in $hierarchy (read-only, or not delegated)"
# The groups are removed, children first, once the program is stopped: at
# the end, or by a watchdog should this script be killed outright.
remove_groups() {
    find "$top" -depth -type d -exec rmdir {} + 2>/dev/null || true
}
trap 'headless_cleanup; remove_groups' EXIT
# shellcheck disable=SC2016 # expanded by the inner shell
headless_watch bash -c 'sleep 2; find "$1" -depth -type d -exec rmdir {} +' remove-groups "$top"

# A child group of $1 named $2, with the memory controller for its own
# children on version 2.
make_group() {
    local group=$1/$2
    mkdir "$group"
    if [[ $version == 2 ]]; then
        echo +memory >"$1/cgroup.subtree_control"
    fi
    echo "$group"
}

set_limit() {
    if [[ $version == 1 ]]; then
        echo "$2" >"$1/memory.limit_in_bytes"
    else
        echo "$2" >"$1/memory.max"
    fi
}

oom_kills() {
    if [[ $version == 1 ]]; then
        awk '$1 == "oom_kill" { print $2 }' "$1/memory.oom_control"
    else
        awk '$1 == "oom_kill" { print $2 }' "$1/memory.events"
    fi
}

peak_use() {
    if [[ $version == 1 ]]; then
        echo $(($(cat "$1/memory.max_usage_in_bytes") / mib))
    elif [[ -f $1/memory.peak ]]; then
        echo $(($(cat "$1/memory.peak") / mib))
    else
        echo "?"
    fi
}

# The models: the shipped ones, and two first models of one vertex, one
# normal and n faces of one degenerate triangle (48 bytes of arrays each).
work=$HEADLESS_TMP/work
mkdir -p "$work/Data/Models" "$HEADLESS_TMP/models"
cp "$shipped"/*.obj "$work/Data/Models/"
first_model() {
    local file=$1 faces=$2
    {
        printf 'v 0 0 0\nvn 0 0 1\n'
        head -n "$faces" < <(yes 'f 1//1 1//1 1//1')
    } >"$file"
}
fitting_faces=$((12 * mib / 48))
too_large_faces=$((160 * mib / 48))
first_model "$HEADLESS_TMP/models/fitting.obj" "$fitting_faces"
first_model "$HEADLESS_TMP/models/too-large.obj" "$too_large_faces"

# shellcheck disable=SC2119 # the default screen
headless_start_xvfb

# run_in_group <group> <first model file> <what>: the program in the group,
# with that first model; fails unless it draws its first frame and still
# draws two seconds later with no out-of-memory kill in the group.
run_in_group() {
    local group=$1 model=$2 what=$3
    cp "$model" "$work/Data/Models/${models[0]}.obj"
    # The peak is the group's since this write (version 1).
    [[ $version != 1 ]] || echo 0 >"$group/memory.max_usage_in_bytes"
    # The launcher moves itself into the group, then becomes the program.
    # shellcheck disable=SC2016 # expanded by the inner shell
    HEADLESS_LAUNCHER=(bash -c 'echo $$ >"$1/cgroup.procs" && exec "${@:2}"' in-group "$group")
    HEADLESS_TIMEOUT=90 headless_start_plovin_in "$work"
    sleep 2
    headless_alive || e2e_fail "$what: the program ended after its first frame"
    [[ $(oom_kills "$group") == 0 ]] || e2e_fail "$what: the out-of-memory killer struck"
    headless_log "$what: peak use of the group $(peak_use "$group") MiB"
}

report_of() { sed -n "/^Data\/Models\/$1.obj\$/,/^Data\/Models\//p" "$HEADLESS_TMP/stdout.log"; }

# Fails unless the other two models loaded: their counts, and no failure.
expect_others_loaded() {
    local name
    for name in "${models[@]:1}"; do
        { [[ $(report_of "$name" | grep -c 'Vertexs') == 1 ]] &&
            ! report_of "$name" | grep -q '^\*\*\*'; } ||
            e2e_fail "$1: $name did not load: $(cat "$HEADLESS_TMP/stdout.log")"
    done
}

expect_refused() {
    { report_of "${models[0]}" | grep -qxF "1 Vertexs, 1 Normals, 0 TexCoord, $too_large_faces Faces " &&
        report_of "${models[0]}" | grep -qx '\*\*\* Not enough memory for the model !'; } ||
        e2e_fail "$1: ${models[0]} was not refused: $(cat "$HEADLESS_TMP/stdout.log")"
}

expect_all_loaded() {
    if grep -q '^\*\*\*' "$HEADLESS_TMP/stdout.log" ||
        [[ $(grep -c 'Vertexs' "$HEADLESS_TMP/stdout.log") != 3 ]]; then
        e2e_fail "$1: not every model loaded: $(cat "$HEADLESS_TMP/stdout.log")"
    fi
}

own=$(make_group "$top" own)
set_limit "$own" "$limit"
run_in_group "$own" "$shipped/${models[0]}.obj" "128 MiB on the group, the shipped models"
expect_all_loaded "128 MiB on the group, the shipped models"
e2e_pass "version $version, 128 MiB on the group: the shipped models load, the window draws," \
    "no out-of-memory kill"
headless_stop_plovin

run_in_group "$own" "$HEADLESS_TMP/models/fitting.obj" "128 MiB on the group, 12 MiB of arrays"
expect_all_loaded "128 MiB on the group, 12 MiB of arrays"
e2e_pass "version $version, 128 MiB on the group: every model loads (12 MiB of arrays" \
    "first), the window draws, no out-of-memory kill"
headless_stop_plovin

run_in_group "$own" "$HEADLESS_TMP/models/too-large.obj" "128 MiB on the group, 160 MiB of arrays"
expect_refused "128 MiB on the group"
expect_others_loaded "128 MiB on the group"
e2e_pass "version $version, 128 MiB on the group: 160 MiB of arrays refused, the others load," \
    "the window draws, no out-of-memory kill"
headless_stop_plovin

parent=$(make_group "$top" parent)
set_limit "$parent" "$limit"
child=$(make_group "$parent" child)
run_in_group "$child" "$HEADLESS_TMP/models/too-large.obj" "128 MiB on the parent only"
[[ $(oom_kills "$parent") == 0 ]] || e2e_fail "128 MiB on the parent: the out-of-memory killer struck"
expect_refused "128 MiB on the parent only"
expect_others_loaded "128 MiB on the parent only"
e2e_pass "version $version, 128 MiB on the parent only: 160 MiB of arrays refused, the others" \
    "load, the window draws, no out-of-memory kill"
headless_stop_plovin
