#!/usr/bin/env bash
# same-run.sh SCENARIO OUT LINUX_SIM NODE WEB_SIM
#
# Plays one scenario twice: on Linux with velmarin-sim and the plug-in's shared
# library, and under Node with velmarin-sim.js, the plug-in and the stand-in host
# built to WebAssembly. Both runs must pass, and their traces and stories must be
# the same, byte for byte. The outputs stay in OUT.{linux,web}.{jsonl,story,err}.
#
# Only the lines velmarin-sim adds about the picture files it wrote are left out:
# the WebAssembly build draws no pictures, and picture lines change nothing in a run.
set -euo pipefail
scenario=$1 out=$2 linux_sim=$3 node=$4 web_sim=$5

if [ ! -x "$linux_sim" ]; then
    echo "no Linux stand-in host at $linux_sim: build the Linux side first" \
        "(cmake --preset default && cmake --build --preset default)" >&2
    exit 1
fi
mkdir -p "$(dirname "$out")"
status=0
"$linux_sim" --trace "$out.linux.jsonl" --pictures "$out.pictures" "$scenario" \
    >"$out.linux.story" 2>"$out.linux.err" || status=$?
if [ $status -ne 0 ]; then
    cat "$out.linux.err" >&2
    echo "the scenario fails on Linux (exit status $status)" >&2
    exit 1
fi
# Node's own fetch would make the module's loader fail to read its .wasm.
status=0
"$node" --no-experimental-fetch "$web_sim" --trace "$out.web.jsonl" "$scenario" \
    >"$out.web.story" 2>"$out.web.err" || status=$?
if [ $status -ne 0 ]; then
    head -c 2000 "$out.web.err" >&2
    echo "the scenario fails in WebAssembly (exit status $status)" >&2
    exit 1
fi

grep -v '^velmarin-sim: picture ' "$out.linux.story" >"$out.linux.story-only" || true
same=1
if ! cmp -s "$out.linux.jsonl" "$out.web.jsonl"; then
    echo "the traces differ (< Linux, > WebAssembly):" >&2
    diff "$out.linux.jsonl" "$out.web.jsonl" | head -n 20 >&2 || true
    same=0
fi
if ! cmp -s "$out.linux.story-only" "$out.web.story"; then
    echo "the stories differ (< Linux, > WebAssembly):" >&2
    diff "$out.linux.story-only" "$out.web.story" | head -n 20 >&2 || true
    same=0
fi
[ $same -eq 1 ] || exit 1
echo "same trace ($(wc -l <"$out.web.jsonl") calls) and story ($(wc -l <"$out.web.story") lines) on Linux and in WebAssembly"
