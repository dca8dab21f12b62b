# shellcheck shell=bash disable=SC2034 # the package lists are read by the scripts that source this
# Shared by every script of the repository: where the repository is, which
# Debian package provides which tool, and installing the missing ones.
#
#   PLOVIN_ROOT                   the repository root
#   plovin_require <package...>   install what is missing (apt-get as root;
#                                 otherwise print the command and exit 1)
#   plovin_check_tools <tool...>  status 0 if all the commands are there;
#                                 otherwise name the packages that provide
#                                 the missing ones and return 1 (installs
#                                 nothing: for tests and helpers)
#   plovin_tool_package <tool>    the package that provides a command
#   plovin_jobs                   parallel build jobs for this machine
#
# Package groups:
#   PLOVIN_BUILD_PACKAGES  compiler, CMake, OpenGL/GLU/freeglut headers and Mesa
#   PLOVIN_X_PACKAGES      virtual display, X input and screenshots
#   PLOVIN_TEST_PACKAGES   GoogleTest, strace plus the X packages
#   PLOVIN_CLANG_PACKAGES  clang 14, the second compiler CI builds with
#   PLOVIN_FUZZ_PACKAGES   clang 14 with its libFuzzer and sanitizer runtimes
#   PLOVIN_CI_PACKAGES     clang-format 14 plus the clang packages
#   PLOVIN_WINDOWS_PACKAGES  MinGW-w64, Wine, the GoogleTest sources and
#                            dpkg-dev (unpacks freeglut's source package)
#   PLOVIN_DEB_PACKAGES    what the Debian package is built and checked with

PLOVIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PLOVIN_BUILD_PACKAGES=(cmake make g++ libgl1-mesa-dev libglu1-mesa-dev freeglut3-dev
    libglx-mesa0 libgl1-mesa-dri)
PLOVIN_X_PACKAGES=(xvfb xdotool x11-utils imagemagick)
PLOVIN_TEST_PACKAGES=(libgtest-dev strace "${PLOVIN_X_PACKAGES[@]}")
PLOVIN_CLANG_PACKAGES=(clang-14)
PLOVIN_FUZZ_PACKAGES=("${PLOVIN_CLANG_PACKAGES[@]}" libclang-rt-14-dev)
PLOVIN_CI_PACKAGES=(clang-format "${PLOVIN_CLANG_PACKAGES[@]}")
# The Windows cross build: MinGW-w64 compilers, Wine to run the tests, the
# GoogleTest sources it compiles, and dpkg-source, which apt-get source runs
# to unpack freeglut's source package.
PLOVIN_WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine64 libgtest-dev dpkg-dev)
# The Debian package: dpkg-shlibdeps for its Depends, lintian, and the
# validators of the desktop entry and the AppStream metadata.
PLOVIN_DEB_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream)

# The commands of each package that the scripts and tests use. A package
# also counts as present when all of them are on the PATH, installed by other
# means than the package; packages not listed here (libraries) are asked of
# dpkg only.
declare -gA PLOVIN_PACKAGE_TOOLS=(
    [cmake]=cmake
    [make]=make
    [g++]=g++
    [xvfb]=Xvfb
    [xdotool]=xdotool
    [x11-utils]="xwininfo xdpyinfo"
    [imagemagick]="import compare identify stream convert"
    [clang-format]=clang-format
    [clang-14]=clang++-14
    [strace]=strace
    [dpkg-dev]="dpkg-shlibdeps dpkg-architecture dpkg-source"
    [lintian]=lintian
    [desktop-file-utils]=desktop-file-validate
    [appstream]=appstreamcli
    [unzip]=unzip
)

plovin_tool_package() {
    local package tool
    for package in "${!PLOVIN_PACKAGE_TOOLS[@]}"; do
        for tool in ${PLOVIN_PACKAGE_TOOLS[$package]}; do
            if [[ $tool == "$1" ]]; then
                echo "$package"
                return 0
            fi
        done
    done
    return 1
}

plovin_package_present() {
    local tools=${PLOVIN_PACKAGE_TOOLS[$1]:-} tool all_there=1
    if [[ -n $tools ]]; then
        for tool in $tools; do
            command -v "$tool" >/dev/null 2>&1 || all_there=0
        done
        ((!all_there)) || return 0
    fi
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]
}

plovin_check_tools() {
    local tool package missing=() packages=()
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 && continue
        missing+=("$tool")
        package=$(plovin_tool_package "$tool") || continue
        [[ " ${packages[*]} " == *" $package "* ]] || packages+=("$package")
    done
    ((${#missing[@]})) || return 0
    echo "Missing tools: ${missing[*]}" >&2
    if ((${#packages[@]})); then
        echo "Install them with: sudo apt-get install ${packages[*]}" >&2
    fi
    return 1
}

plovin_require() {
    local package missing=()
    for package in "$@"; do
        plovin_package_present "$package" || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    local install=(apt-get install -y --no-install-recommends "${missing[@]}")
    if [[ $(id -u) != 0 ]]; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them as root, then run this again:" >&2
        echo "  sudo apt-get update && sudo ${install[*]}" >&2
        exit 1
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Missing packages: ${missing[*]}; no apt-get here to install them." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}" >&2
    # The package lists are fetched once per run, shared with nested scripts.
    if [[ -z ${PLOVIN_APT_UPDATED:-} ]]; then
        DEBIAN_FRONTEND=noninteractive apt-get update -q >&2
        export PLOVIN_APT_UPDATED=1
    fi
    DEBIAN_FRONTEND=noninteractive "${install[@]}" -q >&2
}

plovin_jobs() {
    nproc 2>/dev/null || echo 2
}

# cmake --build and ctest, also when run through a preset, use this many
# parallel jobs unless the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(plovin_jobs)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(plovin_jobs)}
