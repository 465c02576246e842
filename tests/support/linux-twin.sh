# Sourced by the scripts that hold another runner's play of a scenario against the
# Linux one (tests/e2e/same-run.sh under Wine, tests/web/same-run.sh in WebAssembly).

# play_on_linux SCENARIO OUT LINUX_SIM: plays the scenario with velmarin-sim into
# OUT.linux.{jsonl,story,err}; stops the script unless the run passes.
play_on_linux() {
    local scenario=$1 out=$2 linux_sim=$3 status=0
    if [ ! -x "$linux_sim" ]; then
        echo "no Linux stand-in host at $linux_sim: build the Linux side first" \
            "(cmake --preset default && cmake --build --preset default)" >&2
        exit 1
    fi
    mkdir -p "$(dirname "$out")"
    "$linux_sim" --trace "$out.linux.jsonl" --pictures "$out.pictures" "$scenario" \
        >"$out.linux.story" 2>"$out.linux.err" || status=$?
    if [ $status -ne 0 ]; then
        cat "$out.linux.err" >&2
        echo "the scenario fails on Linux (exit status $status)" >&2
        exit 1
    fi
}

# same_as_linux OUT SIDE NAME PLACE: OUT.SIDE.{jsonl,story} must equal the Linux
# run's byte for byte, but for the lines naming the picture files velmarin-sim
# wrote (the other runners draw no pictures, and pictures change nothing in a run).
# NAME and PLACE word the messages: "Wine" / "under Wine".
same_as_linux() {
    local out=$1 side=$2 name=$3 place=$4 same=1
    grep -v '^velmarin-sim: picture ' "$out.linux.story" >"$out.linux.story-only" || true
    if ! cmp -s "$out.linux.jsonl" "$out.$side.jsonl"; then
        echo "the traces differ (< Linux, > $name):" >&2
        diff "$out.linux.jsonl" "$out.$side.jsonl" | head -n 20 >&2 || true
        echo "both side by side where they part: scripts/playground $out.linux.jsonl $out.$side.jsonl" >&2
        same=0
    fi
    if ! cmp -s "$out.linux.story-only" "$out.$side.story"; then
        echo "the stories differ (< Linux, > $name):" >&2
        diff "$out.linux.story-only" "$out.$side.story" | head -n 20 >&2 || true
        same=0
    fi
    [ $same -eq 1 ] || exit 1
    echo "same trace ($(wc -l <"$out.$side.jsonl") calls) and story ($(wc -l <"$out.$side.story") lines) on Linux and $place"
}
