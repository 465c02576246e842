#!/usr/bin/env bash
# wine-prefix.sh create|remove STATE WINE64
#
# The Wine suite shares one Wine prefix per test run: the setup test creates it,
# once, in a fresh temporary folder and writes its path into STATE for the other
# tests; the cleanup test stops its wineserver and removes it. A prefix left by
# an interrupted run is removed before a new one is made.
set -euo pipefail
action=$1 state=$2 wine64=$3
here=$(cd "$(dirname "$0")" && pwd)
source "$here/wine-env.sh"

remove() {
    [ -f "$state" ] || return 0
    local prefix
    prefix=$(cat "$state")
    if [ -d "$prefix" ]; then
        WINEPREFIX=$prefix "$(wineserver_of "$wine64")" -k 2>/dev/null || true
        rm -rf "$prefix"
    fi
    rm -f "$state"
}

case $action in
create)
    remove
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/velmarin-wine.XXXXXX")
    echo "$prefix" >"$state" # at once: a run stopped during wineboot leaves it to the next run to remove
    log="$prefix.log"
    started=$SECONDS
    # wineboot sets the new prefix up; wineserver -w waits until that is done.
    if ! WINEPREFIX=$prefix wine_env "$wine64" wineboot --init >"$log" 2>&1 ||
        ! WINEPREFIX=$prefix "$(wineserver_of "$wine64")" -w; then
        cat "$log" >&2
        rm -f "$log"
        remove
        echo "wine-prefix: cannot create a Wine prefix with $wine64" >&2
        exit 1
    fi
    rm -f "$log"
    echo "wine-prefix: $prefix ready in $((SECONDS - started)) s"
    ;;
remove)
    remove
    ;;
*)
    echo "usage: $0 create|remove STATE WINE64" >&2
    exit 64
    ;;
esac
