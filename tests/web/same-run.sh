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
source "$(cd "$(dirname "$0")/../support" && pwd)/linux-twin.sh"

play_on_linux "$scenario" "$out" "$linux_sim"
# Node's own fetch would make the module's loader fail to read its .wasm.
status=0
"$node" --no-experimental-fetch "$web_sim" --trace "$out.web.jsonl" "$scenario" \
    >"$out.web.story" 2>"$out.web.err" || status=$?
if [ $status -ne 0 ]; then
    head -c 2000 "$out.web.err" >&2
    echo "the scenario fails in WebAssembly (exit status $status)" >&2
    exit 1
fi

same_as_linux "$out" web WebAssembly "in WebAssembly"
