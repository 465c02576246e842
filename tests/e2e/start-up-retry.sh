#!/usr/bin/env bash
# start-up-retry.sh: wine_run (wine-env.sh) tries a run again only when wine64
# failed before the runner started, silently, with a broken connection to the
# wineserver or unable to reach it, and counts every run that got as far as the runner. A stand-in for
# wine64 fails as told, the first times it is started, then runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/wine64" <<'FAKE'
#!/usr/bin/env bash
# $FAILS: one way to fail per start, "-" for a run that goes through.
n=$(($(cat "$COUNT" 2>/dev/null || echo 0) + 1))
echo "$n" >"$COUNT"
case $(echo "$FAILS" | cut -d' ' -f"$n") in
silent) exit 1 ;;
reset) echo "wine client error:6c: read: Connection reset by peer" >&2; exit 1 ;;
unreachable) printf '%s\n' "wine: a wine server seems to be running, but I cannot connect to it." \
    "   You probably need to kill that process (it might be pid 4242)." >&2; exit 1 ;;
noise) echo "0024:err:module:import_dll Library KERNELBASE.dll not found" >&2; exit 1 ;;
runner) echo "velmarin-host: scenario.scn:3: unknown command frobnicate" >&2; exit 2 ;;
unmet) echo "scenario.scn:4: car door 0 open: found shut" >&2; echo "velmarin-host: 1 expectation failed" >&2; exit 1 ;;
esac
echo "frame    1  input: hold 99"
FAKE
chmod +x "$work/wine64"

failed=0
# FAILS, then the status and the number of starts wanted.
check() {
    local fails=$1 want_status=$2 want_starts=$3 status=0
    rm -f "$work/count"
    COUNT=$work/count FAILS="$fails -" wine_run "$work/out" "$work/err" "$work/wine64" runner.exe \
        2>"$work/said" || status=$?
    local starts
    starts=$(cat "$work/count")
    if [ "$status" -ne "$want_status" ] || [ "$starts" -ne "$want_starts" ]; then
        echo "wine64 failing '$fails': status $status after $starts starts, expected $want_status after $want_starts" >&2
        failed=1
    fi
}
check "" 0 1
check "silent" 0 2
check "silent silent" 0 3
check "silent silent silent" 1 3 # three tries in all
check "reset" 0 2
check "silent reset" 0 3
check "unreachable" 0 2
check "unreachable unreachable unreachable" 1 3
check "noise" 1 1  # wine64 said something else: that is a failure
check "runner" 2 1 # the runner started: its verdict counts
check "unmet" 1 1
[ $failed -eq 0 ] || exit 1
echo "start-up failures tried again, every other failure counted"
