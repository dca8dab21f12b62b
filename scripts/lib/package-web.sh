#!/usr/bin/env bash
# Builds the program for the web with emscripten (Release) and zips its page,
# by the CMake workflow preset web-page (in build-web-page/, no tests), and
# copies the zip to dist/:
#
#   dist/plovin-<version>-web.zip
#       plovin-<version>-web/index.html, plovin.js (the program, its
#       WebAssembly and the three models in one script), LICENSE.txt
#
#   scripts/lib/package-web.sh
#
# Prints the path of the zip.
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
cp "${zips[0]}" "$dist/"
echo "$dist/$(basename "${zips[0]}")"
