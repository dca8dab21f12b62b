#!/usr/bin/env bash
# plovin_apt_get and plovin_wait_for_package_locks (scripts/lib.sh) against
# stand-in locks: the lock files of apt and dpkg under a temporary root
# (PLOVIN_LOCK_ROOT), held the way apt and dpkg hold theirs (an fcntl lock,
# taken here by perl) and the way flock(1) does. The machine's own locks are
# not touched.
set -euo pipefail

# shellcheck source=scripts/lib.sh
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
pass() { echo "ok: $*" >&2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/plovin-locks.XXXXXX")
holders=()
cleanup() {
    local pid
    for pid in "${holders[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$tmp"
}
trap cleanup EXIT

export PLOVIN_LOCK_ROOT=$tmp/root
for lock in "${PLOVIN_PACKAGE_LOCKS[@]}"; do
    mkdir -p "$(dirname "$PLOVIN_LOCK_ROOT$lock")"
    : >"$PLOVIN_LOCK_ROOT$lock"
done

# hold <fcntl|flock> <lock>: holds the stand-in lock in the background, for
# a minute at most, until the holder is killed; returns once it is held.
# Sets $holder to the holding process.
hold() {
    local kind=$1 file=$PLOVIN_LOCK_ROOT$2
    case $kind in
    fcntl)
        # struct flock on 64-bit Linux: type, whence, start, length, pid.
        perl -MFcntl -e 'open(my $f, ">>", $ARGV[0]) or die "open: $!";
            fcntl($f, F_SETLK, pack("s s x4 q q i x4", F_WRLCK, SEEK_SET, 0, 0, 0))
                or die "lock: $!";
            sleep 60' "$file" &
        ;;
    flock)
        # The shell becomes the sleep that holds the locked descriptor, so
        # killing that one process lets go of the lock.
        (
            exec 9>>"$file"
            flock 9
            exec sleep 60
        ) &
        ;;
    esac
    holder=$!
    holders+=("$holder")
    local tries
    for ((tries = 0; tries < 100; tries++)); do
        [[ -z $(plovin_lock_holders "$file") ]] || return 0
        sleep 0.05
    done
    fail "the $kind lock on $file was not taken"
}

# The wait, with what it said. With a holder given, the holder lets go of
# its lock a second after the wait has said that it waits.
wait_locks() {
    local holder=${1:-} status=0
    : >"$tmp/said"
    if [[ -n $holder ]]; then
        (
            for ((tries = 0; tries < 600; tries++)); do
                grep -q '^Another package manager' "$tmp/said" && break
                sleep 0.1
            done
            sleep 1
            kill "$holder"
        ) &
    fi
    plovin_wait_for_package_locks 2>>"$tmp/said" || status=$?
    echo "$status"
}

[[ $(wait_locks) == 0 && ! -s $tmp/said ]] || fail "with every lock free the wait should pass at once, silently"
pass "free locks: no wait, no line"

# lock kind, lock held: the wait ends when the holder lets go.
cases=(
    "fcntl /var/lib/dpkg/lock-frontend"
    "flock /var/lib/dpkg/lock"
    "fcntl /var/lib/apt/lists/lock"
    "flock /var/cache/apt/archives/lock"
)
for case in "${cases[@]}"; do
    read -r kind lock <<<"$case"
    hold "$kind" "$lock"
    status=$(wait_locks "$holder")
    [[ $status == 0 ]] || fail "$kind $lock: the wait failed (status $status): $(cat "$tmp/said")"
    grep -q "^Another package manager is at work (process [0-9]*, .*, holds $PLOVIN_LOCK_ROOT$lock): waiting" "$tmp/said" ||
        fail "$kind $lock: no line saying what it waits for: $(cat "$tmp/said")"
    grep -qx "The package manager is free: going on." "$tmp/said" ||
        fail "$kind $lock: no line saying the wait is over: $(cat "$tmp/said")"
    ! kill -0 "$holder" 2>/dev/null || fail "$kind $lock: the wait ended while the lock was held"
    pass "$kind lock on $lock: waited, said so, went on when it was let go"
done

# A lock that stays: the wait gives up after its time and says who holds it;
# plovin_apt_get then ends the script without running apt-get (a stand-in
# on the PATH notes any call).
hold fcntl /var/lib/dpkg/lock-frontend
mkdir -p "$tmp/bin"
printf '#!/bin/sh\ntouch "%s/apt-get-ran"\n' "$tmp" >"$tmp/bin/apt-get"
chmod +x "$tmp/bin/apt-get"
status=0
(PATH=$tmp/bin:$PATH PLOVIN_APT_LOCK_TIMEOUT=2 plovin_apt_get update) 2>"$tmp/said" || status=$?
[[ $status == 1 ]] || fail "plovin_apt_get on a lock that stays should fail with status 1, not $status"
grep -q "^Gave up after 2 s: process $holder still holds $PLOVIN_LOCK_ROOT/var/lib/dpkg/lock-frontend" "$tmp/said" ||
    fail "no line saying why it gave up: $(cat "$tmp/said")"
[[ ! -e $tmp/apt-get-ran ]] || fail "apt-get ran while the lock was held"
pass "a lock held past PLOVIN_APT_LOCK_TIMEOUT: status 1, the holder named, apt-get not run"

# Once free, plovin_apt_get runs apt-get with apt's own lock wait set, for
# a lock taken between the look and apt's start.
kill "$holder"
wait "$holder" 2>/dev/null || true
printf '#!/bin/sh\necho "$@" >"%s/apt-get-ran"\n' "$tmp" >"$tmp/bin/apt-get"
PATH=$tmp/bin:$PATH PLOVIN_APT_LOCK_TIMEOUT=7 plovin_apt_get install -y x 2>"$tmp/said"
[[ $(cat "$tmp/apt-get-ran") == "-q -o DPkg::Lock::Timeout=7 install -y x" ]] ||
    fail "apt-get was run as: $(cat "$tmp/apt-get-ran" 2>/dev/null)"
pass "free locks: apt-get runs with DPkg::Lock::Timeout"
