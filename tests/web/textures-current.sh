#!/usr/bin/env bash
# textures-current.sh VELMARIN_TEXTURES PAGE_TEXTURES SCRATCH
#
# The playground page ships the pictures' stand-in textures as PNG files
# (web/page/textures/); they must be what velmarin-textures draws today, so the
# canvas and the PNG pictures show the same textures. After a change to the
# stand-ins: build/default/sim/render/velmarin-textures web/page/textures
set -euo pipefail
tool=$1 page=$2 scratch=$3
rm -rf "$scratch"
"$tool" "$scratch"
if ! diff -r "$page" "$scratch" >/dev/null; then
    diff -rq "$page" "$scratch" >&2 || true
    echo "web/page/textures/ is not what velmarin-textures writes: run $tool web/page/textures" >&2
    exit 1
fi
echo "the page's $(find "$page" -name '*.png' | wc -l) textures are the stand-ins velmarin-textures draws"
