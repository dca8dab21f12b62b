#!/usr/bin/env bash
# The program's own code loads its models on one thread, and within a small
# stack. Runs the built program with no display, so that it loads the three
# models (one of them large) before main and then stops at glutInit:
#   - under strace -f, no thread or process is started (no clone);
#   - under ulimit -s 256, it still loads every model normally.
#   loading_limits_test.sh <path to plovin>
# Exits 77 (skipped) when strace is not installed.
set -euo pipefail

plovin=$(realpath "$1")
command -v strace >/dev/null 2>&1 || {
    echo "SKIP: strace is not installed"
    exit 77
}

work=$(mktemp -d "${TMPDIR:-/tmp}/plovin-limits.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/Data/Models"
cd "$work"

# Large enough to span many read blocks: 300k vertices, 300k normals and
# 600k faces, about 20 MB.
awk 'BEGIN {
    for (i = 0; i < 300000; i++) {
        printf "v %d.25 %d.5 -%d.75\nvn 0.000000 0.800000 0.600000\n", i, i % 1000, i % 77
    }
    for (i = 1; i <= 600000; i++) {
        printf "f %d//%d %d//%d %d//%d\n", i % 300000 + 1, i % 300000 + 1, (i + 1) % 300000 + 1, 1, (i + 2) % 300000 + 1, 2
    }
}' >Data/Models/HR_spin.obj
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n' >Data/Models/HR_sphere.obj
printf 'v 0 0 0\nvn 0 0 1\n' >Data/Models/HR_torus.obj

expected="Data/Models/HR_spin.obj
file opened
300000 Vertexs, 300000 Normals, 0 TexCoord, 600000 Faces 
Data/Models/HR_sphere.obj
file opened
3 Vertexs, 1 Normals, 0 TexCoord, 1 Faces 
Data/Models/HR_torus.obj
file opened
1 Vertexs, 1 Normals, 0 TexCoord, 0 Faces "

failures=0
check_reports() {
    local what=$1 got=$2
    if [[ $got == "$expected" ]]; then
        echo "ok: $what: the three reports"
    else
        echo "FAIL: $what: reports differ"
        diff <(echo "$expected") <(echo "$got") || true
        failures=$((failures + 1))
    fi
}

# No display: glutInit ends the process right after loading, with an error.
# In a sanitizer build the leak check at exit runs a thread of its own (and
# cannot work under strace), so it is left out here.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
reports=$(env -u DISPLAY strace -f -qq -e trace=clone,clone3,fork,vfork -o "$work/trace" \
    "$plovin" 2>/dev/null || true)
check_reports "under strace" "$reports"
if grep -qE 'clone|fork' "$work/trace"; then
    echo "FAIL: the program started threads or processes while loading:"
    cat "$work/trace"
    failures=$((failures + 1))
else
    echo "ok: no thread or process started (strace -f saw no clone)"
fi

reports=$(ulimit -s 256 && env -u DISPLAY "$plovin" 2>/dev/null || true)
check_reports "with a 256 KiB stack" "$reports"

echo "$((3 - failures)) passed, $failures failed"
((failures == 0))
