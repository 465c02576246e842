#!/usr/bin/env bash
# runner-verdict.sh STATUS PATTERN WINE64 STATE RUNNER ARGS...
#
# Runs velmarin-host.exe under Wine and requires exit status STATUS and, on its
# standard error, a line matching the extended regular expression PATTERN (an
# empty PATTERN: no message at all).
set -euo pipefail
want_status=$1 pattern=$2 wine64=$3 state=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
prefix=$(wine_prefix_from "$state")

errors=$(mktemp)
output=$(mktemp)
trap 'rm -f "$errors" "$output"' EXIT
status=0
WINEPREFIX=$prefix wine_run "$output" "$errors" "$wine64" "$@" || status=$?
cat "$errors"
if [ "$status" -ne "$want_status" ]; then
    echo "exit status $status, expected $want_status" >&2
    exit 1
fi
if [ -z "$pattern" ]; then
    if [ -s "$errors" ]; then
        echo "expected no message" >&2
        exit 1
    fi
elif ! grep -Eq -- "$pattern" "$errors"; then
    echo "no message matches: $pattern" >&2
    exit 1
fi
