#!/usr/bin/env bash
# Every path of the repository that the documents name is there: in each
# document, the targets of its relative links (from the document's folder)
# and, in its code spans and code blocks, every word that starts with one of
# the repository's top-level folders (from the repository root), a
# placeholder such as <name> or a * matching at least one file. Build trees
# (build*/), what git ignores (made by the tools: node_modules/), absolute
# paths and addresses are not the repository's and are not checked. Each path that is missing is named with its document and
# line; first the check is shown to find a missing one in a document made
# for the purpose.
#
# Usage: paths_test.sh <repository root>
set -euo pipefail
(($# == 1)) || {
    echo "usage: $0 <repository root>" >&2
    exit 2
}
root=$(cd "$1" && pwd)

# The documents checked, from the repository root.
documents() {
    (cd "$root" && printf '%s\n' README.md docs/*.md &&
        find web packaging -name 'README*' -type f | sort)
}

# The words of the document's code spans and code blocks, and its links,
# one a line as "<line number> <kind> <text>", kind being "link" or "word".
document_paths() {
    awk '
        /^[ \t]*```/ { fenced = !fenced; next }
        {
            line = $0
            if (fenced) { words(line); next }
            rest = line
            while (match(rest, /\]\([^)]*\)/)) {
                print NR, "link", substr(rest, RSTART + 2, RLENGTH - 3)
                rest = substr(rest, RSTART + RLENGTH)
            }
            rest = line
            while (match(rest, /`[^`]+`/)) {
                words(substr(rest, RSTART + 1, RLENGTH - 2))
                rest = substr(rest, RSTART + RLENGTH)
            }
        }
        function words(text,   count, parts, i) {
            gsub(/[()\[\],;"'"'"'=|]/, " ", text)
            count = split(text, parts, /[ \t]+/)
            for (i = 1; i <= count; i++)
                if (parts[i] ~ /\//) print NR, "word", parts[i]
        }' "$1"
}

# check_document <root> <document>: names each missing path; status 1 if any.
check_document() {
    local base=$1 document=$2 number kind text path status=0 top
    local -A tops=()
    for top in "$base"/* "$base"/.[!.]*; do
        [[ -d $top ]] || continue
        top=${top##*/}
        [[ $top == build* || $top == .git || $top == node_modules ]] || tops[$top]=1
    done
    while read -r number kind text; do
        case $kind in
        link)
            [[ $text =~ ^[a-z]+: || $text == \#* ]] && continue
            path=$(dirname "$document")/${text%%#*}
            ;;
        word)
            path=${text#./}
            path=${path%%[.:]}
            top=${path%%/*}
            [[ -n $top && -n ${tops[$top]:-} ]] || continue
            ;;
        esac
        # A placeholder <...> stands for any name.
        while [[ $path =~ ^(.*)\<[^\>]*\>(.*)$ ]]; do
            path="${BASH_REMATCH[1]}*${BASH_REMATCH[2]}"
        done
        # What git ignores is made by the tools (build trees, npm's packages).
        ! git -C "$base" check-ignore -q -- "$path" 2>/dev/null || continue
        checked=$((checked + 1))
        if [[ $path == *[*?]* ]]; then
            compgen -G "$base/$path" >/dev/null && continue
        elif [[ -e $base/$path ]]; then
            continue
        fi
        echo "FAIL: $document:$number names $text, which is not in the repository" >&2
        status=1
    done < <(document_paths "$base/$document")
    return "$status"
}

checked=0

# The check finds what is missing, and only that.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/docs" "$tmp/scripts"
touch "$tmp/scripts/run" "$tmp/docs/other.md"
cat >"$tmp/docs/made.md" <<'MADE'
Run `scripts/run`, not `scripts/gone`; see [other](other.md) and [lost](lost.md#top).
```sh
scripts/run web && scripts/absent
```
Not ours: `build-x/plovin`, `/usr/include`, `GL/gl.h`, [a site](https://example.org/x).
A placeholder `scripts/<name>` that matches, one that does not: `docs/<name>.txt`.
MADE
check_document "$tmp" docs/made.md 2>"$tmp/said" && {
    echo "FAIL: the check passed a document naming missing paths" >&2
    exit 1
}
expected="FAIL: docs/made.md:1 names lost.md#top, which is not in the repository
FAIL: docs/made.md:1 names scripts/gone, which is not in the repository
FAIL: docs/made.md:3 names scripts/absent, which is not in the repository
FAIL: docs/made.md:6 names docs/<name>.txt, which is not in the repository"
if [[ $(<"$tmp/said") != "$expected" ]]; then
    echo "FAIL: the check of a made document said:" >&2
    cat "$tmp/said" >&2
    echo "instead of:" >&2
    echo "$expected" >&2
    exit 1
fi
echo "ok: the check names the missing paths of a made document, and only those"

failed=0 count=0 checked=0
while read -r document; do
    check_document "$root" "$document" || failed=1
    count=$((count + 1))
done < <(documents)
((failed == 0)) || exit 1
echo "ok: the $checked repository paths named in the $count documents are there"
