#!/usr/bin/env bash
# The Linux program that a cross build's program is held to, built from the
# same sources by the preset run (a Release build of the program alone) in a
# build tree of its own, with the build machine's own compiler. Run again, it
# rebuilds only what changed.
#
# Usage: linux_program.sh <source dir> <build dir>
set -euo pipefail
(($# == 2)) || {
    echo "usage: $0 <source dir> <build dir>" >&2
    exit 2
}
source_dir=$1 build_dir=$2
# For the parallel jobs of this machine (CMAKE_BUILD_PARALLEL_LEVEL).
# shellcheck source=scripts/lib.sh
source "$source_dir/scripts/lib.sh"

# The cross build's compiler settings are not this build's.
unset CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS
echo "the Linux program: the preset run of $source_dir in $build_dir"
cmake -S "$source_dir" --preset run -B "$build_dir"
cmake --build "$build_dir" --target plovin
[[ -x $build_dir/plovin && -f $build_dir/window-title.txt && -f $build_dir/model-names.txt ]] || {
    echo "FAIL: the build left no program, window-title.txt or model-names.txt in $build_dir" >&2
    exit 1
}
echo "ok: $build_dir/plovin"
