#!/usr/bin/env bash
# Builds freeglut for 64-bit Windows, as a static library, from Debian's
# `freeglut` source package, and installs it into a cache in the build
# directory; prints the install prefix (for CMAKE_PREFIX_PATH). A cache that
# is complete is used as it is, with no network.
#
#   scripts/lib/freeglut-windows.sh <build dir>
#
# The source comes through apt-get source, which checks the files against
# the checksums in Debian's signed index. apt is given a deb-src entry and
# lists directory of its own in the cache (the system's apt configuration
# and state stay as they are). The library is cross-built with the
# project's MinGW-w64 toolchain file.
#
#   <build dir>/freeglut/source/   the source package (with freeglut's COPYING)
#   <build dir>/freeglut/install/  include/GL, lib/libfreeglut_static.a,
#                                  freeglut's CMake package (FreeGLUT::freeglut_static)
#                                  and its licence, share/doc/freeglut/COPYING
#
# PLOVIN_DEBIAN_MIRROR  the Debian archive (default http://deb.debian.org/debian)
# PLOVIN_DEBIAN_SUITE   the release whose source is used (default: this
#                       system's, from /etc/os-release)
set -euo pipefail

# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

build=${1:?usage: $0 <build dir>}
mkdir -p "$build"
build=$(cd "$build" && pwd)
cache=$build/freeglut
installed=$cache/install
config=$installed/lib/cmake/FreeGLUT/FreeGLUTConfig.cmake
stamp=$cache/complete

if [[ -f $stamp && -f $config && -f $installed/share/doc/freeglut/COPYING ]]; then
    echo "$installed"
    exit 0
fi

log() { printf 'freeglut-windows: %s\n' "$*" >&2; }

plovin_require "${PLOVIN_WINDOWS_PACKAGES[@]}"

rm -rf "$cache"
mkdir -p "$cache/apt/lists/partial" "$cache/apt/archives/partial" "$cache/apt/sources.list.d" \
    "$cache/source"

suite=${PLOVIN_DEBIAN_SUITE:-$(. /etc/os-release && echo "${VERSION_CODENAME:?}")}
mirror=${PLOVIN_DEBIAN_MIRROR:-http://deb.debian.org/debian}
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
echo "deb-src [signed-by=$keyring] $mirror $suite main" >"$cache/apt/sources.list"

# Everything apt reads or writes for this lives under $cache/apt; the
# package caches (binary packages only) are not needed. Running as root,
# apt would hand the download to its own unprivileged user, which cannot
# write here; the caller's user downloads instead.
apt_options=(
    -o "Dir::Etc::SourceList=$cache/apt/sources.list"
    -o "Dir::Etc::SourceParts=$cache/apt/sources.list.d"
    -o "Dir::State::Lists=$cache/apt/lists"
    -o "Dir::Cache=$cache/apt"
    -o "Dir::Cache::pkgcache="
    -o "Dir::Cache::srcpkgcache="
    -o "APT::Sandbox::User=$(id -un)"
    -q
)
log "fetching Debian's freeglut source package ($suite)"
apt-get "${apt_options[@]}" update >&2
(cd "$cache/source" && apt-get "${apt_options[@]}" source freeglut >&2)
source_dir=$(find "$cache/source" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n1)
[[ -n $source_dir && -f $source_dir/CMakeLists.txt ]] ||
    {
        log "no freeglut source tree in $cache/source"
        exit 1
    }
ln -sfn "$(basename "$source_dir")" "$cache/source/freeglut"

# Static library only, no demos; the Wine prefix is the build's own (the
# toolchain file prepares it when the project is configured).
log "building freeglut for Windows (static)"
cmake -S "$source_dir" -B "$cache/build" \
    -DCMAKE_TOOLCHAIN_FILE="$PLOVIN_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DPLOVIN_WINE_PREFIX="$build/wineprefix" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$installed" \
    -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
    -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_PRINT_ERRORS=ON -DFREEGLUT_PRINT_WARNINGS=ON >&2
cmake --build "$cache/build" -j "$(plovin_jobs)" >&2
cmake --install "$cache/build" >&2
# freeglut's licence goes with every program linked against it.
install -D -m 644 "$source_dir/COPYING" "$installed/share/doc/freeglut/COPYING"
[[ -f $config ]] || {
    log "freeglut's CMake package is missing from $installed"
    exit 1
}
touch "$stamp"
echo "$installed"
