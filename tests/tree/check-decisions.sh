#!/usr/bin/env bash
# check-decisions.sh TOP CTEST BUILD
#
# docs/decisions.md names the tests that hold each decision; a renamed or
# removed test must not leave it naming one that no longer exists. Every name
# in backticks that starts with a test folder ("menu.Fade.X", "controls.X/Y/*")
# must be a test of the Linux build in BUILD (a trailing * stands for any
# ending), or, for the Wine and WebAssembly suites, be added by name in their
# CMakeLists.txt (a trailing .* stands for any ending there too). A folder
# alone ("the `e2e.` ones") names no test.
set -euo pipefail
top=$1 ctest=$2 build=$3
doc="$top/docs/decisions.md"
known=$("$ctest" --test-dir "$build" -N | sed -n 's/^ *Test *#[0-9]*: //p' | sed 's/  #.*//')
suites="$top/tests/e2e/CMakeLists.txt $top/web/CMakeLists.txt $top/tests/web/CMakeLists.txt"
names=$(grep -o '`[a-z0-9_]*\.[A-Za-z0-9/*._-]*`' "$doc" | tr -d '`' | sort -u |
    grep -E '^(controls|e2e|handout|host|menu|menu_drawing|performance|pictures|reliability|settings|sim|tree|web)\.' |
    grep -v '\.$')
[ -n "$names" ] || { echo "$doc names no test" >&2; exit 1; }
missing=0
while IFS= read -r name; do
    prefix=${name%\*}
    if [ "$prefix" != "$name" ]; then
        grep -qF -- "$prefix" <<<"$known" && continue
        # A family the Wine suite adds in a loop: e2e.registration.${fault}.
        grep -qE -- "NAME ${prefix//./\\.}\\$\\{" $suites && continue
    else
        grep -qxF -- "$name" <<<"$known" && continue
        grep -qE -- "NAME ${name//./\\.}( |$)" $suites && continue
    fi
    echo "docs/decisions.md names $name, which is no test" >&2
    missing=1
done <<<"$names"
[ $missing -eq 0 ] && echo "docs/decisions.md: $(wc -l <<<"$names") test names, each a test"
exit $missing
