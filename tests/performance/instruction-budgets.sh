#!/usr/bin/env bash
# The plug-in's instructions per frame, counted by callgrind in every benchmark
# state, must stay within the budgets of the state: its own (those executed in
# libvelmarin.so, the call gate's pushes included) and its whole frame's (its own
# and all it calls in the C library and any other shared object, so that work moved
# into a library call still shows). Any growth of the frame's work fails here with
# its number. Each budget is the figure measured when it was set plus about 3 %; the
# straight-line floor is the least any code can execute in its own library to make
# the same calls (bench/straight_floor.h).
# Without valgrind the test is skipped, saying so; where CI is set it fails instead,
# so that a CI machine missing valgrind cannot pass the budgets unchecked.
# Usage: instruction-budgets.sh VELMARIN-BENCH FRAME-INSTRUCTIONS
set -euo pipefail
bench=$1 measure=$2
frames=500

#         state          own   whole  # figures own, whole; straight-line floor (own instructions a frame)
budgets=("OnFoot         56    56"    # 54, 54; 22
         "Driving        183   183"   # 177, 177; 82
         "ModifierHeld   541   541"   # 525, 525; 310
         "MenuAtRest     3400  3400"  # 3,301, 3,301; 2,273
         "MenuFadingIn   3724  3724") # 3,615, 3,615; 2,421

if ! command -v valgrind >/dev/null; then
    if [ -n "${CI:-}" ] && [ "${CI:-}" != false ] && [ "${CI:-}" != 0 ]; then
        echo "FAILED: valgrind is not installed, and CI is set: the budgets must be checked here" \
            "(scripts/install-deps test installs it)"
        exit 1
    fi
    echo "SKIPPED: valgrind is not installed (scripts/install-deps test installs it)"
    exit 77
fi
failed=0
while IFS=$'\t' read -r state _; do
    own_budget= whole_budget=
    for entry in "${budgets[@]}"; do
        read -r name own_value whole_value <<<"$entry"
        if [ "$name" = "$state" ]; then
            own_budget=$own_value whole_budget=$whole_value
        fi
    done
    if [ -z "$own_budget" ]; then
        echo "$state: no budget; measure it and write one here"
        failed=1
        continue
    fi
    read -r _ own whole < <("$measure" "$bench" "$state" plugin "$frames")
    for part in own whole; do
        if [ $part = own ]; then
            figure=$own budget=$own_budget what="in the plug-in"
        else
            figure=$whole budget=$whole_budget what="in the plug-in and the libraries it calls"
        fi
        if awk -v figure="$figure" -v budget="$budget" 'BEGIN { exit !(figure <= budget) }'; then
            printf "%-14s %8.1f instructions a frame %s, budget %d\n" "$state" "$figure" "$what" "$budget"
        else
            printf "%-14s %8.1f instructions a frame %s: OVER the budget of %d\n" "$state" "$figure" "$what" \
                "$budget"
            failed=1
        fi
    done
done < <("$bench" --list-states)
exit $failed
