#!/usr/bin/env bash
# Builds the program for 64-bit Windows (cross-compiled with MinGW-w64,
# Release, linked statically against freeglut and the C and C++ runtimes) and
# writes the zip for Windows users with CPack:
#
#   dist/plovin-<version>-win64.zip
#       plovin-<version>-win64/plovin.exe, Data/Models/*.obj, README.txt,
#       LICENSE.txt, freeglut-COPYING.txt
#
#   scripts/lib/package-windows.sh
#
# Prints the path of the zip. The program is built in build-windows/, with
# freeglut from Debian's source package, and the zip made, by the CMake
# workflow preset windows-zip (the build of the preset windows, which
# scripts/test-platform
# windows tests; only the program is built).
#
# PLOVIN_DIST_DIR     where the zip goes (default: dist/ in the repository)
set -euo pipefail

# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"
root=$PLOVIN_ROOT
build=$root/build-windows
dist=${PLOVIN_DIST_DIR:-$root/dist}

plovin_require "${PLOVIN_WINDOWS_PACKAGES[@]}"

# CPack works in a folder of the build directory (the package preset's);
# only the zip goes to dist.
rm -rf "$build/cpack"
(cd "$root" && cmake --workflow --preset windows-zip >&2)
zip=$(find "$build/cpack" -maxdepth 1 -name 'plovin-*-win64.zip' | head -n1)
[[ -n $zip ]] || {
    echo "package-windows: CPack wrote no plovin-*-win64.zip" >&2
    exit 1
}
mkdir -p "$dist"
mv -f "$zip" "$dist/"
echo "$dist/$(basename "$zip")"
