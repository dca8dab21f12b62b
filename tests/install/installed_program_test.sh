#!/usr/bin/env bash
# The installed program: `cmake --install` into a temporary prefix puts the
# launcher in <prefix>/<bindir>, the program in <prefix>/<program> and the
# shipped model files, unchanged, in <prefix>/<datadir>/Data/Models. The
# launcher runs the program from the data directory, found from where the
# launcher lies, so with no display it loads and reports the models in the
# given order from any working directory, then GLUT fails to open a display
# and ends the run non-zero. That holds when the launcher is started by its
# path, and through a symbolic link elsewhere after the installed tree has
# been moved to another prefix. The launcher hands the program every
# argument as given (empty ones, spaces, glob characters, leading dashes),
# as a stand-in program in a copy of the tree records them. Without its data
# directory the launcher prints one line naming it and ends with status 1.
# Usage: installed_program_test.sh <cmake> <build dir> <bindir> <program> <datadir> <model name>...
#        (the directories and the program relative to the prefix)
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

# Bounds a hang, should the program somehow find a display after all.
readonly run_timeout=60

fail() { e2e_fail "$@"; }

if (($# < 6)); then
    echo "usage: $0 <cmake> <build dir> <bindir> <program> <datadir> <model name>..." >&2
    exit 2
fi
cmake=$1 build=$2 bindir=$3 program=$4 datadir=$5
shift 5
models=("$@")
shipped_models=$(cd "$(dirname "${BASH_SOURCE[0]}")/../../Data/Models" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/plovin-install-XXXXXX")
work=$(cd -P "$work" && pwd)
trap 'rm -rf "$work"' EXIT

if ! "$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    fail "cmake --install $build failed"
fi

for file in "$bindir/plovin" "$program"; do
    [[ -f $work/prefix/$file && -x $work/prefix/$file ]] ||
        fail "no executable $file in the prefix"
done
for model in "${models[@]}"; do
    cmp "$shipped_models/$model.obj" "$work/prefix/$datadir/Data/Models/$model.obj" ||
        fail "$model.obj is not installed as shipped in $datadir/Data/Models"
done

# Each model's report: its path, the open result, and the counts of the
# statements in its installed file.
for model in "${models[@]}"; do
    e2e_expected_report "$work/prefix/$datadir/Data/Models" "$model"
done >"$work/expected.log"

# run_launcher <launcher> <working dir> <what>: runs it with no display and
# checks the reports and the failing status.
run_launcher() {
    local launcher=$1 dir=$2 what=$3 status=0
    (cd "$dir" && exec env -u DISPLAY timeout "$run_timeout" "$launcher") \
        >"$work/stdout.log" 2>"$work/stderr.log" || status=$?
    if ((status == 0 || status == 124)); then
        cat "$work/stderr.log" >&2
        fail "$what: without a display the installed program ended with status $status"
    fi
    if ! diff "$work/expected.log" "$work/stdout.log" >&2; then
        cat "$work/stderr.log" >&2
        fail "$what: the reports differ from the expected ones (- expected, + printed)"
    fi
    e2e_pass "$what: ${models[*]} reported in order, exit $status without a display"
}

mkdir "$work/elsewhere" "$work/links"
run_launcher "$work/prefix/$bindir/plovin" "$work/elsewhere" "launcher by its path"

mv "$work/prefix" "$work/moved"
ln -s "$work/moved/$bindir/plovin" "$work/links/plovin"
run_launcher "$work/links/plovin" / "moved prefix, launcher through a link"

# A copy of the tree whose program writes its arguments, each ended by a NUL.
cp -a "$work/moved" "$work/stand-in"
cat >"$work/stand-in/$program" <<'STANDIN'
#!/bin/sh
printf '%s\0' "$@" >"$PLOVIN_ARGUMENTS_OUT"
STANDIN
arguments=(-display "" "two words" "*" "Data*" "" "--geometry=1x1" "-" "a'b\"c" " lead" "$work")
(cd "$work/elsewhere" && PLOVIN_ARGUMENTS_OUT=$work/arguments \
    "$work/stand-in/$bindir/plovin" "${arguments[@]}") ||
    fail "the launcher of the stand-in program failed"
if ! printf '%s\0' "${arguments[@]}" | cmp -s - "$work/arguments"; then
    fail "the launcher changed the arguments: $(tr '\0' '|' <"$work/arguments")"
fi
e2e_pass "the launcher hands the program every argument unchanged (${#arguments[@]} of them)"

e2e_check_launcher_without_data "$work/links/plovin" "$work/moved/$datadir"
echo "PASS: installed into a temporary prefix; the launcher runs the program from $datadir"
