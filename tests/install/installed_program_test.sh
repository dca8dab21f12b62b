#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix puts the
# binary in <prefix>/<bindir> and the shipped model files, unchanged, in
# <prefix>/<datadir>/plovin/Data/Models. Run from <prefix>/<datadir>/plovin
# with no display, the installed binary loads and reports the models in the
# given order, then GLUT fails to open a display and ends the run non-zero.
# Usage: installed_program_test.sh <cmake> <build dir> <bindir> <datadir> <model name>...
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# Bounds a hang, should the program somehow find a display after all.
readonly run_timeout=60

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

if (($# < 5)); then
    echo "usage: $0 <cmake> <build dir> <bindir> <datadir> <model name>..." >&2
    exit 2
fi
cmake=$1 build=$2 bindir=$3 datadir=$4
shift 4
models=("$@")
shipped_models=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../Data/Models" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/plovin-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install $build failed"
fi

program=$prefix/$bindir/plovin
share=$prefix/$datadir/plovin
[[ -f $program && -x $program ]] || fail "no executable program at $program"
for model in "${models[@]}"; do
    cmp "$shipped_models/$model.obj" "$share/Data/Models/$model.obj" ||
        fail "$model.obj is not installed as shipped in $share/Data/Models"
done

# Each model's report: its path, the open result, and the counts of the
# statements in its installed file.
for model in "${models[@]}"; do
    e2e_expected_report "$share/Data/Models" "$model"
done >"$work/expected.log"

status=0
(cd "$share" && exec env -u DISPLAY timeout "$run_timeout" "$program") \
    >"$work/stdout.log" 2>"$work/stderr.log" || status=$?
if ((status == 0 || status == 124)); then
    cat "$work/stderr.log" >&2
    fail "without a display the installed program ended with status $status"
fi
if ! diff "$work/expected.log" "$work/stdout.log" >&2; then
    cat "$work/stderr.log" >&2
    fail "the installed program's reports differ from the expected ones (- expected, + printed)"
fi
echo "PASS: installed into a temporary prefix; ${models[*]} reported in order from $datadir/plovin, exit $status without a display"
