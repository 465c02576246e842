#!/usr/bin/env bash
# install-deps-messages.sh TOP
#
# scripts/install-deps on a machine whose packages, user and commands this test
# makes up: a PATH of its own holds a dpkg-query that reports the packages listed
# in $fake/installed, an id that gives $fake/uid, an apt-get that records its
# arguments and says what apt-get says on a machine without apt-utils, and sudo,
# node and npm only where a case puts them. Each case checks the status, the
# exact messages and what apt-get was asked to do.
set -euo pipefail
top=$1
script=$top/scripts/install-deps
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fake=$work/bin
mkdir -p "$fake"
for tool in bash grep dirname cat; do
    ln -s "$(command -v "$tool")" "$fake/$tool"
done
cat >"$fake/dpkg-query" <<'END'
#!/bin/bash
for last; do :; done
grep -qx -- "$last" "$FAKE/installed" && printf 'install ok installed'
exit 0
END
cat >"$fake/id" <<'END'
#!/bin/bash
cat "$FAKE/uid"
END
cat >"$fake/apt-get" <<'END'
#!/bin/bash
echo "apt-get $*" >>"$FAKE/apt.log"
if [ "$1" = install ]; then
    echo "debconf: delaying package configuration, since apt-utils is not installed" >&2
    echo "Setting up the packages"
fi
END
chmod +x "$fake/dpkg-query" "$fake/id" "$fake/apt-get"
export FAKE=$work

# case: name, job, uid, extra commands on PATH, packages installed,
#       expected status, expected stderr, expected apt-get log
check() {
    local name=$1 job=$2 uid=$3 commands=$4 installed=$5 want_status=$6 want_err=$7 want_apt=$8
    rm -f "$fake/sudo" "$fake/node" "$fake/npm" "$work/apt.log"
    for command in $commands; do
        printf '#!/bin/bash\n' >"$fake/$command"
        chmod +x "$fake/$command"
    done
    echo "$uid" >"$work/uid"
    tr ' ' '\n' <<<"$installed" >"$work/installed"
    local status=0
    PATH=$fake "$fake/bash" "$script" "$job" >"$work/out" 2>"$work/err" || status=$?
    local err apt
    err=$(cat "$work/err")
    apt=$(cat "$work/apt.log" 2>/dev/null || true)
    if [ "$status" != "$want_status" ] || [ "$err" != "$want_err" ] || [ "$apt" != "$want_apt" ] ||
        [ -s "$work/out" ]; then
        echo "FAIL $name: status $status (want $want_status)" >&2
        echo "  stderr: $err" >&2
        echo "  want:   $want_err" >&2
        echo "  apt-get: $apt" >&2
        echo "  want:    $want_apt" >&2
        echo "  stdout: $(cat "$work/out")" >&2
        failures=$((failures + 1))
    fi
}

demo_all="cmake g++ make pkg-config libcairo2-dev liblzma-dev fonts-dejavu-core googletest libgtest-dev libgmock-dev libbenchmark-dev"
demo_but_two="cmake g++ make pkg-config liblzma-dev fonts-dejavu-core googletest libgtest-dev libgmock-dev"

check "user without sudo" demo 1000 "node npm" "$demo_but_two" 1 \
    "Missing Debian packages: libcairo2-dev libbenchmark-dev
Install them as root with: su -c 'apt-get update && apt-get install -y --no-install-recommends libcairo2-dev libbenchmark-dev'" ""
check "user with sudo" demo 1000 "node npm sudo" "$demo_but_two" 1 \
    "Missing Debian packages: libcairo2-dev libbenchmark-dev
Install them with: sudo sh -c 'apt-get update && apt-get install -y --no-install-recommends libcairo2-dev libbenchmark-dev'" ""
check "all there" demo 1000 "" "$demo_all" 0 "" ""
check "root installs quietly" demo 0 "node npm" "$demo_but_two" 0 "" \
    "apt-get update -qq
apt-get install -y -qq --no-install-recommends libcairo2-dev libbenchmark-dev"
# The playground needs only its build and its server: no test tools, no Wine,
# no C++ libraries; Node.js from Debian only where there is no node.
check "playground, no node" playground 1000 "" "cmake" 1 \
    "Missing Debian packages: make emscripten fonts-dejavu-core nodejs
Install them as root with: su -c 'apt-get update && apt-get install -y --no-install-recommends make emscripten fonts-dejavu-core nodejs'" ""
check "playground, node at hand" playground 1000 "node npm" "cmake make emscripten fonts-dejavu-core" 0 "" ""
# Every package once, wine64 too (win/PACKAGES and the test list both had it).
echo 1000 >"$work/uid"
: >"$work/installed"
test_missing=$(PATH=$fake "$fake/bash" "$script" test 2>&1 | head -n 1 || true)
if [ "$(tr ' ' '\n' <<<"${test_missing#Missing Debian packages: }" | sort | uniq -d)" != "" ] ||
    [ "$(tr ' ' '\n' <<<"$test_missing" | grep -cx wine64)" != 1 ]; then
    echo "FAIL the test job's list names a package twice: $test_missing" >&2
    failures=$((failures + 1))
fi
check "usage" nonsense 1000 "" "" 2 "usage: $script [--check] demo|test|playground|package" ""

[ "$failures" -eq 0 ] || exit 1
echo "every case as expected"
