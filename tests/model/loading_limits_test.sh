#!/usr/bin/env bash
# The program's own code loads its models on one thread, within a small
# stack, and reports each step as it gets there. Runs the built program with
# no display, so that it loads the three models (one of them large) before
# main and then stops at glutInit:
#   - under strace -f, no thread or process is started (no clone);
#   - under strace, each model's lines are written at their moments: the
#     path before the open, "file opened" after the open and before the
#     first read, the counts after the counting pass's last read and before
#     the memory check (/proc/meminfo) and the return to the start;
#   - under ulimit -s 256, it still loads every model normally.
#   loading_limits_test.sh <path to plovin> <model name>...
#   (the scene's three model names, in loading order)
# Exits 77 (skipped) when strace is not installed.
set -euo pipefail

(($# == 4)) || {
    echo "usage: $0 <path to plovin> <three model names>" >&2
    exit 2
}
plovin=$(realpath "$1")
shift
models=("$@")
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
}' >"Data/Models/${models[0]}.obj"
printf 'v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1//1 2//1 3//1\n' >"Data/Models/${models[1]}.obj"
printf 'v 0 0 0\nvn 0 0 1\n' >"Data/Models/${models[2]}.obj"

expected="Data/Models/${models[0]}.obj
file opened
300000 Vertexs, 300000 Normals, 0 TexCoord, 600000 Faces 
Data/Models/${models[1]}.obj
file opened
3 Vertexs, 1 Normals, 0 TexCoord, 1 Faces 
Data/Models/${models[2]}.obj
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

# The system calls of the loads, in order, and the writes of the report.
reports=$(env -u DISPLAY strace -qq -e trace=openat,read,write,lseek,close -e signal=none \
    -s 100 -o "$work/calls" "$plovin" 2>/dev/null || true)
check_reports "under strace, with the calls traced" "$reports"
moments_failed=0
for model in "${models[@]}"; do
    # Line numbers in the trace of each moment of this model's load; the
    # first of each after the model's open, where that matters.
    if ! order=$(awk -v path="Data/Models/$model.obj" '
        function quoted(text) { return "\"" text }
        index($0, "write(1, " quoted(path "\\n")) == 1 && !P { P = NR }
        index($0, "openat(AT_FDCWD, " quoted(path "\"")) == 1 && !O {
            O = NR; fd = $NF
        }
        O && !F && index($0, "write(1, " quoted("file opened\\n")) == 1 { F = NR }
        O && !X && fd != "" && index($0, "read(" fd ",") == 1 {
            if (!R) R = NR
            if (S) { R2 = NR } else { last = NR }
        }
        O && !C && $0 ~ /^write\(1, "[0-9]+ Vertexs, / { C = NR }
        O && !M && index($0, "openat(AT_FDCWD, \"/proc/meminfo\"") == 1 { M = NR }
        O && !S && fd != "" && index($0, "lseek(" fd ", 0, SEEK_SET)") == 1 { S = NR }
        O && !X && fd != "" && index($0, "close(" fd ")") == 1 { X = NR }
        END {
            printf "path %d, open %d, file opened %d, first read %d, last read of the count %d, counts %d, meminfo %d, rewind %d, a read of the fill %d, close %d\n", P, O, F, R, last, C, M, S, R2, X
            exit !(P && P < O && O < F && F < R && R <= last && last < C && C < M && M < S && S < R2 && R2 < X)
        }' "$work/calls"); then
        moments_failed=1
    fi
    echo "$model: $order"
done
if ((moments_failed)); then
    echo "FAIL: report lines out of their moments (trace lines above)"
    failures=$((failures + 1))
else
    echo "ok: each report line written at its moment"
    grep -E "${models[0]}|file opened|Vertexs|meminfo|SEEK_SET" "$work/calls" | head -n 8
fi

reports=$({ ulimit -s 256 && env -u DISPLAY "$plovin" 2>/dev/null; } || true)
check_reports "with a 256 KiB stack" "$reports"

echo "$((5 - failures)) passed, $failures failed"
((failures == 0))
