#!/usr/bin/env bash
# Every shell file of the repository passes shellcheck at every severity,
# following the files it sources: the files git tracks (or, outside a git
# checkout, the repository's files but the build trees) that end in .sh or
# .sh.in or start with a #! line naming sh or bash.
#
# Usage: shellcheck_test.sh <repository root>
set -euo pipefail
(($# == 1)) || {
    echo "usage: $0 <repository root>" >&2
    exit 2
}
cd "$1"
# shellcheck source=scripts/lib.sh
source scripts/lib.sh
plovin_check_tools shellcheck || exit 1

repository_files() {
    if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git ls-files
    else
        find . \( -path './build*' -o -name node_modules -o -name .git \) -prune -o -type f -print |
            sed 's|^\./||'
    fi
}

shell_files=()
while IFS= read -r file; do
    [[ -f $file ]] || continue
    if [[ $file == *.sh || $file == *.sh.in ]] ||
        head -n1 "$file" | grep -qE '^#!.*[/ ](ba)?sh([[:space:]]|$)'; then
        shell_files+=("$file")
    fi
done < <(repository_files)
((${#shell_files[@]} > 0)) || {
    echo "FAIL: no shell files found in $PWD" >&2
    exit 1
}
# Sourced files are named from the repository root (source=scripts/lib.sh).
# Each file takes about a second, mostly for the files it sources, so they
# are checked a few at a time on every processor; xargs fails if any run
# fails, and each run prints its own findings.
printf '%s\0' "${shell_files[@]}" |
    xargs -0 -n 4 -P "$(getconf _NPROCESSORS_ONLN 2>/dev/null || echo 2)" \
        shellcheck --external-sources --severity=style
echo "ok: shellcheck passes all ${#shell_files[@]} shell files"
