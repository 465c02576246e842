#!/usr/bin/env bash
# Builds profile_probe.exe with mingw-w64 and runs it under wine64 on every
# *.ini entry of a directory, the way the plug-in reads its settings file:
# each entry is copied, as "Tovrane Velmarin.ini", into a working directory
# of its own and read through the relative path ".\Tovrane Velmarin.ini".
# An entry may also be a directory (it is copied as one) to see what the
# reader does when the path names no file.
#
#   run-probe.sh [--string] DIR [SECTION [KEY...]]
#
# SECTION defaults to "Settings", the keys to the plug-in's four keys.
# Prints one line per entry and key:  NAME<TAB>KEY=VALUE
# (with --string a third column shows the raw text; see profile_probe.c).
#
# Needs the packages in win/PACKAGES. Wine runs with WINEDEBUG=-all in a
# fresh prefix under /tmp that is removed at the end. The Windows code page
# depends on the locale Wine starts in, so the locale is fixed to C.UTF-8
# (Wine then reads files without a byte-order mark as Windows-1252).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

string=()
if [[ "${1:-}" == "--string" ]]; then
    string=(--string)
    shift
fi
if [[ $# -lt 1 || ! -d "$1" ]]; then
    echo "usage: run-probe.sh [--string] DIR [SECTION [KEY...]]" >&2
    exit 2
fi
dir="$(cd "$1" && pwd)"
shift
section="${1:-Settings}"
[[ $# -gt 0 ]] && shift
keys=("$@")
if [[ ${#keys[@]} -eq 0 ]]; then
    keys=(isUsingAlternativeHandbreak autoTurnOffIndicator autoTurnOnBrakelightsOnIdle manualEngineStart)
fi

wine64="$(command -v wine64 || echo /usr/lib/wine/wine64)"
wineserver="$(command -v wineserver || echo /usr/lib/wine/wineserver)"
cc=x86_64-w64-mingw32-gcc-posix

work="$(mktemp -d /tmp/profile-probe.XXXXXX)"
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
export LC_ALL=C.UTF-8
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

"$cc" -std=c11 -O2 -Wall -Wextra -Werror -ffp-contract=off -static \
    -o "$work/profile_probe.exe" "$here/profile_probe.c"

# The first start sets the prefix up (and prints a note about syswow64);
# keep that out of the results.
"$wine64" "$work/profile_probe.exe" 'nul' Settings none >/dev/null 2>&1 || true

# Once in a few thousand starts wine64 exits with status 1 before the probe
# prints anything. Such a run says nothing about the file, so it is retried;
# every other failure stops the script.
probe() {
    local name="$1" out attempt
    for attempt in 1 2 3; do
        if out="$(cd "$work/run" && "$wine64" "$work/profile_probe.exe" "${string[@]}" \
            '.\Tovrane Velmarin.ini' "$section" "${keys[@]}" 2>"$work/stderr")" &&
            [[ "$(printf '%s\n' "$out" | wc -l)" -eq ${#keys[@]} ]]; then
            printf '%s\n' "$out" | tr -d '\r' | sed "s|^|$name\t|"
            return 0
        fi
        echo "run-probe.sh: $name: wine64 run $attempt failed: $(head -c 500 "$work/stderr")" >&2
    done
    return 1
}

shopt -s nullglob
for entry in "$dir"/*.ini; do
    name="$(basename "$entry")"
    rm -rf "$work/run"
    mkdir "$work/run"
    cp -a "$entry" "$work/run/Tovrane Velmarin.ini"
    probe "$name"
done
