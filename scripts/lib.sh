# shellcheck shell=bash disable=SC2034 # the package lists are read by the scripts that source this
# Shared by scripts/run, scripts/test and .ci/run: finds the Debian packages
# a step needs and installs the missing ones.
#
#   plovin_require <package...>   install what is missing (apt-get as root;
#                                 otherwise print the command and exit 1)
#   plovin_jobs                   parallel build jobs for this machine
#
# Package groups:
#   PLOVIN_BUILD_PACKAGES  compiler, CMake, OpenGL/GLU/freeglut headers and Mesa
#   PLOVIN_X_PACKAGES      virtual display, X input and screenshots
#   PLOVIN_TEST_PACKAGES   GoogleTest plus the X packages
#   PLOVIN_CI_PACKAGES     clang-format 14

PLOVIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PLOVIN_BUILD_PACKAGES=(cmake make g++ libgl1-mesa-dev libglu1-mesa-dev freeglut3-dev
    libglx-mesa0 libgl1-mesa-dri)
PLOVIN_X_PACKAGES=(xvfb xdotool x11-utils imagemagick)
PLOVIN_TEST_PACKAGES=(libgtest-dev "${PLOVIN_X_PACKAGES[@]}")
PLOVIN_CI_PACKAGES=(clang-format)

# A command that shows a package's tool is there, also when it was installed
# by other means than the package.
plovin_package_command() {
    case $1 in
    cmake | make | g++ | xdotool | clang-format) echo "$1" ;;
    xvfb) echo Xvfb ;;
    x11-utils) echo xwininfo ;;
    imagemagick) echo import ;;
    *) echo "" ;;
    esac
}

plovin_package_present() {
    local command
    command=$(plovin_package_command "$1")
    if [[ -n $command ]] && command -v "$command" >/dev/null 2>&1; then
        return 0
    fi
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null) == installed ]]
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
