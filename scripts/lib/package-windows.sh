#!/usr/bin/env bash
# Builds the program for 64-bit Windows (cross-compiled with MinGW-w64,
# Release, linked statically against freeglut and the C and C++ runtimes) and
# writes the zip for Windows users with CPack:
#
#   dist/plovin-<version>-win64.zip
#       plovin-<version>-win64/plovin.exe, Data/Models/*.obj, README.txt,
#       LICENSE.txt, freeglut-COPYING.txt
#
#   scripts/lib/package-windows.sh [build dir (default: build-windows, or
#                                   $PLOVIN_WINDOWS_BUILD_DIR)]
#
# Prints the path of the zip. freeglut comes from Debian's source package,
# built once into the build directory (scripts/lib/freeglut-windows.sh). A
# build directory configured before (by scripts/test-windows) keeps its
# tests; a new one is configured without them.
#
# PLOVIN_DIST_DIR     where the zip goes (default: dist/ in the repository)
# PLOVIN_CMAKE_ARGS   extra configure arguments, e.g. -DPLOVIN_WERROR=ON
set -euo pipefail

# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
root=$PLOVIN_ROOT
build=${1:-${PLOVIN_WINDOWS_BUILD_DIR:-$root/build-windows}}
dist=${PLOVIN_DIST_DIR:-$root/dist}

plovin_require "${PLOVIN_WINDOWS_PACKAGES[@]}"
read -r -a extra_cmake <<<"${PLOVIN_CMAKE_ARGS:-}"

freeglut=$("$root/scripts/lib/freeglut-windows.sh" "$build")
build=$(cd "$build" && pwd)

tests=()
[[ -f $build/CMakeCache.txt ]] || tests=(-DPLOVIN_BUILD_TESTS=OFF)
cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$freeglut" \
    -DPLOVIN_WINE_PREFIX="$build/wineprefix" "${tests[@]}" "${extra_cmake[@]}" >&2
cmake --build "$build" -j "$(plovin_jobs)" --target plovin >&2

# CPack works in a folder of the build directory; only the zip goes to dist.
rm -rf "$build/cpack"
(cd "$build" && cpack -G ZIP -B "$build/cpack" >&2)
zip=$(find "$build/cpack" -maxdepth 1 -name 'plovin-*-win64.zip' | head -n1)
[[ -n $zip ]] || {
    echo "package-windows: CPack wrote no plovin-*-win64.zip" >&2
    exit 1
}
mkdir -p "$dist"
mv -f "$zip" "$dist/"
echo "$dist/$(basename "$zip")"
