#!/usr/bin/env bash
# settings-through-runners.sh OUT LINUX_SIM RUNNER WINE64 STATE
#
# The settings corpus (tools/settings-corpus) through both runners: for each file,
# one short drive whose calls show all four settings (the engine held off or not,
# brake lights forced at a standstill or not, the right indicator combo on 73 or
# 76, the automatic cancel reading the steering or not), played by velmarin-sim
# with our reader and by velmarin-host.exe under Wine with the real Velmarin.asi,
# which asks Wine's GetPrivateProfileIntA. The traces and stories must be the same
# (tests/e2e/same-run.sh), and each runner checks that the plug-in left the
# settings file byte for byte as it was and added nothing to the game folder.
set -euo pipefail
out=$1 linux_sim=$2 runner=$3 wine64=$4 state=$5
top=$(cd "$(dirname "$0")/../.." && pwd)

rm -rf "$out"
mkdir -p "$out/corpus" "$out/runs"
python3 "$top/tools/settings-corpus/generate.py" --files-only "$out/corpus" >/dev/null

files=0
failed=()
for file in "$out/corpus"/*.ini; do
    name=$(basename "$file" .ini)
    scenario="$out/runs/$name.scn"
    cat >"$scenario" <<SCN
settings-file $file
vehicle car kind car handle 300
enter car driver
run 2
hold 99
tap 68
tap 73
tap 76
run 1
release 99
axis 63 127
run 3
SCN
    files=$((files + 1))
    if ! bash "$top/tests/e2e/same-run.sh" "$scenario" "$out/runs/$name" "$linux_sim" "$runner" "$wine64" \
        "$state" >"$out/runs/$name.log" 2>&1; then
        failed+=("$name")
        sed "s/^/$name: /" "$out/runs/$name.log" | head -n 12 >&2
    fi
done
if [ ${#failed[@]} -ne 0 ]; then
    echo "${#failed[@]} of $files settings files play differently under Wine: ${failed[*]}" >&2
    exit 1
fi
echo "$files settings files: the same trace and story on Linux and under Wine"
