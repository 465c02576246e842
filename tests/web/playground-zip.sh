#!/usr/bin/env bash
# playground-zip.sh ZIP SITE CMAKE
#
# The playground's zip holds the page exactly as it is served from SITE, at the
# zip's top level: index.html, the module (.mjs and .wasm), the page's scripts,
# the textures and the font, each file byte for byte.
set -euo pipefail
zip=$1 site=$2 cmake=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && "$cmake" -E tar xf "$zip")
for needed in index.html velmarin-playground.mjs velmarin-playground.wasm playground.mjs paint.mjs \
    textures/index.json textures/mphud/missionpassedgradient.png fonts/DejaVuSans.ttf; do
    [ -f "$work/$needed" ] || { echo "$zip lacks $needed" >&2; exit 1; }
done
if ! diff -r "$site" "$work" >&2; then
    echo "$zip is not the page as served from $site" >&2
    exit 1
fi
echo "$zip: the page as served, $(find "$work" -type f | wc -l) files"
