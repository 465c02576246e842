#!/usr/bin/env bash
# double-byte-code-page.sh OUT LINUX_SIM RUNNER WINE64 STATE
#
# The one place where our settings reader knowingly reads a file otherwise than
# the platform's (docs/settings-file.md): under a double-byte code page (Japanese,
# 932) Wine's reader joins a byte from 0x81 up with the byte after it, so a stray
# such byte right before a line end hides the line end. The suite pins the locale
# (C.UTF-8: code page 1252), so this case starts Wine in a Japanese locale of its
# own making (localedef into OUT, found through LOCPATH) and shows both sides of
# the note: in the pinned locale Wine reads the file as velmarin-sim does; in the
# Japanese one the line after the stray byte is lost, as if it were not there.
set -euo pipefail
out=$1 linux_sim=$2 runner=$3 wine64=$4 state=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"
prefix=$(wine_prefix_from "$state")

rm -rf "$out"
mkdir -p "$out/locales"
if ! localedef -i ja_JP -f UTF-8 "$out/locales/ja_JP.UTF-8" >"$out/localedef.log" 2>&1; then
    cat "$out/localedef.log" >&2
    echo "cannot make the ja_JP.UTF-8 locale (Debian: the locales package)" >&2
    exit 1
fi

# x=0x81, then an LF: the byte that may swallow the line end, then the line it would hide.
drive=$'vehicle car kind car\nenter car driver\nrun 3\n'
printf 'setting-raw [Settings]\\r\\nx=\\x81\\nmanualEngineStart=1\\r\\n\n%s' "$drive" >"$out/stray-byte.scn"
printf 'setting-raw [Settings]\\r\\nx=\\x81\\n\n%s' "$drive" >"$out/line-hidden.scn"

"$linux_sim" --quiet --trace "$out/linux.jsonl" "$out/stray-byte.scn"
"$linux_sim" --quiet --trace "$out/linux-hidden.jsonl" "$out/line-hidden.scn"
if cmp -s "$out/linux.jsonl" "$out/linux-hidden.jsonl"; then
    echo "the case shows nothing: manualEngineStart=1 changes no call of the drive" >&2
    exit 1
fi
status=0
WINEPREFIX=$prefix wine_run "$out/pinned.story" "$out/pinned.err" "$wine64" "$runner" --quiet \
    --trace "$out/pinned.jsonl" "$out/stray-byte.scn" || status=$?
WINEPREFIX=$prefix LOCPATH="$out/locales" VELMARIN_WINE_LOCALE=ja_JP.UTF-8 wine_run "$out/japanese.story" \
    "$out/japanese.err" "$wine64" "$runner" --quiet --trace "$out/japanese.jsonl" "$out/stray-byte.scn" ||
    status=$?
if [ $status -ne 0 ]; then
    cat "$out/pinned.err" "$out/japanese.err" >&2
    echo "a run under Wine failed" >&2
    exit 1
fi
if ! cmp -s "$out/pinned.jsonl" "$out/linux.jsonl"; then
    echo "in the pinned locale Wine reads the file otherwise than velmarin-sim" >&2
    exit 1
fi
if ! cmp -s "$out/japanese.jsonl" "$out/linux-hidden.jsonl"; then
    echo "in the Japanese locale Wine no longer hides the line after the stray byte:" \
        "docs/settings-file.md and docs/reliability.md need another look" >&2
    exit 1
fi
echo "pinned locale: read as on Linux; Japanese locale: the line after the stray byte is hidden, as documented"
