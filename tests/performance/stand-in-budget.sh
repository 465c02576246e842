#!/usr/bin/env bash
# The whole of velmarin-sim --quiet per frame, counted by callgrind: the plug-in,
# the stand-in host, its world, trace and story, and the scenario's run. A frame
# is the difference between two runs of a state that differ by EXTRA frames only,
# so start-up, loading and the way into the state cancel out. Each budget is the
# figure measured when it was set plus about 3 %: any growth of the stand-in's
# cost per call fails here with its number.
# Usage: stand-in-budget.sh VELMARIN-SIM
set -euo pipefail
sim=$1
extra=300

#         state          budget  # figure (instructions a frame)
budgets=("Driving        3490"   # 3,386
         "MenuAtRest     60000") # 58,436

if ! command -v valgrind >/dev/null; then
    echo "SKIPPED: valgrind is not installed (scripts/install-deps test installs it)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A run's start-up sweeps the temporary directory for game folders left by killed
# runs: with other runs' folders in a shared one the scan moved the count by up to
# 70 instructions a frame, so every run here sees an empty one of its own.
mkdir "$work/tmp"
export TMPDIR="$work/tmp"

driving="vehicle car kind car
enter car driver
set car moving
run 130"
menu="$driving
hold 99
tap 27
run 1
release 99
run 60"

# Instructions of a whole run of scenario file $1: the run goes on in a child
# of the process that watches it, so both are counted, each in a file of its own.
instructions() {
    rm -f "$work"/out.*
    valgrind --tool=callgrind --trace-children=yes --callgrind-out-file="$work/out.%p" \
        "$sim" --quiet "$1" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
    cat "$work"/out.* | awk '/^summary: / { total += $2 } END { printf "%d", total }'
}

failed=0
for entry in "${budgets[@]}"; do
    read -r state budget <<<"$entry"
    case "$state" in
    Driving) text=$driving ;;
    MenuAtRest) text=$menu ;;
    esac
    printf '%s\n' "$text" >"$work/short.scn"
    printf '%s\nrun %d\n' "$text" "$extra" >"$work/long.scn"
    short=$(instructions "$work/short.scn")
    long=$(instructions "$work/long.scn")
    per=$(awk -v a="$short" -v b="$long" -v n="$extra" 'BEGIN { printf "%.1f", (b - a) / n }')
    if ! awk -v per="$per" 'BEGIN { exit !(per > 100) }'; then
        # A frame of the plug-in's always costs more: the count missed the run.
        printf "%-12s %9.1f instructions a frame in velmarin-sim: the count did not see the run\n" "$state" "$per"
        failed=1
        continue
    fi
    if awk -v per="$per" -v budget="$budget" 'BEGIN { exit !(per <= budget) }'; then
        printf "%-12s %9.1f instructions a frame in velmarin-sim, budget %d\n" "$state" "$per" "$budget"
    else
        printf "%-12s %9.1f instructions a frame in velmarin-sim: OVER the budget of %d\n" "$state" "$per" "$budget"
        failed=1
    fi
done
exit $failed
