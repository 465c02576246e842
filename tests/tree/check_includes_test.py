#!/usr/bin/env python3
"""check_includes_test.py TOP

The include check against a copy of today's plug-in with one include added at a
time: an include up or across the plug-in's floors must fail it, one down or within
a floor must not, and a file that stands on no floor must fail it.
"""
import os
import shutil
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_includes  # noqa: E402

TOP = None

# (file under src/, header it starts to include, the complaint or None)
CASES = [
    ("vehicle/vehicle_actions.cpp", "menu/navigation.h", "the vehicle floor may not include the menu floor"),
    ("host/natives.h", "host/script_loop.h", "the ground floor may not include the top floor"),
    ("host/script_state.cpp", "vehicle/notifications.h", "the ground floor may not include the vehicle floor"),
    ("settings/settings.cpp", "vehicle/vehicle_actions.h", "the settings floor may not include the vehicle floor"),
    ("controls/control_bindings.cpp", "menu/navigation.h", "the bindings floor may not include the menu floor"),
    ("menu/navigation.cpp", "controls/quick_actions.h", "the menu floor may not include the controls floor"),
    ("controls/modifier.cpp", "host/vehicle_tracking.h", "the controls floor may not include the top floor"),
    ("settings/settings_file_windows.cpp", "menu/menu_model.h", "the settings floor may not include the menu floor"),
    ("menu/menu_model.cpp", "controls/control_bindings.h", None),
    ("controls/driving_aids.cpp", "menu/menu_model.h", None),
    ("vehicle/notifications.cpp", "vehicle/vehicle_actions.h", None),
    ("host/vehicle_tracking.cpp", "settings/settings.h", None),
]


class PluginFloors(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="check-includes-")
        shutil.copytree(os.path.join(TOP, "src"), os.path.join(self.tree, "src"))

    def tearDown(self):
        shutil.rmtree(self.tree)

    def add_include(self, path, include):
        with open(os.path.join(self.tree, "src", path), "a", encoding="utf-8") as source:
            source.write(f'#include "{include}"\n')

    def test_todays_plugin_passes(self):
        self.assertEqual(check_includes.problems(self.tree), [])

    def test_an_include_against_the_floors_fails(self):
        for path, include, complaint in CASES:
            with self.subTest(path=path, include=include):
                self.tearDown()
                self.setUp()
                self.add_include(path, include)
                found = check_includes.problems(self.tree)
                if complaint is None:
                    self.assertEqual(found, [])
                else:
                    self.assertEqual(len(found), 1, found)
                    self.assertTrue(found[0].startswith(f"src/{path}:"), found[0])
                    self.assertTrue(found[0].endswith(f'#include "{include}": {complaint}'), found[0])

    def test_an_include_beside_the_file_is_held_to_the_floors_too(self):
        self.add_include("controls/control_bindings.cpp", "quick_actions.h")
        self.assertEqual(check_includes.problems(self.tree), [
            'src/controls/control_bindings.cpp:' + str(self.line_count("controls/control_bindings.cpp")) +
            ': #include "quick_actions.h": the bindings floor may not include the controls floor'
        ])

    def test_a_new_file_of_host_stands_on_no_floor_until_placed(self):
        with open(os.path.join(self.tree, "src", "host", "frame_clock.h"), "w", encoding="utf-8") as header:
            header.write("#pragma once\n")
        self.add_include("host/script_loop.cpp", "host/frame_clock.h")
        found = check_includes.problems(self.tree)
        self.assertIn("src/host/frame_clock.h: stands on no floor of the plug-in (PLUGIN_FLOORS)", found)
        self.assertTrue(any(line.endswith("host/frame_clock.h stands on no floor of the plug-in (PLUGIN_FLOORS)")
                            for line in found), found)

    def line_count(self, path):
        with open(os.path.join(self.tree, "src", path), encoding="utf-8") as source:
            return sum(1 for _ in source)


if __name__ == "__main__":
    if len(sys.argv) < 2:
        print("usage: check_includes_test.py TOP", file=sys.stderr)
        sys.exit(64)
    TOP = sys.argv.pop(1)
    unittest.main()
