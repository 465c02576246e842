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

if [ ! -x "$linux_sim" ]; then
    echo "no Linux stand-in host at $linux_sim: build the Linux side first" \
        "(cmake --preset default && cmake --build --preset default)" >&2
    exit 1
fi
prefix=$(wine_prefix_from "$state")
mkdir -p "$(dirname "$out")"

status=0
"$linux_sim" --trace "$out.linux.jsonl" --pictures "$out.pictures" "$scenario" \
    >"$out.linux.story" 2>"$out.linux.err" || status=$?
if [ $status -ne 0 ]; then
    cat "$out.linux.err" >&2
    echo "the scenario fails on Linux (exit status $status)" >&2
    exit 1
fi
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

grep -v '^velmarin-sim: picture ' "$out.linux.story" >"$out.linux.story-only" || true
same=1
if ! cmp -s "$out.linux.jsonl" "$out.wine.jsonl"; then
    echo "the traces differ (< Linux, > Wine):" >&2
    diff "$out.linux.jsonl" "$out.wine.jsonl" | head -n 20 >&2 || true
    same=0
fi
if ! cmp -s "$out.linux.story-only" "$out.wine.story"; then
    echo "the stories differ (< Linux, > Wine):" >&2
    diff "$out.linux.story-only" "$out.wine.story" | head -n 20 >&2 || true
    same=0
fi
[ $same -eq 1 ] || exit 1
echo "same trace ($(wc -l <"$out.wine.jsonl") calls) and story ($(wc -l <"$out.wine.story") lines) on Linux and under Wine"
