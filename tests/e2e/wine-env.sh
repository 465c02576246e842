# Sourced by the Wine suite's scripts: how every Windows program of the suite is
# run under Wine.

# Runs a command with Wine quiet (WINEDEBUG=-all), without the .NET and HTML
# engines, which a console program never needs and a fresh prefix would offer to
# download, and without the menu builder, which would leave empty folders under
# ~/.config and ~/.local/share. The locale is pinned: Wine picks its code page
# from it, and under a double-byte one (Japanese: 932) its settings reader joins
# a byte from 0x81 up with the next (docs/settings-file.md), so results would
# depend on the machine (double-byte-code-page.sh sets VELMARIN_WINE_LOCALE to
# show that difference). WINEPREFIX comes from the caller.
wine_env() {
    LC_ALL=${VELMARIN_WINE_LOCALE:-C.UTF-8} WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" "$@"
}

# Whether the runner itself got to say something: it writes the story on
# stdout and signs every message on stderr with "velmarin-host:" (an unmet
# expectation, "FILE:LINE: ...", is followed by such a line too).
runner_started() {
    [ -s "$1" ] || grep -q '^velmarin-host: ' "$2"
}

# wine_run OUT ERR COMMAND...: runs the command under wine_env with stdout to OUT
# and stderr to ERR, and again (three tries in all, a second apart) when wine64
# failed before the runner started. Now and then it exits with status 1 saying
# nothing (about once in a few thousand starts), or its connection to the
# wineserver breaks ("wine client error:...: Connection reset by peer"), or, when
# it starts just as the prefix's wineserver shuts down after its last client,
# it cannot reach it ("wine: a wine server seems to be running, but I cannot
# connect to it." and a line naming its pid). Only such start-up failures are
# tried again; once the runner has started, whatever it does counts.
wine_run() {
    local out=$1 err=$2 attempt status=0
    shift 2
    for attempt in 1 2 3; do
        status=0
        wine_env "$@" >"$out" 2>"$err" || status=$?
        if [ "$status" -eq 0 ] || runner_started "$out" "$err"; then
            return "$status"
        fi
        if [ -s "$err" ] && grep -qv -e '^wine client error' -e 'Connection reset by peer' \
            -e '^wine: a wine server seems to be running, but I cannot connect to it' \
            -e '^   You probably need to kill that process' "$err"; then
            return "$status" # wine64 said something else: no start-up hiccup
        fi
        echo "wine64 failed with status $status before the runner started (attempt $attempt)" >&2
        [ "$attempt" -eq 3 ] || sleep 1
    done
    return "$status"
}

# The wineserver that belongs to a wine64 binary.
wineserver_of() {
    local dir
    dir=$(dirname "$1")
    if [ -x "$dir/wineserver" ]; then
        echo "$dir/wineserver"
    else
        command -v wineserver
    fi
}

# The prefix the setup test made for this test run.
wine_prefix_from() {
    if [ ! -f "$1" ]; then
        echo "no Wine prefix for this test run ($1 is missing): run the suite with ctest, whose setup test makes it" >&2
        return 1
    fi
    cat "$1"
}
