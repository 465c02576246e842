#!/usr/bin/env bash
# settings-check.sh OUT LINUX_CHECK WINDOWS_CHECK WINE64 STATE SHIPPED_INI OBJDUMP
#
# "Velmarin Settings Check.exe" under Wine, held against velmarin-settings on Linux:
#
# - every file of the settings corpus (tools/settings-corpus): both checkers give
#   the same report and exit status (the first line, which names the file by its
#   path, aside), and the Windows one finds that GetPrivateProfileIntA reads the
#   same four values as the plug-in's own reader;
# - a player's game folders: the checker started with no argument, as a
#   double-click starts it, checks the folder it lies in (the shipped settings file:
#   status 0); a settings file saved as "Tovrane Velmarin.ini.txt" and one with a
#   misspelt key give their warnings and status 1. With its output in a pipe it
#   does not wait for a key (the test would hang), nor with --no-wait.
# It imports only KERNEL32.dll and msvcrt.dll, so it starts on any player's machine.
# The reports stay in OUT.
set -euo pipefail
out=$1 linux_check=$2 windows_check=$3 wine64=$4 state=$5 shipped=$6 objdump=$7
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
source "$here/wine-env.sh"
prefix=$(wine_prefix_from "$state")

rm -rf "$out"
mkdir -p "$out/corpus" "$out/linux" "$out/windows" "$out/games"
python3 "$top/tools/settings-corpus/generate.py" --files-only "$out/corpus" >/dev/null

failed=0
fail() {
    echo "$*" >&2
    failed=1
}
imports=$("$objdump" -p "$windows_check" | sed -n 's/^[[:space:]]*DLL Name: //p' | sort | tr '\n' ' ')
[ "$imports" = "KERNEL32.dll msvcrt.dll " ] || fail "$(basename "$windows_check") imports $imports"
same_line="Windows' own reader (GetPrivateProfileIntA) reads the same four values."

files=0 agreeing=0
for file in "$out/corpus"/*.ini; do
    name=$(basename "$file" .ini)
    files=$((files + 1))
    linux_status=0 windows_status=0
    "$linux_check" "$file" >"$out/linux/$name.txt" 2>&1 || linux_status=$?
    WINEPREFIX=$prefix wine_run "$out/windows/$name.txt" "$out/windows/$name.err" "$wine64" "$windows_check" \
        --no-wait "$file" || windows_status=$?
    tr -d '\r' <"$out/windows/$name.txt" >"$out/windows/$name.lf"
    if ! grep -qxF "$same_line" "$out/windows/$name.lf"; then
        fail "$name: no word that GetPrivateProfileIntA and the plug-in's reader agree (exit status" \
            "$windows_status): $(grep -m1 "Windows' own reader" "$out/windows/$name.lf" ||
                head -c 600 "$out/windows/$name.lf" "$out/windows/$name.err")"
        continue
    fi
    # The Windows report, less the second opinion's line and the blank line before it.
    if ! diff <(tail -n +2 "$out/linux/$name.txt") \
        <(tail -n +2 "$out/windows/$name.lf" | awk -v s="$same_line" '
            { lines[NR] = $0 }
            END { for (i = 1; i <= NR; i++) {
                      if (lines[i] == "" && lines[i + 1] == s) { i++; continue }
                      print lines[i] } }') >"$out/windows/$name.diff"; then
        fail "$name: the reports differ:"
        head -n 10 "$out/windows/$name.diff" >&2
        continue
    fi
    if [ "$linux_status" -ne "$windows_status" ]; then
        fail "$name: exit status $linux_status on Linux, $windows_status under Wine"
        continue
    fi
    agreeing=$((agreeing + 1))
done
echo "$agreeing of $files corpus files: the same report on Linux and under Wine, and GetPrivateProfileIntA" \
    "reads the same $((agreeing * 4)) values"

# check NAME STATUS TEXT... : the checker run in a game folder, as a player runs it.
check() {
    local name=$1 want=$2 status=0
    shift 2
    WINEPREFIX=$prefix wine_run "$out/games/$name.txt" "$out/games/$name.err" "$wine64" "$@" || status=$?
    tr -d '\r' <"$out/games/$name.txt" >"$out/games/$name.lf"
    [ "$status" -eq "$want" ] || fail "$name: exit status $status, expected $want: $(cat "$out/games/$name.lf")"
}
game() {
    mkdir -p "$out/games/$1"
    printf 'MZ' >"$out/games/$1/Velmarin.asi"
    printf 'MZ' >"$out/games/$1/ScriptHookV.dll"
    echo "$out/games/$1"
}
expect_line() {
    grep -qxF -- "$2" "$out/games/$1.lf" || fail "$1: no line \"$2\" in: $(cat "$out/games/$1.lf")"
}

# A double-click: no argument, the checker beside the game's files.
folder=$(game double-click)
cp "$shipped" "$folder/Tovrane Velmarin.ini"
cp "$windows_check" "$folder/"
check double-click 0 "$folder/$(basename "$windows_check")"
expect_line double-click "Nothing needs attention: Velmarin reads this file as it stands."
expect_line double-click "$same_line"

folder=$(game misnamed)
cp "$shipped" "$folder/Tovrane Velmarin.ini.txt"
check misnamed 1 "$windows_check" "$folder"
expect_line misnamed "  there is no \"Tovrane Velmarin.ini\" here, so Velmarin uses its defaults; \"Tovrane Velmarin.ini.txt\" looks meant to be it (Windows may hide its ending .txt): rename it to \"Tovrane Velmarin.ini\". The report reads it as if it were."

folder=$(game misspelt)
printf '[Settings]\r\nisUsingAlternativeHandbrake=1\r\n' >"$folder/Tovrane Velmarin.ini"
check misspelt 1 "$windows_check" --no-wait "$folder"
expect_line misspelt "  line 2: Velmarin reads no key \"isUsingAlternativeHandbrake\": did you mean isUsingAlternativeHandbreak? The keys are spelled as Velmarin reads them, letter case aside."
expect_line misspelt "$same_line"

[ $failed -eq 0 ] && echo "the Windows checker under Wine: a double-click, a misnamed file and a misspelt key"
exit $failed
