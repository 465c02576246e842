#!/usr/bin/env bash
# check-format.sh TOP CLANG_FORMAT
#
# Every C and C++ file of the tree is formatted as the .clang-format at the top
# asks: clang-format --dry-run -Werror over the files git tracks (or, outside a
# checkout, every such file but the build trees). To fix: clang-format -i FILES.
set -euo pipefail
top=$1 clang_format=$2
cd "$top"
if ! command -v "$clang_format" >/dev/null; then
    echo "clang-format not found: cannot check the format (Debian: clang-format)" >&2
    exit 1
fi
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.c' '*.cpp' '*.h')
else
    mapfile -t files < <(find . -path ./build -prune -o -path ./out -prune -o \
        \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -type f -print | sort)
fi
[ ${#files[@]} -gt 0 ] || { echo "no C or C++ files found under $top" >&2; exit 1; }
if ! "$clang_format" --dry-run -Werror "${files[@]}"; then
    echo "not formatted; run: clang-format -i FILES" >&2
    exit 1
fi
echo "${#files[@]} files formatted as .clang-format asks"
