#!/usr/bin/env python3
"""The no-allocation tour reaches every line of src/ that can run after start-up.

Runs the tour (NoAllocation.NoFrameOfAnyStateAllocates) of a --coverage build,
reads the plug-in's line counts with gcovr and fails, naming each line, if a line
of src/ never ran and is not one of the exceptions below. An exception that no
longer matches a line the tour misses fails too, so the list stays true.

Usage: tour_coverage.py TEST-PERFORMANCE SOURCE-DIR PLUGIN-BUILD-DIR
Exit status 77 (skipped) when gcovr is not installed.
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

# (file, function, the line's text, or "*" for every line of the function or file,
# why the tour does not run it). Functions are named as gcov names them.
EXCEPTIONS = [
    ("src/settings/profile_reader.cpp", "*", "*",
     "the settings are read once, at start-up; the tour has no settings file, and "
     "tests/settings drives the reader"),
    ("src/host/test_hook_linux.cpp", "*", "*",
     "the benchmarks, the soak and the handout call the test hook; the plug-in never does"),
    ("src/menu/item_list_drawing.cpp", "MainMenu2::Draw()", "return;",
     "every tab has at least one item and the selection stays inside the list"),
    ("src/menu/item_list_drawing.cpp", "MainMenu2::Draw()", "default:",
     "every entry has one of the four kinds"),
    ("src/menu/item_list_drawing.cpp", "MainMenu2::Draw()", "break; // an unknown kind draws nothing",
     "every entry has one of the four kinds"),
    ("src/menu/menu_model.cpp", "FadeAndDrawActiveMenu(BaseMenu&)",
     "menu.texturesLoaded = menu.AreTexturesLoaded();",
     "the first of the two asks: a menu's opacity rises only once both dictionaries "
     "are loaded, and they are forgotten only at opacity 0"),
    ("src/menu/tab_contents.cpp", "(anonymous namespace)::ReadState((anonymous namespace)::StateSource, bool)",
     "return kept;",
     "after a switch over every state source; the compiler cannot know the switch is complete"),
    ("src/menu/tab_contents.cpp", "BuildTabItems(char const*, MenuEntry*, int*)", "*itemCount = 0;",
     "every tab label has a catalogue"),
]


def missed_lines(report, source_dir):
    """(file, function, text, line number) of every line of code that never ran."""
    missed = []
    for entry in report["files"]:
        path = entry["file"]
        with open(os.path.join(source_dir, path), encoding="utf-8") as source:
            text = source.read().split("\n")
        functions = sorted((f["lineno"], f["name"]) for f in entry.get("functions", []))
        for line in entry["lines"]:
            if line["gcovr/noncode"] or line.get("gcovr/excluded") or line["count"] > 0:
                continue
            number = line["line_number"]
            function = ""
            for start, name in functions:
                if start <= number:
                    function = name
            missed.append((path, function, text[number - 1].strip(), number))
    return missed


def excepted(miss, exception):
    path, function, text, _ = miss
    file, excepted_function, excepted_text, _ = exception
    return (path == file and excepted_function in ("*", function) and excepted_text in ("*", text))


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip().split("\n\n")[2], file=sys.stderr)
        return 64
    test_binary, source_dir, plugin_dir = sys.argv[1:]
    if shutil.which("gcovr") is None:
        print("SKIPPED: gcovr is not installed (scripts/install-deps test installs it)")
        return 77
    for folder, _, files in os.walk(plugin_dir):
        for name in files:
            if name.endswith(".gcda"):
                os.remove(os.path.join(folder, name))
    tour = subprocess.run([test_binary, "--gtest_filter=NoAllocation.NoFrameOfAnyStateAllocates"],
                          capture_output=True, text=True)
    if tour.returncode != 0:
        print(tour.stdout[-4000:], tour.stderr[-4000:])
        print("the tour itself failed")
        return 1
    with tempfile.TemporaryDirectory() as work:
        output = os.path.join(work, "coverage.json")
        subprocess.run(["gcovr", "--root", source_dir, "--filter", os.path.join(source_dir, "src") + "/",
                        "--object-directory", plugin_dir, "--json", output, plugin_dir],
                       check=True, capture_output=True, cwd=source_dir)
        with open(output, encoding="utf-8") as report_file:
            report = json.load(report_file)
    missed = missed_lines(report, source_dir)
    code_lines = sum(1 for f in report["files"] for l in f["lines"] if not l["gcovr/noncode"])
    failed = False
    for miss in missed:
        if not any(excepted(miss, exception) for exception in EXCEPTIONS):
            print(f"{miss[0]}:{miss[3]}: the tour never runs this line (in {miss[1]}): {miss[2]}")
            failed = True
    for exception in EXCEPTIONS:
        if not any(excepted(miss, exception) for miss in missed):
            print(f"{exception[0]}: the exception for {exception[1]} \"{exception[2]}\" matches no missed line: "
                  "the tour runs it now, or it is gone; remove it")
            failed = True
    if failed:
        return 1
    print(f"the tour runs {code_lines - len(missed)} of the {code_lines} lines of code in src/; "
          f"the {len(missed)} it does not run are all listed exceptions")
    return 0


if __name__ == "__main__":
    sys.exit(main())
