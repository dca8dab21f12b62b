# shellcheck shell=bash disable=SC2034 # the package lists are read by the scripts that source this
# Shared by every script of the repository: where the repository is, which
# Debian package provides which tool, and installing the missing ones.
#
#   PLOVIN_ROOT                   the repository root
#   plovin_require <package...>   install what is missing (apt-get as root;
#                                 otherwise print the command and exit 1)
#   plovin_apt_get <args...>      apt-get, non-interactive, once no other
#                                 apt or dpkg holds the package manager's locks
#                                 (waits for them, with a line saying so, up
#                                 to PLOVIN_APT_LOCK_TIMEOUT seconds, a whole
#                                 number, 600 by default; then fails with a
#                                 message; any other value is refused)
#   plovin_wait_for_package_locks  that wait alone; status 1 when it runs out
#   plovin_install_hint <package...>
#                                 the command that installs the packages, for
#                                 messages: sudo when not root and sudo is
#                                 there
#   plovin_check_tools <tool...>  status 0 if all the commands are there;
#                                 otherwise name the packages that provide
#                                 the missing ones and return 1 (installs
#                                 nothing: for tests and helpers)
#   plovin_tool_package <tool>    the package that provides a command
#   plovin_require_browser_driver the web page test's npm packages
#                                 (puppeteer-core at the versions of
#                                 tests/web/package-lock.json) in
#                                 tests/web/node_modules, installed with npm
#                                 ci when missing or stale, so that the tests
#                                 fetch nothing (needs npm: see
#                                 PLOVIN_BROWSER_PACKAGES)
#   plovin_jobs                   parallel build jobs for this machine
#
# Package groups:
#   PLOVIN_BUILD_PACKAGES  compiler, CMake, OpenGL/GLU/freeglut headers, Mesa
#                          and xxHash's header (the reader's pass summary)
#   PLOVIN_X_PACKAGES      virtual display, X input and screenshots
#   PLOVIN_TEST_PACKAGES   GoogleTest, strace, shellcheck, another reader's OBJ test
#                          files (assimp-testmodels), plus the X packages
#   PLOVIN_CLANG_PACKAGES  clang 14, the second compiler CI builds with
#   PLOVIN_FUZZ_PACKAGES   clang 14 with its libFuzzer and sanitizer runtimes
#   PLOVIN_CI_PACKAGES     clang-format 14 plus the clang packages
#   PLOVIN_WINDOWS_PACKAGES  MinGW-w64, Wine, the GoogleTest sources and
#                            dpkg-dev (unpacks freeglut's source package)
#   PLOVIN_DEB_PACKAGES    what the Debian package is built and checked with
#   PLOVIN_WEB_PACKAGES    emscripten and Node (the web build and its tests
#                          under Node)
#   PLOVIN_BROWSER_PACKAGES  Chromium, Firefox, Xvfb and npm (the page's
#                            tests in two browsers)

PLOVIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

PLOVIN_BUILD_PACKAGES=(cmake make g++ libgl1-mesa-dev libglu1-mesa-dev freeglut3-dev
    libglx-mesa0 libgl1-mesa-dri libx11-dev libxxhash-dev)
PLOVIN_X_PACKAGES=(xvfb xdotool x11-utils imagemagick)
PLOVIN_TEST_PACKAGES=(libgtest-dev strace shellcheck assimp-testmodels "${PLOVIN_X_PACKAGES[@]}")
PLOVIN_CLANG_PACKAGES=(clang-14)
PLOVIN_FUZZ_PACKAGES=("${PLOVIN_CLANG_PACKAGES[@]}" libclang-rt-14-dev)
PLOVIN_CI_PACKAGES=(clang-format "${PLOVIN_CLANG_PACKAGES[@]}")
# The Windows cross build: MinGW-w64 compilers, Wine to run the tests, the
# GoogleTest sources it compiles, dpkg-source, which apt-get source runs
# to unpack freeglut's source package, and xxHash's header, which every
# build compiles into the reader.
PLOVIN_WINDOWS_PACKAGES=(cmake make g++-mingw-w64-x86-64-posix wine64 libgtest-dev dpkg-dev
    libxxhash-dev)
# The Debian package: dpkg-shlibdeps for its Depends, lintian, and the
# validators of the desktop entry and the AppStream metadata.
PLOVIN_DEB_PACKAGES=(dpkg-dev lintian desktop-file-utils appstream)
# The web build: Debian's emscripten, Node, which runs its tools and the
# tests of the GL-free libraries, and xxHash's header. The page's tests drive Chromium with
# puppeteer-core, installed from npm. A Node from elsewhere (with its own npm)
# counts when its commands are on the PATH; Debian's npm package would
# conflict with it, so it is installed only where no npm command is found.
PLOVIN_WEB_PACKAGES=(emscripten nodejs libxxhash-dev)
PLOVIN_BROWSER_PACKAGES=(nodejs npm chromium firefox-esr xvfb xauth)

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
    [x11-utils]="xwininfo xdpyinfo xprop"
    [imagemagick]="import compare identify stream convert"
    [clang-format]=clang-format
    [clang-14]=clang++-14
    [strace]=strace
    [shellcheck]=shellcheck
    [dpkg-dev]="dpkg-shlibdeps dpkg-architecture dpkg-source"
    [lintian]=lintian
    [desktop-file-utils]=desktop-file-validate
    [appstream]=appstreamcli
    [unzip]=unzip
    [emscripten]="emcc em++"
    [nodejs]=node
    [npm]=npm
    [chromium]=chromium
    [firefox-esr]=firefox-esr
    [xauth]=xauth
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
        echo "Install them with: $(plovin_install_hint "${packages[@]}")" >&2
    fi
    return 1
}

# The command that installs the packages, as this user can run it: plain as
# root, through sudo otherwise, or through su where there is no sudo.
plovin_install_hint() {
    local install="apt-get install ${*}"
    if [[ $(id -u) == 0 ]]; then
        echo "$install"
    elif command -v sudo >/dev/null 2>&1; then
        echo "sudo $install"
    else
        echo "su -c '$install'"
    fi
}

# The locks apt and dpkg hold while they work: the front end's (apt, and the
# system's own update services), dpkg's, the package lists' (apt-get update)
# and the download cache's. PLOVIN_LOCK_ROOT puts them under another root,
# for the tests of the wait.
PLOVIN_PACKAGE_LOCKS=(/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock
    /var/cache/apt/archives/lock)
PLOVIN_APT_LOCK_TIMEOUT=${PLOVIN_APT_LOCK_TIMEOUT:-600}
# How often a wait for the locks says that it still waits.
plovin_lock_report_seconds=5

# The wait's limit, in whole seconds, from PLOVIN_APT_LOCK_TIMEOUT: digits
# only (at most nine), read as a decimal number. Anything else is refused
# with one line and status 1, and is never evaluated.
plovin_lock_timeout() {
    local value=$PLOVIN_APT_LOCK_TIMEOUT
    if [[ ! $value =~ ^[0-9]{1,9}$ ]]; then
        echo "PLOVIN_APT_LOCK_TIMEOUT must be a whole number of seconds, such as 600, not" \
            "${value@Q}." >&2
        return 1
    fi
    echo "$((10#$value))"
}

# The seconds since the shell started: the wait's clock (a function, so
# that its tests can run the wait on a clock of their own).
plovin_seconds() { echo "$SECONDS"; }

# The id of a file as /proc/locks and /proc/<pid>/fdinfo write a lock's:
# major:minor:inode, the device numbers in hex.
plovin_lock_id() {
    local major minor inode
    read -r major minor inode < <(stat -L -c '%Hd %Ld %i' "$1" 2>/dev/null) || return 1
    printf '%02x:%02x:%s\n' "$major" "$minor" "$inode"
}

# The process ids /proc/locks gives for the locks held on the file, one a
# line. apt and dpkg lock with fcntl (POSIX locks), flock(1) with flock(2);
# /proc/locks lists both. For a POSIX lock the id is its holder's; for a
# flock lock it is the process that took it, which may have handed the
# descriptor on and ended (flock(1) does); an open file description lock
# gives -1.
plovin_lock_holders() {
    local file=$1 id
    [[ -e $file && -r /proc/locks ]] || return 0
    id=$(plovin_lock_id "$file") || return 0
    # Waiters are listed as "n: -> TYPE ...": they hold nothing yet.
    awk -v id="$id" '$2 != "->" && $6 == id { print $5 }' /proc/locks
}

# Whether process $1 holds the lock of id $2: one of its descriptors shows
# it in /proc/<pid>/fdinfo (since Linux 4.x, "lock:" lines as /proc/locks
# writes them).
plovin_process_holds_lock() {
    [[ $1 =~ ^[0-9]+$ ]] || return 1
    grep -qsF " $2 " /proc/"$1"/fdinfo/* 2>/dev/null
}

# The process that holds a lock on the file: the one /proc/locks names if
# it still holds the lock, else any process one of whose descriptors holds
# it. Nothing if none can be found (another pid namespace, or the lock has
# just been let go): a holder is named right or not at all.
plovin_lock_holder() {
    local file=$1 id pid fdinfo
    id=$(plovin_lock_id "$file") || return 0
    for pid in $(plovin_lock_holders "$file"); do
        if plovin_process_holds_lock "$pid" "$id"; then
            echo "$pid"
            return 0
        fi
    done
    fdinfo=$(grep -lsF " $id " /proc/[0-9]*/fdinfo/* 2>/dev/null | head -n1) || true
    if [[ $fdinfo =~ ^/proc/([0-9]+)/fdinfo/ ]]; then
        echo "${BASH_REMATCH[1]}"
    fi
}

# "process <pid>, <command>, holds <file>", or "<file> is held" when the
# holder cannot be named.
plovin_describe_lock() {
    local file=$1 pid name
    pid=$(plovin_lock_holder "$file")
    if [[ -n $pid ]] && name=$(ps -o comm= -p "$pid" 2>/dev/null); then
        echo "process $pid, $name, holds $file"
    else
        echo "$file is held"
    fi
}

# The first busy lock's file, or nothing when all are free.
plovin_busy_package_lock() {
    local lock
    for lock in "${PLOVIN_PACKAGE_LOCKS[@]}"; do
        lock=${PLOVIN_LOCK_ROOT:-}$lock
        if [[ -n $(plovin_lock_holders "$lock") ]]; then
            echo "$lock"
            return 0
        fi
    done
}

plovin_wait_for_package_locks() {
    local timeout busy start now report
    timeout=$(plovin_lock_timeout) || return 1
    busy=$(plovin_busy_package_lock)
    [[ -n $busy ]] || return 0
    echo "Another package manager is at work ($(plovin_describe_lock "$busy")):" \
        "waiting for it to finish, up to $timeout s." >&2
    start=$(plovin_seconds)
    report=$((start + plovin_lock_report_seconds))
    while [[ -n $busy ]]; do
        now=$(plovin_seconds)
        if ((now - start >= timeout)); then
            echo "Gave up after $timeout s: $(plovin_describe_lock "$busy")." \
                "Let it finish (or end it), then run this again." >&2
            return 1
        fi
        if ((now >= report)); then
            echo "  still waiting for the package manager ($((now - start)) s)" >&2
            report=$((now + plovin_lock_report_seconds))
        fi
        sleep 1
        busy=$(plovin_busy_package_lock)
    done
    echo "The package manager is free: going on." >&2
}

plovin_apt_get() {
    local timeout
    timeout=$(plovin_lock_timeout) || return 1
    plovin_wait_for_package_locks || return 1
    # Should another apt take the locks between the look and the start,
    # apt waits for them itself, for the same time.
    DEBIAN_FRONTEND=noninteractive apt-get -q -o "DPkg::Lock::Timeout=$timeout" "$@"
}

plovin_require() {
    local package missing=()
    for package in "$@"; do
        plovin_package_present "$package" || missing+=("$package")
    done
    ((${#missing[@]})) || return 0
    local install=(install -y --no-install-recommends "${missing[@]}")
    if [[ $(id -u) != 0 ]]; then
        echo "Missing packages: ${missing[*]}" >&2
        echo "Install them as root, then run this again:" >&2
        if command -v sudo >/dev/null 2>&1; then
            echo "  sudo apt-get update && sudo apt-get ${install[*]}" >&2
        else
            echo "  su -c 'apt-get update && apt-get ${install[*]}'" >&2
        fi
        exit 1
    fi
    if ! command -v apt-get >/dev/null 2>&1; then
        echo "Missing packages: ${missing[*]}; no apt-get here to install them." >&2
        exit 1
    fi
    echo "Installing: ${missing[*]}" >&2
    # The package lists are fetched once per run, shared with nested scripts.
    if [[ -z ${PLOVIN_APT_UPDATED:-} ]]; then
        plovin_apt_get update >&2 || exit 1
        export PLOVIN_APT_UPDATED=1
    fi
    plovin_apt_get "${install[@]}" >&2 || exit 1
}

plovin_require_browser_driver() {
    # shellcheck source=tests/web/node_modules.sh
    source "$PLOVIN_ROOT/tests/web/node_modules.sh"
    local dir=$PLOVIN_ROOT/tests/web
    web_node_modules_current "$dir" && return 0
    echo "Installing the browser driver: npm ci in tests/web (puppeteer-core, no browser)" >&2
    if ! web_node_modules "$dir" >&2; then
        echo "npm ci in $dir failed: the web page test needs its packages." >&2
        exit 1
    fi
}

plovin_jobs() {
    nproc 2>/dev/null || echo 2
}

# cmake --build and ctest, also when run through a preset, use this many
# parallel jobs unless the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(plovin_jobs)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(plovin_jobs)}
