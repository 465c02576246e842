#!/usr/bin/env bash
# The plug-in's own instructions per frame (those executed in libvelmarin.so, the
# call gate's pushes included), counted by callgrind in every benchmark state,
# must stay within the budget of the state: any growth of the frame's own work
# fails here with its number. Each budget is the figure measured when it was set
# plus about 3 %; the straight-line floor is the least any code can execute in
# its own library to make the same calls (bench/straight_floor.h).
# Usage: instruction-budgets.sh VELMARIN-BENCH FRAME-INSTRUCTIONS
set -euo pipefail
bench=$1 measure=$2
frames=500

#         state          budget  # figure, straight-line floor (own instructions a frame)
budgets=("OnFoot         56"     # 54, 22
         "Driving        183"    # 177, 82
         "ModifierHeld   541"    # 525, 310
         "MenuAtRest     3400"   # 3,301, 2,273
         "MenuFadingIn   3724")  # 3,615, 2,421

if ! command -v valgrind >/dev/null; then
    echo "SKIPPED: valgrind is not installed (scripts/install-deps test installs it)"
    exit 77
fi
failed=0
while IFS=$'\t' read -r state _; do
    budget=
    for entry in "${budgets[@]}"; do
        read -r name value <<<"$entry"
        [ "$name" = "$state" ] && budget=$value
    done
    if [ -z "$budget" ]; then
        echo "$state: no budget; measure it and write one here"
        failed=1
        continue
    fi
    read -r _ own < <("$measure" "$bench" "$state" plugin "$frames")
    if awk -v own="$own" -v budget="$budget" 'BEGIN { exit !(own <= budget) }'; then
        printf "%-14s %8.1f instructions a frame in the plug-in, budget %d\n" "$state" "$own" "$budget"
    else
        printf "%-14s %8.1f instructions a frame in the plug-in: OVER the budget of %d\n" "$state" "$own" "$budget"
        failed=1
    fi
done < <("$bench" --list-states)
exit $failed
