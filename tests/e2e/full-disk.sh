#!/usr/bin/env bash
# full-disk.sh WINE64 STATE RUNNER SCENARIO
#
# The runner under Wine writing its trace onto a full disk (a 256 KiB tmpfs):
# status 2, a message that names the full disk (Wine's runtime alone would say
# "No such file or directory" or "Invalid argument"), and nothing left there.
# Mounting needs root's mount privilege: without it the case is skipped (77),
# and where CI is set it fails instead.
set -euo pipefail
wine64=$1 state=$2 runner=$3 scenario=$4
here=$(cd "$(dirname "$0")" && pwd)
disk=$(mktemp -d)
cleanup() {
    umount "$disk" 2>/dev/null || true
    rmdir "$disk"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=256k tmpfs "$disk" 2>/dev/null; then
    if [ -n "${CI:-}" ]; then
        echo "cannot mount a small tmpfs here, and CI is set" >&2
        exit 1
    fi
    echo "cannot mount a small tmpfs here (needs root): skipped" >&2
    exit 77
fi
"$here/runner-verdict.sh" 2 "^velmarin-host: cannot write $disk/drive.jsonl: No space left on device" \
    "$wine64" "$state" "$runner" --quiet --trace "$disk/drive.jsonl" "$scenario"
left=$(ls -A "$disk")
if [ -n "$left" ]; then
    echo "left on the full disk: $left" >&2
    exit 1
fi
