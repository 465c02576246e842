#!/usr/bin/env bash
# A scenario's set-up costs in proportion to its lines: twice the vehicles, the
# peds or the counting expectations may take about twice the instructions
# (callgrind's count, the run's own process and the one watching it), never
# four times; so do the counting lines with the frames they count over. A lookup by name that walks every vehicle, or a total that every
# call visits for every line, fails here with its figures.
# Usage: setup-grows-linearly.sh VELMARIN-SIM
set -euo pipefail
sim=$1
small=4000

if ! command -v valgrind >/dev/null; then
    echo "SKIPPED: valgrind is not installed (scripts/install-deps test installs it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The scenario of COUNT lines of a kind.
scenario() {
    local kind=$1 count=$2 i
    case $kind in
    vehicles) for ((i = 0; i < count; ++i)); do echo "vehicle v$i kind car"; done; echo "run 1" ;;
    peds) for ((i = 0; i < count; ++i)); do echo "ped p$i"; done; echo "run 1" ;;
    counts) # and the menu open for a frame per 200 lines: every line must not see every call
        printf 'vehicle car kind car\nenter car driver\nhold 99\ntap 27\nrun 1\nrelease 99\nrun %d\n' $((count / 200))
        for ((i = 0; i < count; i += 2)); do
            echo "expect call DrawSprite in all"
            echo "expect calls 0 SetTimeScale in run"
        done ;;
    esac
}

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$sim" --quiet "$1" 2>&1 >/dev/null |
        awk '/Collected :/ { total += $NF } END { print total }'
}

failed=0
for kind in vehicles peds counts; do
    scenario "$kind" "$small" >"$work/small.scn"
    scenario "$kind" $((2 * small)) >"$work/large.scn"
    one=$(instructions "$work/small.scn")
    two=$(instructions "$work/large.scn")
    if awk -v one="$one" -v two="$two" 'BEGIN { exit !(two <= 2.6 * one) }'; then
        verdict=ok
    else
        verdict="MORE than linear"
        failed=1
    fi
    awk -v kind="$kind" -v n="$small" -v one="$one" -v two="$two" -v verdict="$verdict" \
        'BEGIN { printf "%-8s %6d lines: %12d instructions, %6d lines: %12d (x%.2f) %s\n", kind, n, one, 2 * n, two, two / one, verdict }'
done
exit $failed
