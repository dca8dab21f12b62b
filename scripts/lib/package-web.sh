#!/usr/bin/env bash
# Builds the program for the web with emscripten (Release) and zips its page,
# by the CMake workflow preset web-page (in build-web-page/, no tests), and
# copies the zip to dist/:
#
#   dist/plovin-<version>-web.zip
#       plovin-<version>-web/index.html, plovin.js (the program, its
#       WebAssembly and the three models in one script), the app's
#       manifest.webmanifest, icon-192.png, icon-256.png and
#       service-worker.js (used when the page is served), LICENSE.txt
#
#   scripts/lib/package-web.sh
#
# Says on standard error how to open the page, then prints the path of the
# zip on the last line of standard output.
#
# PLOVIN_DIST_DIR     where the zip goes (default: dist/ in the repository)
set -euo pipefail

# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
root=$PLOVIN_ROOT
build=$root/build-web-page
dist=${PLOVIN_DIST_DIR:-$root/dist}

plovin_require cmake make "${PLOVIN_WEB_PACKAGES[@]}"

echo "package-web: building the page and its zip in $build (CMake preset web-page)" >&2
(cd "$root" && cmake --workflow --preset web-page) >&2

zips=("$build"/plovin-*-web.zip)
if ((${#zips[@]} != 1)) || [[ ! -f ${zips[0]} ]]; then
    echo "package-web: no single plovin-*-web.zip in $build" >&2
    exit 1
fi
mkdir -p "$dist"
zip=$dist/$(basename "${zips[0]}")
cp "${zips[0]}" "$zip"
folder=$(basename "$zip" .zip)
cat >&2 <<EOF
package-web: to open the page, unzip the zip and open index.html in a browser with WebGL
  (proven in Chromium and Firefox): a double-click, or from the command line
    cd $dist && unzip -o $(basename "$zip") && xdg-open $folder/index.html
  Served over HTTP by any static web server it also installs as an app and works
  offline, for instance:
    python3 -m http.server 8000 --bind 127.0.0.1 --directory $dist/$folder
  and open http://127.0.0.1:8000/ (scripts/run web builds and serves it in one step).
EOF
echo "$zip"
