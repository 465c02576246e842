#!/usr/bin/env bash
# same-run.sh SCENARIO OUT LINUX_SIM RUNNER WINE64 STATE
#
# Plays one scenario twice: on Linux with velmarin-sim and the plug-in's shared
# library, and under Wine with velmarin-host.exe and the real Velmarin.asi. Both
# runs must pass, and their traces and stories must be the same, byte for byte.
# The outputs stay in OUT.{linux,wine}.{jsonl,story,err} for a look after a failure.
#
# Only the lines velmarin-sim adds about the picture files it wrote are left out
# of the comparison: the cross build draws no pictures, and picture lines change
# nothing in the run.
set -euo pipefail
scenario=$1 out=$2 linux_sim=$3 runner=$4 wine64=$5 state=$6
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
source "$here/../support/linux-twin.sh"

prefix=$(wine_prefix_from "$state")
play_on_linux "$scenario" "$out" "$linux_sim"
# A start-up failure of wine64 is tried again (wine_run); any run that got as far
# as the runner counts.
status=0
rm -f "$out.wine.jsonl"
WINEPREFIX=$prefix wine_run "$out.wine.story" "$out.wine.err" "$wine64" "$runner" --trace "$out.wine.jsonl" \
    "$scenario" || status=$?
if [ $status -ne 0 ]; then
    cat "$out.wine.err" >&2
    echo "the scenario fails under Wine (exit status $status)" >&2
    exit 1
fi

same_as_linux "$out" wine Wine "under Wine"
