#!/usr/bin/env bash
# Builds the program for the web with emscripten (Release), zips its page
# (the build's target plovin_web_zip) and copies the zip to dist/:
#
#   dist/plovin-<version>-web.zip
#       plovin-<version>-web/index.html, plovin.js (the program, its
#       WebAssembly and the three models in one script), LICENSE.txt
#
#   scripts/lib/package-web.sh [build dir (default: build-web, or
#                               $PLOVIN_WEB_BUILD_DIR)]
#
# Prints the path of the zip. A build directory configured before (by
# scripts/test-web) keeps its tests; a new one is configured without them.
#
# PLOVIN_DIST_DIR     where the zip goes (default: dist/ in the repository)
# PLOVIN_CMAKE_ARGS   extra configure arguments, e.g. -DPLOVIN_WERROR=ON
set -euo pipefail

# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
root=$PLOVIN_ROOT
build=${1:-${PLOVIN_WEB_BUILD_DIR:-$root/build-web}}
dist=${PLOVIN_DIST_DIR:-$root/dist}

plovin_require cmake make "${PLOVIN_WEB_PACKAGES[@]}"
read -r -a extra_cmake <<<"${PLOVIN_CMAKE_ARGS:-}"

mkdir -p "$build"
build=$(cd "$build" && pwd)
tests=()
[[ -f $build/CMakeCache.txt ]] || tests=(-DPLOVIN_BUILD_TESTS=OFF)
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/emscripten.cmake" \
    -DCMAKE_BUILD_TYPE=Release "${tests[@]}" "${extra_cmake[@]}" >&2
cmake --build "$build" -j "$(plovin_jobs)" --target plovin_web_zip >&2

zips=("$build"/plovin-*-web.zip)
if ((${#zips[@]} != 1)) || [[ ! -f ${zips[0]} ]]; then
    echo "package-web: no single plovin-*-web.zip in $build" >&2
    exit 1
fi
mkdir -p "$dist"
cp "${zips[0]}" "$dist/"
echo "$dist/$(basename "${zips[0]}")"
