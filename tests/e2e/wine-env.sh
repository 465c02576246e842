# Sourced by the Wine suite's scripts: how every Windows program of the suite is
# run under Wine.

# Runs a command with Wine quiet (WINEDEBUG=-all) and without the .NET and HTML
# engines, which a console program never needs and a fresh prefix would offer to
# download. WINEPREFIX comes from the caller.
wine_env() {
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$@"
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
