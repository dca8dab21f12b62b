#!/usr/bin/env bash
# The web zip end to end: unzipped, it holds one folder with the page, its
# script, the app's manifest, icons and service worker, and the licence; the
# Linux program's frames and output are made on a private Xvfb
# (linux_frames.sh); then page_test.js drives the page in headless Chromium
# from file:// and from static servers on 127.0.0.1 and holds it to them.
# puppeteer-core, at the pinned versions of package-lock.json, is the one
# the scripts install into tests/web/node_modules (scripts/lib.sh,
# plovin_require_browser_driver): the test fetches nothing, and no browser
# is downloaded (the system's Chromium and Firefox are used). Firefox, when
# installed, runs the same checks in a window on a private Xvfb (but those
# it cannot take part in: touch, and the DevTools protocol's installability
# report).
#
# Usage: web_page_test.sh <zip> <Linux plovin> <work dir>
# HEADLESS_KEEP=1 keeps the Linux frames; the web frames and the report stay
# in <work dir>/frames.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=scripts/lib.sh
source "$here/../../scripts/lib.sh"
# shellcheck source=tests/web/node_modules.sh
source "$here/node_modules.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
(($# == 3)) || fail "usage: $0 <zip> <Linux plovin> <work dir>"
zip=$1 linux_plovin=$2 work=$3
[[ -f $zip ]] || fail "no zip at $zip"
plovin_check_tools node chromium || fail "tools missing for the test"

rm -rf "$work/unzipped" "$work/linux" "$work/frames" "$work/cases"
mkdir -p "$work/unzipped"
work=$(cd "$work" && pwd)

# The zip: one folder named like it, holding exactly these files.
(cd "$work/unzipped" && cmake -E tar xf "$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")")
mapfile -t folders < <(find "$work/unzipped" -mindepth 1 -maxdepth 1)
if ((${#folders[@]} != 1)) || [[ ! -d ${folders[0]} ]]; then
    fail "the zip should hold one folder, not: ${folders[*]##*/}"
fi
folder=${folders[0]}
[[ ${folder##*/} == "$(basename "$zip" .zip)" ]] || fail "the folder is named ${folder##*/}"
files=$(cd "$folder" && find . -type f | sed 's|^\./||' | sort | paste -sd' ')
expected="LICENSE.txt icon-192.png icon-256.png index.html manifest.webmanifest plovin.js service-worker.js"
[[ $files == "$expected" ]] || fail "the zip's folder holds: $files"
echo "ok: the zip holds ${folder##*/}/ with $files"

modules=$here
web_node_modules_current "$modules" ||
    fail "puppeteer-core is not in $modules/node_modules at the versions of its package-lock.json:" \
        "scripts/test-platform web installs it (or: cd $modules && npm ci)"

bash "$here/linux_frames.sh" "$linux_plovin" "$here/../../Data/Models" "$work/linux"

# The window's title, as the Linux program's build tree lists it.
title=$(<"$(dirname "$linux_plovin")/window-title.txt")
page_test=(node "$here/page_test.js" --page "$folder" --linux-frames "$work/linux"
    --expected-stdout "$work/linux/stdout.txt" --out "$work/frames" --title "$title"
    --work "$work/cases")
export NODE_PATH=$modules/node_modules PUPPETEER_SKIP_DOWNLOAD=1
echo "--- Chromium, headless (SwiftShader)"
"${page_test[@]}" --browser chromium

# Headless Firefox has no WebGL on Linux (the page shows its message); in a
# window on a virtual display it draws through Mesa, and is held to the same
# checks there. The display is larger than any window of the test, so that
# full screen scales the view up.
if command -v firefox-esr >/dev/null 2>&1; then
    echo "--- Firefox, in a window on a private Xvfb"
    xvfb-run --auto-servernum --server-args="-screen 0 1600x1200x24" \
        "${page_test[@]}" --browser firefox
else
    echo "skipped: Firefox (no firefox-esr here)"
fi
