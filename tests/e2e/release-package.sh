#!/usr/bin/env bash
# release-package.sh ZIP PLUGIN CMAKE PACKAGE_SOURCES EXTRAS CHECKER
#
# The release zip holds exactly Velmarin.asi, "Velmarin Settings Check.exe",
# "Tovrane Velmarin.ini", "Velmarin Guide.txt", "Velmarin Controls.png" and
# "Velmarin Menu.png", side by side; its Velmarin.asi and its checker are the files
# the Wine suite tests; the two texts are ours with
# Windows line ends; the guide quotes the version banner exactly as the plug-in
# shows it, carries the banner's version in its title, names every other file
# of the zip, and names the button of every control index in the controls table
# (EXTRAS/control-table.tsv, written from the table by velmarin-handout) beside
# that index; the pictures are PNGs, the controls card 1920 x 1080, both as the
# Linux build drew them (EXTRAS).
set -euo pipefail
zip=$1 plugin=$2 cmake=$3 sources=$4 extras=$5 checker=$6

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
    echo "$zip: $*" >&2
    failed=1
}

entries=$(cd "$work" && "$cmake" -E tar tf "$zip" | sort)
expected=$(printf '%s\n' "Tovrane Velmarin.ini" "Velmarin Guide.txt" "Velmarin Controls.png" "Velmarin Menu.png" \
    Velmarin.asi "Velmarin Settings Check.exe" | sort)
[ "$entries" = "$expected" ] ||
    fail "holds [$(echo $entries)], not the plug-in, the checker, its two texts and its two pictures"
(cd "$work" && "$cmake" -E tar xf "$zip")

cmp -s "$work/Velmarin.asi" "$plugin" || fail "its Velmarin.asi is not the tested $plugin"
cmp -s "$work/Velmarin Settings Check.exe" "$checker" || fail "its settings checker is not the tested $checker"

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
version=${banner#Velmarin V }
version=${version%% *}
guide="$work/Velmarin Guide.txt"
if [ -f "$guide" ]; then
    tr -d '\r' <"$guide" >"$work/guide.lf"
    grep -q '@[A-Z]*@' "$work/guide.lf" && fail "the guide has a line left unfilled: $(grep -m1 '@[A-Z]*@' "$work/guide.lf")"
    grep -qF "\"$banner\"" "$work/guide.lf" ||
        fail "the guide does not quote the banner the plug-in shows: $banner"
    title=$(head -n 1 "$work/guide.lf")
    [ "$title" = "VELMARIN $version - PLAYER'S GUIDE" ] ||
        fail "the guide's title \"$title\" does not carry the banner's version $version"
    # A player learns what each file of the zip is for from the guide.
    while IFS= read -r entry; do
        [ "$entry" = "Velmarin Guide.txt" ] && continue
        tr '\n' ' ' <"$work/guide.lf" | tr -s ' ' | grep -qF "$entry" ||
            fail "the guide does not name $entry, which the zip holds"
    done <<<"$entries"

    # The (button, control) pairs of the guide's control tables: the button
    # column (from the third character, 26 wide; "A or RB" names two) and the
    # control column (7 wide; "73 / 76" names two).
    awk '
        function trim(s) { sub(/^ +/, "", s); sub(/ +$/, "", s); return s }
        length($0) >= 35 && substr($0, 1, 2) == "  " && substr($0, 3, 1) != " " {
            b = trim(substr($0, 3, 26)); c = trim(substr($0, 29, 7))
            if (c == "" || c !~ /^[0-9][0-9 \/]*$/) next
            sub(/^or /, "", b); sub(/ \(\*\)$/, "", b)
            nb = split(b, names, / or /); nc = split(c, numbers, / \/ /)
            for (i = 1; i <= nb && i <= nc; i++) print numbers[i] "\t" names[i]
        }' "$work/guide.lf" | sort -u >"$work/named"
    [ -s "$extras/control-table.tsv" ] || fail "no controls table in $extras/control-table.tsv"
    while IFS=$'\t' read -r index button; do
        grep -qxF "$index"$'\t'"$button" "$work/named" ||
            fail "the guide does not name the button \"$button\" beside control $index"
    done <"$extras/control-table.tsv"
fi

# A PNG's width and height: the first eight bytes of its header chunk.
png_size() {
    [ "$(od -An -tx1 -N8 "$1" | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "not a PNG"; return; }
    od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", ((($1*256+$2)*256+$3)*256+$4), ((($5*256+$6)*256+$7)*256+$8) }'
}
card="$work/Velmarin Controls.png"
menu="$work/Velmarin Menu.png"
if [ -f "$card" ]; then
    [ "$(png_size "$card")" = 1920x1080 ] || fail "its controls card is $(png_size "$card"), not a 1920x1080 PNG"
    cmp -s "$card" "$extras/controls-card.png" || fail "its controls card is not the one the Linux build drew"
fi
if [ -f "$menu" ]; then
    case $(png_size "$menu") in
    "not a PNG" | 0x*) fail "its menu picture is not a PNG" ;;
    esac
    cmp -s "$menu" "$extras/menu-sheet.png" || fail "its menu picture is not the demo drive's contact sheet"
fi
[ $failed -eq 0 ] && echo "$(basename "$zip"): the tested Velmarin.asi and checker, its settings file, guide and two" \
    "pictures; banner \"$banner\"; $(wc -l <"$extras/control-table.tsv") controls named"
exit $failed
