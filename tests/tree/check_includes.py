#!/usr/bin/env python3
"""check_includes.py TOP

Every quoted #include of the tree points down a layer or stays beside its file:

- src/ (the plug-in) includes only its own headers, from its root ("host/..."),
  and each file only those of its own floor or of the floors below it that its
  floor may use (PLUGIN_FLOORS below): the ground of host/, the subsystems, the top
  of host/ that drives them;
- sim/ (the stand-in host) includes only "sim/..." headers of its own folder or of
  a folder below it (the order is LAYERS below); the soak and the handout may
  read the plug-in's headers for the layout of its objects, the settings checker
  its profile reader;
- win/ (the Windows side) includes "sim/..." and "win/...";
- web/ (the playground) includes "sim/..." and "web/...";
- bench/ and tests/ include the plug-in's and the stand-in host's headers, and
  their own ("tests/support/...", or a file beside them); tests/ also the
  playground's ("web/...");
- tools/ includes only files beside it.

No include climbs with "..". Prints every include that breaks a rule, and fails
if there is one.
"""
import os
import re
import subprocess
import sys

# The stand-in host's folders, lowest first: a folder may include its own headers
# and those of the folders before it.
LAYERS = ["files", "gamepad", "world", "trace", "story", "host", "scenario", "render", "soak", "lock", "handout",
          "settings_check", "app"]
PLUGIN = {"host", "controls", "menu", "settings", "vehicle"}  # src/'s subsystems
# What each part of the tree may include, besides files beside the including file.
MAY_INCLUDE = {
    "src": {"plugin"},
    "sim": {"sim"},
    "win": {"sim", "win"},
    "web": {"sim", "web"},
    "bench": {"plugin", "sim"},
    "tests": {"plugin", "sim", "tests", "web"},
    "tools": set(),
}
# The soak reads the plug-in's object layout, the handout its bindings' layout, the
# settings checker the plug-in's profile reader.
EXTRA = {("sim", "soak"): {"plugin"}, ("sim", "handout"): {"plugin"}, ("sim", "settings_check"): {"plugin"}}

# The plug-in's floors, lowest first: (floor, the files on it, the floors below it
# that its files may include besides their own floor). A file is named by its path
# under src/ without its extension and platform suffix ("host/script_state" is
# script_state.h and .cpp, "host/dll_entry" dll_entry_windows.cpp); a folder ("menu/")
# holds every file of it that no file entry names. A file on no floor fails the
# check: place it here when you add it.
PLUGIN_FLOORS = [
    # The host interface, the call gate, the native wrappers and the script's state:
    # what every subsystem stands on.
    ("ground", ["host/host_interface", "host/bit_cast", "host/native_call", "host/natives", "host/script_state"],
     set()),
    ("vehicle", ["vehicle/"], {"ground"}),
    ("settings", ["settings/"], {"ground"}),
    # Which button does what, and reading a button while it is withheld: the menu's
    # buttons as much as the combos'.
    ("bindings", ["controls/control_bindings"], {"ground"}),
    ("menu", ["menu/"], {"bindings", "vehicle", "ground"}),
    # The modifier, the combos and the driving aids: a combo opens the menu, leaving
    # the car closes it.
    ("controls", ["controls/"], {"menu", "bindings", "vehicle", "ground"}),
    # The frame loop, vehicle tracking, the entry and the keyboard handler drive the
    # subsystems, and the Linux build's test hook shows them to the benchmarks and
    # the soak.
    ("top", ["host/script_loop", "host/vehicle_tracking", "host/keyboard_handler", "host/dll_entry",
             "host/test_hook"], {"controls", "menu", "bindings", "settings", "vehicle", "ground"}),
]
PLATFORM_SUFFIX = re.compile(r"_(linux|windows|web|posix)$")

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def tracked_files(top):
    try:
        out = subprocess.run(["git", "-C", top, "ls-files", "--", "*.c", "*.cpp", "*.h"],
                             check=True, capture_output=True, text=True).stdout
        return [line for line in out.splitlines() if line]
    except (OSError, subprocess.CalledProcessError):
        found = []
        for root, dirs, files in os.walk(top):
            dirs[:] = [d for d in dirs if d not in ("build", "out", ".git")]
            for name in files:
                if name.endswith((".c", ".cpp", ".h")):
                    found.append(os.path.relpath(os.path.join(root, name), top))
        return sorted(found)


def kind_of(include):
    """Which part of the tree an include names: (part, folder)."""
    first, _, rest = include.partition("/")
    if first == "sim" and rest:
        return "sim", rest.split("/")[0]
    if first in ("win", "tests", "web") and rest:
        return first, None
    if first in PLUGIN and rest:
        return "plugin", first
    return "local", None


def plugin_floor(path):
    """The floor of a plug-in file, named by its path under src/, or None."""
    stem = PLATFORM_SUFFIX.sub("", os.path.splitext(path)[0])
    folder = stem.split("/")[0] + "/"
    for name, files, _ in PLUGIN_FLOORS:
        if stem in files:
            return name
    for name, files, _ in PLUGIN_FLOORS:
        if folder in files:
            return name
    return None


def floor_problem(path, include):
    """Why a plug-in file (path under src/) may not include a plug-in header, or None."""
    floor, target = plugin_floor(path), plugin_floor(include)
    if floor is None:
        return None  # told once for the file itself
    if target is None:
        return f"{include} stands on no floor of the plug-in (PLUGIN_FLOORS)"
    below = next(may for name, _, may in PLUGIN_FLOORS if name == floor)
    if target != floor and target not in below:
        return f"the {floor} floor may not include the {target} floor"
    return None


def problems(top):
    found = []
    for path in tracked_files(top):
        parts = path.split("/")
        part = parts[0]
        if part not in MAY_INCLUDE:
            continue
        folder = parts[1] if len(parts) > 2 else None
        if part == "src" and path.endswith((".cpp", ".h")) and plugin_floor(path.partition("/")[2]) is None:
            found.append(f"{path}: stands on no floor of the plug-in (PLUGIN_FLOORS)")
        with open(os.path.join(top, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                include = match.group(1)
                where = f"{path}:{number}: #include \"{include}\""
                if ".." in include.split("/"):
                    found.append(f"{where}: climbs out of its folder")
                    continue
                kind, target = kind_of(include)
                if kind == "local":
                    if not os.path.isfile(os.path.join(top, os.path.dirname(path), include)):
                        found.append(f"{where}: names no file beside it nor a header from an include root")
                    elif part == "src":
                        beside = os.path.join(os.path.dirname(path.partition("/")[2]), include)
                        problem = floor_problem(path.partition("/")[2], beside)
                        if problem:
                            found.append(f"{where}: {problem}")
                    continue
                allowed = MAY_INCLUDE[part] | EXTRA.get((part, folder), set())
                if kind not in allowed:
                    found.append(f"{where}: {part}/ may not include {kind} headers")
                    continue
                if part == "src" and kind == "plugin":
                    problem = floor_problem(path.partition("/")[2], include)
                    if problem:
                        found.append(f"{where}: {problem}")
                    continue
                if part == "sim" and kind == "sim":
                    if folder not in LAYERS or target not in LAYERS:
                        found.append(f"{where}: sim/{folder or ''} or sim/{target} has no place in the layers")
                    elif LAYERS.index(target) > LAYERS.index(folder):
                        found.append(f"{where}: sim/{folder} is below sim/{target} and may not include it")
    return found


def main():
    if len(sys.argv) != 2:
        print("usage: check_includes.py TOP", file=sys.stderr)
        return 64
    found = problems(sys.argv[1])
    for problem in found:
        print(problem, file=sys.stderr)
    if found:
        print(f"{len(found)} include(s) against the layering (see tests/tree/check_includes.py)", file=sys.stderr)
        return 1
    print("every include points down a layer or beside its file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
