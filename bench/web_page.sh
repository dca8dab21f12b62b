#!/usr/bin/env bash
# Measures the web page: the zip's files and sizes (and gzipped), page start
# to first frame, and the frame period against an empty WebGL canvas of the
# same size, as a ratio from one run (bench/web_page.js, headless Chromium
# with SwiftShader).
#
#   bench/web_page.sh [zip (default: made by scripts/package web)] [loads]
#                     [rounds] [seconds]
#
# puppeteer-core is installed at the versions of tests/web/package-lock.json
# into build-web/bench-node. Installs what is missing.
set -euo pipefail

# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
root=$PLOVIN_ROOT
# shellcheck source=tests/web/node_modules.sh
source "$root/tests/web/node_modules.sh"
plovin_require cmake make "${PLOVIN_WEB_PACKAGES[@]}" "${PLOVIN_BROWSER_PACKAGES[@]}"

zip=${1:-}
[[ -n $zip ]] || zip=$("$root/scripts/package" web | tail -n1)
zip=$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")

work=$(mktemp -d "${TMPDIR:-/tmp}/plovin-web-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
(cd "$work" && cmake -E tar xf "$zip")
folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)

echo "$(basename "$zip"): $(stat -c %s "$zip") bytes; gzip -9 of each file:"
while IFS= read -r file; do
    printf '  %-16s %8d bytes, %7d gzipped\n' "${file#"$folder"/}" "$(stat -c %s "$file")" \
        "$(gzip -9c "$file" | wc -c)"
done < <(find "$folder" -type f | sort)

modules=$root/build-web/bench-node
web_node_modules "$modules"
NODE_PATH=$modules/node_modules node "$root/bench/web_page.js" "$folder" "${@:2}"
