#!/usr/bin/env bash
# release-package.sh ZIP PLUGIN CMAKE PACKAGE_SOURCES
#
# The release zip holds exactly Velmarin.asi, "Tovrane Velmarin.ini" and
# "Velmarin Guide.txt", side by side; its Velmarin.asi is the file the Wine suite
# tests; the two texts are ours with Windows line ends; and the guide quotes the
# version banner exactly as the plug-in shows it.
set -euo pipefail
zip=$1 plugin=$2 cmake=$3 sources=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "$zip: $*" >&2
    failed=1
}

entries=$(cd "$work" && "$cmake" -E tar tf "$zip" | sort)
expected=$(printf '%s\n' "Tovrane Velmarin.ini" "Velmarin Guide.txt" Velmarin.asi | sort)
[ "$entries" = "$expected" ] || fail "holds" $entries", not the plug-in and its two texts"
(cd "$work" && "$cmake" -E tar xf "$zip")

cmp -s "$work/Velmarin.asi" "$plugin" || fail "its Velmarin.asi is not the tested $plugin"

for text in "Tovrane Velmarin.ini" "Velmarin Guide.txt"; do
    [ -f "$work/$text" ] || continue
    if grep -q $'[^\r]$' "$work/$text" || grep -q $'^$' "$work/$text"; then
        fail "$text has a line that does not end in CR LF"
    fi
done
if [ -f "$work/Tovrane Velmarin.ini" ]; then
    tr -d '\r' <"$work/Tovrane Velmarin.ini" | cmp -s - "$sources/Tovrane Velmarin.ini" ||
        fail "its settings file is not win/package/Tovrane Velmarin.ini"
fi

banner=$(grep -a -o 'Velmarin V [0-9][0-9.]* By Tovrane \[Gamepad Only\]' "$plugin" | head -n 1)
[ -n "$banner" ] || fail "no version banner found in $plugin"
if [ -f "$work/Velmarin Guide.txt" ]; then
    grep -q '@VERSION@' "$work/Velmarin Guide.txt" && fail "the guide's version was not filled in"
    grep -qF "\"$banner\"" "$work/Velmarin Guide.txt" ||
        fail "the guide does not quote the banner the plug-in shows: $banner"
fi
[ $failed -eq 0 ] && echo "$(basename "$zip"): the tested Velmarin.asi, its settings file and guide; banner \"$banner\""
exit $failed
