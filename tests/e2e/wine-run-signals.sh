#!/usr/bin/env bash
# wine-run-signals.sh TOP OUT
#
# scripts/wine-run stopped in every way a user stops it, on a run of a hundred
# million frames: SIGTERM, Ctrl-C (SIGINT) and SIGHUP to the script, SIGTERM and
# SIGINT to its whole process group (as a terminal's Ctrl-C or a kill of the job
# sends them), and SIGKILL. Each case checks the exit status, that the old trace
# is there byte for byte, that no partial trace is left beside it, that no runner
# runs on, and that nothing of the run is left in TMPDIR (its prefix, Wine's
# wine-XXXXXX) once the script has ended, or, after SIGKILL, once the next
# wine-run has started. A run that goes through leaves nothing in TMPDIR either,
# and a trace that is a FIFO or a device, which Wine cannot open for the runner,
# is refused with the reason.
set -euo pipefail
top=$1 out=$2
rm -rf "$out"
mkdir -p "$out"
failures=0
printf 'vehicle car kind car\nenter car driver\nrun 100000000\n' >"$out/long.scn"
printf 'vehicle car kind car\nenter car driver\nrun 3\n' >"$out/short.scn"

fail() {
    echo "FAIL $*" >&2
    failures=$((failures + 1))
}

# Starts wine-run in a session of its own with the signals at their defaults (a
# script's background job would ignore SIGINT), as a terminal starts a command;
# its pid in $started.
start() {
    local dir=$1
    shift
    TMPDIR=$dir/tmp setsid python3 -c 'import os, signal, sys
for s in (signal.SIGINT, signal.SIGQUIT):
    signal.signal(s, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$top/scripts/wine-run" "$@" >"$dir/out" 2>"$dir/err" &
    started=$!
}

runners_in() { pgrep -f "velmarin-host.exe --trace $1/" | wc -l; }

# case: name, signal, to the group (1) or the script (0), expected status
check() {
    local name=$1 signal=$2 group=$3 want=$4
    local dir=$out/$name
    mkdir -p "$dir/tmp"
    printf 'the old trace\n' >"$dir/trace.jsonl"
    start "$dir" --trace "$dir/trace.jsonl" "$out/long.scn"
    local pid=$started
    # Until the runner writes its trace beside the old one (a minute at most).
    for _ in $(seq 600); do
        compgen -G "$dir/.trace.jsonl.velmarin-*" >/dev/null && break
        sleep 0.1
    done
    compgen -G "$dir/.trace.jsonl.velmarin-*" >/dev/null || fail "$name: the run never started: $(cat "$dir/err")"
    if [ "$group" = 1 ]; then
        kill "-$signal" -- "-$pid"
    else
        kill "-$signal" "$pid"
    fi
    local status=0
    wait "$pid" 2>/dev/null || status=$?
    if [ "$signal" = KILL ]; then
        # The next run sweeps what the killed one left.
        for _ in $(seq 100); do [ "$(runners_in "$dir")" = 0 ] && break; sleep 0.1; done
        TMPDIR=$dir/tmp "$top/scripts/wine-run" "$out/short.scn" >/dev/null 2>"$dir/next.err" ||
            fail "$name: the next run failed: $(cat "$dir/next.err")"
    fi
    [ "$status" = "$want" ] || fail "$name: exit status $status, not $want ($(cat "$dir/err"))"
    [ "$(cat "$dir/trace.jsonl")" = "the old trace" ] || fail "$name: the old trace was replaced"
    local left
    left=$(cd "$dir" && ls -A | grep -v -x -e out -e err -e next.err -e tmp -e trace.jsonl || true)
    [ -z "$left" ] || fail "$name: left beside the trace: $left"
    [ -z "$(ls -A "$dir/tmp")" ] || fail "$name: left in TMPDIR: $(ls -A "$dir/tmp")"
    [ "$(runners_in "$dir")" = 0 ] || fail "$name: the runner runs on"
}

# A trace that Wine cannot open for the runner: refused before any Wine starts,
# with the reason, and left as it is.
mkdir -p "$out/special/tmp"
mkfifo "$out/special/fifo"
for target in "$out/special/fifo" /dev/full /dev/null; do
    status=0
    message=$(TMPDIR=$out/special/tmp "$top/scripts/wine-run" --trace "$target" "$out/short.scn" 2>&1) || status=$?
    want="wine-run: cannot write $target: it is not a regular file, and under Wine the runner can write only regular files (Wine opens no FIFO or device for a Windows program)"
    [ "$status" = 2 ] || fail "$target: exit status $status, not 2"
    [ "$message" = "$want" ] || fail "$target: said: $message"
done
[ -p "$out/special/fifo" ] || fail "the FIFO is gone"
[ -z "$(ls -A "$out/special/tmp")" ] || fail "special: left in TMPDIR: $(ls -A "$out/special/tmp")"

check term TERM 0 143
check ctrl-c INT 0 130
check hangup HUP 0 129
check group-term TERM 1 143
check group-ctrl-c INT 1 130
check kill KILL 0 137

# A run that goes through: the runner's status and story, and nothing left.
mkdir -p "$out/through/tmp"
status=0
TMPDIR=$out/through/tmp "$top/scripts/wine-run" --trace "$out/through/trace.jsonl" "$out/short.scn" \
    >"$out/through/out" 2>"$out/through/err" || status=$?
[ "$status" = 0 ] || fail "through: exit status $status ($(cat "$out/through/err"))"
grep -q ': 3 frames, every expectation met$' "$out/through/out" || fail "through: no verdict in the story"
[ -s "$out/through/trace.jsonl" ] || fail "through: no trace"
[ -z "$(ls -A "$out/through/tmp")" ] || fail "through: left in TMPDIR: $(ls -A "$out/through/tmp")"

[ "$failures" -eq 0 ] || exit 1
echo "every way of stopping it leaves the old trace and nothing else"
