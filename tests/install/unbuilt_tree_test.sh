#!/usr/bin/env bash
# Installing a tree in which a part is not built (as when only the program
# was built: cmake --build <dir> --target plovin) fails before it installs
# anything, and says in one line what to build. A built part, the
# compressed README, is moved aside for the install and put back after.
# Usage: unbuilt_tree_test.sh <cmake> <build dir>
set -euo pipefail

(($# == 2)) || {
    echo "usage: $0 <cmake> <build dir>" >&2
    exit 2
}
cmake=$1 build=$2
part=$build/packaging/linux/README.gz
[[ -f $part ]] || {
    echo "FAIL: $part is not built"
    exit 1
}
work=$(mktemp -d "${TMPDIR:-/tmp}/plovin-unbuilt-XXXXXX")
mv "$part" "$work/README.gz"
trap 'mv "$work/README.gz" "$part"; rm -rf "$work"' EXIT

status=0
"$cmake" --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 || status=$?
fail() {
    echo "FAIL: $*"
    cat "$work/install.log"
    exit 1
}
((status != 0)) || fail "the install of a tree without $part succeeded"
lines=$(grep -c "Not built yet: $part; build the tree first (cmake --build $build), then install\.$" \
    "$work/install.log" || true)
[[ $lines == 1 ]] || fail "no one line naming the missing part and what to build"
[[ ! -e $work/prefix ]] || fail "files were installed before the failure: $(find "$work/prefix" -type f)"
echo "ok: without $(basename "$part") the install stops before any file, saying what to build"
