#!/usr/bin/env python3
"""check_includes.py TOP

Every quoted #include of the tree points down a layer or stays beside its file:

- src/ (the plug-in) includes only its own headers, from its root ("host/...");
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
LAYERS = ["files", "gamepad", "world", "trace", "story", "host", "scenario", "render", "soak", "handout",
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


def problems(top):
    found = []
    for path in tracked_files(top):
        parts = path.split("/")
        part = parts[0]
        if part not in MAY_INCLUDE:
            continue
        folder = parts[1] if len(parts) > 2 else None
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
                    continue
                allowed = MAY_INCLUDE[part] | EXTRA.get((part, folder), set())
                if kind not in allowed:
                    found.append(f"{where}: {part}/ may not include {kind} headers")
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
