#!/usr/bin/env bash
# The Debian package end to end, as a user meets it, in two CTest tests
# (tests/package/CMakeLists.txt). Needs root (it installs and removes the
# package on this system): run as another user, it is skipped (status 77).
#
#   tests/package/package_test.sh build <build tree's plovin>
#       Builds the package with scripts/package (the preset deb, in
#       build-deb/), checks its file name, contents and Depends, and that
#       lintian found no error, and that README.md and docs/packaging.md
#       quote its Depends as they are. Also checks that the icon is still the crop
#       of docs/screenshot.png.
#   tests/package/package_test.sh install <build tree's plovin>
#       Installs the package that "build" wrote to dist/ with apt-get; checks
#       the user's README in /usr/share/doc/plovin/; runs `plovin` from / with
#       no display and compares the three reports byte for byte; runs it on a
#       virtual display and checks the window (title, size, and with xprop its
#       class, the desktop entry's StartupWMClass, and process id) and that
#       its first frame equals the first frame of the build tree's program;
#       moves the data directory away and checks the launcher's one line and
#       status 1; removes the package with apt-get and checks that none of
#       its files is left.
set -euo pipefail

# shellcheck source=tests/e2e/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"
root=$PLOVIN_ROOT

if (($# != 2)) || [[ $1 != build && $1 != install ]]; then
    echo "usage: $0 build|install <build tree's plovin>" >&2
    exit 2
fi
phase=$1
tree_program=$2
package_build=$root/build-deb
if [[ $(id -u) != 0 ]]; then
    echo "SKIP: the package test installs a package: run it as root"
    exit 77
fi

readonly run_timeout=60

e2e_init "$tree_program"
installed_by_test=0
# Whatever happens, a package this test installed does not stay behind.
on_exit() {
    local status=$?
    if ((installed_by_test)); then
        plovin_apt_get -y remove plovin >/dev/null 2>&1 || true
    fi
    (exit "$status")
    headless_cleanup
}
trap on_exit EXIT

version=$(sed -n 's/^project(Plovin VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
[[ -n $version ]] || e2e_fail "no version in the project() call of CMakeLists.txt"
deb_name=plovin_${version}_$(dpkg --print-architecture).deb
deb=$root/dist/$deb_name
# The window's title and the scene's model names, in loading order, as the
# build tree lists them.
title=$(<"$(dirname "$tree_program")/window-title.txt")
mapfile -t models <"$(dirname "$tree_program")/model-names.txt"
data=/usr/share/plovin

# The fixture: the package, built and checked.
build_package() {
    # --- the icon: the crop of the screenshot it is made from
    "$root/packaging/linux/make-icon" "$root/docs/screenshot.png" "$HEADLESS_TMP/icon.png"
    icon_diff=$(compare -metric AE "$HEADLESS_TMP/icon.png" "$root/packaging/linux/plovin.png" null: \
        2>&1 >/dev/null) || true
    [[ $icon_diff == 0 ]] ||
        e2e_fail "packaging/linux/plovin.png is not the crop of docs/screenshot.png (run packaging/linux/make-icon)"
    e2e_pass "the icon is the crop of docs/screenshot.png"

    # --- the package
    rm -f "$deb"
    "$root/scripts/package" linux | tee "$HEADLESS_TMP/package.log"
    printed=$(tail -n1 "$HEADLESS_TMP/package.log")
    [[ $printed == "$deb" && -f $deb ]] ||
        e2e_fail "scripts/package should print $deb, not: $printed"
    e2e_pass "scripts/package wrote dist/$deb_name"

    grep -q '^E: ' "$package_build/lintian.log" && e2e_fail "lintian reported errors"
    e2e_pass "lintian: no error ($(grep -c '^W: ' "$package_build/lintian.log" || true) warnings)"

    depends=$(dpkg-deb -f "$deb" Depends)
    for library in 'libglut[0-9.]*' 'libglu1' 'libopengl0|libgl1'; do
        [[ $depends =~ (^|[ ,|])($library)([ ,]|$) ]] ||
            e2e_fail "Depends names no package matching $library: $depends"
    done
    # The READMEs quote the list as it is.
    for page in README.md docs/packaging.md; do
        grep -qF "\`Depends: $depends\`" "$root/$page" ||
            e2e_fail "$page does not quote the package's list as \`Depends: $depends\`"
    done
    e2e_pass "Depends: $depends, as README.md and docs/packaging.md say"

    expected_files=(/usr/bin/plovin /usr/libexec/plovin/plovin /usr/share/doc/plovin/copyright
        /usr/share/doc/plovin/changelog.gz /usr/share/doc/plovin/README.gz
        /usr/share/man/man6/plovin.6.gz
        /usr/share/applications/org.plovin.plovin.desktop
        /usr/share/icons/hicolor/256x256/apps/org.plovin.plovin.png
        /usr/share/metainfo/org.plovin.plovin.metainfo.xml)
    for model in "${models[@]}"; do
        expected_files+=("$data/Data/Models/$model.obj")
    done
    dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' >"$HEADLESS_TMP/contents.txt"
    for file in "${expected_files[@]}"; do
        grep -qxF "$file" "$HEADLESS_TMP/contents.txt" || e2e_fail "the package has no $file"
    done
    e2e_pass "the package holds the launcher, the program, the models and the desktop files"

    echo "PASS: the package $deb_name built"
}

# The package on this system: installed, run and removed.
install_run_remove() {
    # --- installed
    [[ -f $deb ]] || e2e_fail "no package $deb: the test package.deb builds it"
    if [[ $(dpkg-query -W -f='${db:Status-Status}' plovin 2>/dev/null) == installed ]]; then
        e2e_fail "a plovin package is installed already; remove it (apt-get remove plovin) first"
    fi
    # The wait for a busy package manager is shown here; apt-get's own output
    # goes to the log.
    plovin_wait_for_package_locks || e2e_fail "the package manager stayed busy"
    headless_log "installing dist/$deb_name with apt-get (some 10 to 30 s; its output goes to a log)"
    (cd "$root" && plovin_apt_get -y install "./dist/$deb_name") >"$HEADLESS_TMP/install.log" 2>&1 ||
        { cat "$HEADLESS_TMP/install.log" >&2; e2e_fail "apt-get install ./dist/$deb_name failed"; }
    installed_by_test=1
    [[ $(command -v plovin) == /usr/bin/plovin ]] || e2e_fail "plovin is not /usr/bin/plovin on the PATH"
    for model in "${models[@]}"; do
        cmp -s "$root/Data/Models/$model.obj" "$data/Data/Models/$model.obj" ||
            e2e_fail "$model.obj is not installed as shipped"
        e2e_expected_report "$root/Data/Models" "$model"
    done >"$HEADLESS_TMP/expected.log"
    e2e_pass "apt-get install ./dist/$deb_name"

    # The user's README, for the installed paths.
    readme=/usr/share/doc/plovin/README.gz
    zcat "$readme" >"$HEADLESS_TMP/README"
    cmp -s "$HEADLESS_TMP/README" "$package_build/packaging/linux/README" ||
        e2e_fail "$readme is not the README made from packaging/linux/README.in"
    [[ $(head -n1 "$HEADLESS_TMP/README") == "Plovin $version" ]] ||
        e2e_fail "$readme does not start as the user's README of Plovin $version"
    ! grep -q '@[A-Z_]*@' "$HEADLESS_TMP/README" || e2e_fail "$readme has a placeholder left"
    grep -qF "$data/Data/Models/" "$HEADLESS_TMP/README" || e2e_fail "$readme does not say where the models are read from"
    e2e_pass "$readme: the user's README, naming $data/Data/Models/"

    status=0
    (cd / && exec env -u DISPLAY timeout "$run_timeout" plovin) \
        >"$HEADLESS_TMP/nodisplay.log" 2>"$HEADLESS_TMP/nodisplay.err" || status=$?
    ((status != 0 && status != 124)) || e2e_fail "plovin without a display ended with status $status"
    cmp "$HEADLESS_TMP/expected.log" "$HEADLESS_TMP/nodisplay.log" ||
        { diff "$HEADLESS_TMP/expected.log" "$HEADLESS_TMP/nodisplay.log" >&2; e2e_fail "the reports of plovin run from / differ"; }
    e2e_pass "plovin from / with no display: ${models[*]} reported byte for byte, status $status"

    # On the virtual display: the installed program from /, then the build
    # tree's from the checkout; nothing moves before input, so each shows its
    # first frame until it settles.
    # shellcheck disable=SC2119 # the default screen
    headless_start_xvfb
    HEADLESS_PLOVIN=/usr/bin/plovin
    headless_start_plovin_in /
    [[ $(xdotool getwindowname "$HEADLESS_WINDOW") == "$title" ]] ||
        e2e_fail "the window is not titled \"$title\""
    read -r _ _ width height < <(headless_window_geometry)
    [[ "$width x $height" == "1024 x 768" ]] || e2e_fail "the window is $width x $height, not 1024 x 768"
    e2e_check_window_identity /usr/share/applications/org.plovin.plovin.desktop
    headless_wait_settled installed
    cmp -s "$HEADLESS_TMP/expected.log" "$HEADLESS_TMP/stdout.log" ||
        e2e_fail "the installed program's reports on the display differ"
    headless_stop_plovin
    e2e_pass "installed plovin from /: window \"$title\", 1024 x 768"

    HEADLESS_PLOVIN=$(cd "$(dirname "$tree_program")" && pwd)/$(basename "$tree_program")
    headless_start_plovin_in "$root"
    headless_wait_settled tree
    headless_stop_plovin
    differing=$(headless_diff installed tree)
    headless_is_count "$differing"
    ((differing == 0)) || e2e_fail "the installed program's first frame differs from the build tree's in $differing pixels"
    e2e_pass "the installed program's first frame equals the build tree's"

    e2e_check_launcher_without_data /usr/bin/plovin "$data"

    # --- removed
    dpkg-query -L plovin >"$HEADLESS_TMP/files.txt"
    plovin_wait_for_package_locks || e2e_fail "the package manager stayed busy"
    headless_log "removing the package with apt-get (some 10 to 30 s; its output goes to a log)"
    (cd "$root" && plovin_apt_get -y remove plovin) >"$HEADLESS_TMP/remove.log" 2>&1 ||
        { cat "$HEADLESS_TMP/remove.log" >&2; e2e_fail "apt-get remove plovin failed"; }
    installed_by_test=0
    [[ $(dpkg-query -W -f='${db:Status-Status}' plovin 2>/dev/null || true) =~ ^(not-installed)?$ ]] ||
        e2e_fail "after apt-get remove, dpkg still knows plovin: $(dpkg-query -W -f='${db:Status-Status}' plovin)"
    left_dirs=()
    while IFS= read -r path; do
        [[ $path == / || $path == /. ]] && continue
        if [[ -d $path && ! -L $path ]]; then
            left_dirs+=("$path")
        elif [[ -e $path || -L $path ]]; then
            e2e_fail "$path is left after removal"
        fi
    done <"$HEADLESS_TMP/files.txt"
    # A directory may stay only when another package owns it too (one query
    # for all of them: dpkg prints "<packages>: <path>" for each owned one).
    dpkg-query -S "${left_dirs[@]}" 2>/dev/null | sed 's/^.*: //' >"$HEADLESS_TMP/owned.txt" || true
    for path in "${left_dirs[@]}"; do
        grep -qxF "$path" "$HEADLESS_TMP/owned.txt" || e2e_fail "the directory $path is left after removal"
    done
    e2e_pass "apt-get remove plovin leaves none of its $(wc -l <"$HEADLESS_TMP/files.txt") paths"
    echo "PASS: the package $deb_name installed, run and removed"
}

case $phase in
build) build_package ;;
install) install_run_remove ;;
esac
