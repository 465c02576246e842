#!/usr/bin/env bash
# pe-names.sh imports|exports FILE OBJDUMP
#
# Reads a Windows binary's import or export table with objdump -p and checks it
# against the script host's eight export names, written out here on their own:
#
#   imports FILE: FILE is a DLL that imports from ScriptHookV.dll exactly the
#     eight names, and from nothing else but Windows system DLLs (so no mingw
#     runtime DLL such as libstdc++-6.dll, which a player's game does not have);
#     it imports only what the plug-in calls: the platform's profile reader
#     (GetPrivateProfileIntA) for the settings file, and no file functions of the C
#     library, which only the Linux build's own profile reader uses; and it exports
#     nothing (the Linux build's test hook, say, must not reach the shipped file);
#   exports FILE: FILE exports exactly the eight names, as the real host does.
set -euo pipefail
mode=$1 file=$2 objdump=$3

host_names=(
    '?scriptRegister@@YAXPEAUHINSTANCE__@@P6AXXZ@Z'
    '?scriptUnregister@@YAXPEAUHINSTANCE__@@@Z'
    '?keyboardHandlerRegister@@YAXP6AXKGEHHHH@Z@Z'
    '?keyboardHandlerUnregister@@YAXP6AXKGEHHHH@Z@Z'
    '?scriptWait@@YAXK@Z'
    '?nativeInit@@YAX_K@Z'
    '?nativePush64@@YAX_K@Z'
    '?nativeCall@@YAPEA_KXZ'
)
# The C library's file functions; the plug-in opens no file itself.
file_functions=(fopen _wfopen fread fgets fgetc fclose setvbuf)
# Windows' own DLLs, in lower case; api-ms-win-* are its API sets.
system_dlls='^(kernel32|msvcrt|ntdll|user32|advapi32|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'

dump=$("$objdump" -p "$file")
failed=0
fail() {
    echo "$file: $*" >&2
    failed=1
}

# Compares a list of names (one per line, on stdin) with the host's eight.
compare_with_host_names() {
    local what=$1 seen expected
    seen=$(sort)
    expected=$(printf '%s\n' "${host_names[@]}" | sort)
    if [ "$seen" != "$expected" ]; then
        fail "$what is not exactly the host's eight names"
        diff <(echo "$expected") <(echo "$seen") | sed -n 's/^< /  missing: /p; s/^> /  not a host name: /p' >&2
    fi
}

case $mode in
imports)
    sed -n '/^Characteristics/,/^$/p' <<<"$dump" | grep -qx $'\tDLL' || fail "is not a DLL"
    # "DLL Name: X" opens a block of "vma hint name" lines that ends at a blank line.
    imports=$(awk '/^\tDLL Name: /{dll=$3; next}
                   dll != "" && /^\t[0-9a-f]+\t/ {print dll "\t" $3; next}
                   /^$/{dll=""}' <<<"$dump")
    dlls=$(grep -o '^	DLL Name: .*' <<<"$dump" | sed 's/^\tDLL Name: //' | sort)
    [ -n "$dlls" ] || fail "imports nothing"
    grep -qx 'ScriptHookV.dll' <<<"$dlls" || fail "does not import from ScriptHookV.dll"
    [ "$(grep -cx 'ScriptHookV.dll' <<<"$dlls")" -le 1 ] || fail "names ScriptHookV.dll twice"
    awk -F'\t' '$1 == "ScriptHookV.dll" {print $2}' <<<"$imports" | compare_with_host_names "the import from ScriptHookV.dll"
    while read -r dll; do
        [ "$dll" = ScriptHookV.dll ] && continue
        tr '[:upper:]' '[:lower:]' <<<"$dll" | grep -Eq "$system_dlls" || fail "imports from $dll, which is not a Windows system DLL"
    done <<<"$dlls"
    awk -F'\t' '$2 == "GetPrivateProfileIntA" {print $1}' <<<"$imports" | grep -qix 'kernel32.dll' ||
        fail "does not import GetPrivateProfileIntA from KERNEL32.dll"
    for name in "${file_functions[@]}"; do
        awk -F'\t' -v name="$name" '$2 == name {found = 1} END {exit !found}' <<<"$imports" &&
            fail "imports $name, which the plug-in never calls"
    done
    # The name table lists "[ ordinal] name" lines after its heading.
    exported=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^\t\[ *[0-9]*\] //p')
    [ -z "$exported" ] || fail "exports" $exported "(the plug-in exports nothing)"
    [ $failed -eq 0 ] && echo "$file imports the host's eight names from ScriptHookV.dll, and otherwise only from:" $(grep -vx ScriptHookV.dll <<<"$dlls") "; it exports nothing"
    ;;
exports)
    # The name table lists "[ ordinal] name" lines after its heading.
    sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | sed -n 's/^\t\[ *[0-9]*\] //p' |
        compare_with_host_names "the export table"
    [ $failed -eq 0 ] && echo "$file exports exactly the host's eight names"
    ;;
*)
    echo "usage: $0 imports|exports FILE OBJDUMP" >&2
    exit 64
    ;;
esac
exit $failed
