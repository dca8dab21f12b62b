#!/usr/bin/env bash
# plovin_apt_get and plovin_wait_for_package_locks (scripts/lib.sh) against
# stand-in locks: the lock files of apt and dpkg under a temporary root
# (PLOVIN_LOCK_ROOT), held the way apt and dpkg hold theirs (an fcntl lock,
# taken here by perl) and the way flock(1) does (the flock process takes the
# lock for a descriptor it hands on, and ends). The machine's own locks are
# not touched. Also: the wait's limit on a clock of the test's own, and
# PLOVIN_APT_LOCK_TIMEOUT values that are not whole seconds.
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
    grep -q "^Another package manager is at work (process $holder, [^,]*, holds $PLOVIN_LOCK_ROOT$lock): waiting" "$tmp/said" ||
        fail "$kind $lock: no line naming the holder, process $holder: $(cat "$tmp/said")"
    grep -qx "The package manager is free: going on." "$tmp/said" ||
        fail "$kind $lock: no line saying the wait is over: $(cat "$tmp/said")"
    ! kill -0 "$holder" 2>/dev/null || fail "$kind $lock: the wait ended while the lock was held"
    pass "$kind lock on $lock: waited, named its holder, went on when it was let go"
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
grep -q "^Gave up after 2 s: process $holder, [^,]*, holds $PLOVIN_LOCK_ROOT/var/lib/dpkg/lock-frontend\." "$tmp/said" ||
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

# The wait on a clock of the test's own: each sleep moves it on by its
# seconds and takes no time, so the second at which the wait gives up and
# says that it still waits is exact, whatever the machine's load.
hold flock /var/lib/dpkg/lock
clock_test=$(
    clock=0
    plovin_seconds() { echo "$clock"; }
    sleep() { clock=$((clock + $1)); }
    status=0
    PLOVIN_APT_LOCK_TIMEOUT=12 plovin_wait_for_package_locks 2>"$tmp/said" || status=$?
    echo "$status $clock"
)
[[ $clock_test == "1 12" ]] ||
    fail "a 12 s wait on a lock that stays should give up (status 1) at 12 s, not (status, s) $clock_test: $(cat "$tmp/said")"
{ [[ $(grep -c '^  still waiting' "$tmp/said") == 2 ]] &&
    grep -qx '  still waiting for the package manager (5 s)' "$tmp/said" &&
    grep -qx '  still waiting for the package manager (10 s)' "$tmp/said"; } ||
    fail "a 12 s wait should say that it still waits at 5 s and 10 s: $(cat "$tmp/said")"
grep -q "^Gave up after 12 s: process $holder, " "$tmp/said" || fail "no give-up line: $(cat "$tmp/said")"
pass "a 12 s limit: gave up at the 12th second, said so at 5 s and 10 s"

# PLOVIN_APT_LOCK_TIMEOUT takes whole seconds only: anything else is
# refused in one line, before any wait, whether the locks are busy or not,
# and is never evaluated (bash arithmetic would run the command in an
# array index); apt-get is not run.
rm -f "$tmp/apt-get-ran"
for value in 5s 1.5 abc "a[\$(touch $tmp/evaluated)]" "" -1 +5 " 5" 0x10 1e3 10000000000 $'5\n6'; do
    for busy in held free; do
        [[ $busy == held ]] || { kill "$holder"; wait "$holder" 2>/dev/null || true; }
        for call in plovin_wait_for_package_locks "plovin_apt_get install -y x"; do
            status=0
            # shellcheck disable=SC2086 # the call and its arguments
            (PATH=$tmp/bin:$PATH PLOVIN_APT_LOCK_TIMEOUT=$value $call) 2>"$tmp/said" || status=$?
            { [[ $status == 1 && $(wc -l <"$tmp/said") == 1 ]] &&
                grep -q '^PLOVIN_APT_LOCK_TIMEOUT must be a whole number of seconds, such as 600, not ' "$tmp/said"; } ||
                fail "${value@Q}, locks $busy, $call: should be refused in one line (status $status): $(cat "$tmp/said")"
        done
        [[ $busy == free ]] || continue
        hold flock /var/lib/dpkg/lock
    done
done
[[ ! -e $tmp/evaluated ]] || fail "a timeout value was evaluated as bash arithmetic"
[[ ! -e $tmp/apt-get-ran ]] || fail "apt-get ran with a refused timeout"
pass "timeouts that are not whole seconds: refused in one line, never evaluated, apt-get not run"

# Digits are read as a decimal number, leading zeros and all (bash would
# take 010 as octal and 09 as an error).
kill "$holder"
wait "$holder" 2>/dev/null || true
for value in 010:10 09:9 0:0 600:600; do
    PATH=$tmp/bin:$PATH PLOVIN_APT_LOCK_TIMEOUT=${value%:*} plovin_apt_get install -y x 2>"$tmp/said"
    [[ $(cat "$tmp/apt-get-ran") == "-q -o DPkg::Lock::Timeout=${value#*:} install -y x" ]] ||
        fail "PLOVIN_APT_LOCK_TIMEOUT=${value%:*}: apt-get was run as: $(cat "$tmp/apt-get-ran")"
done
pass "whole seconds with leading zeros: read as decimal numbers"
