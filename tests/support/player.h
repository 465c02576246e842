// A player in the simulated game, as scenario lines: the controls by name, at the
// wheel, working the menu. Shared by every folder's tests, so that one player is
// described one way.
#pragma once

#include "sim/scenario/session.h"

#include <initializer_list>
#include <string>

namespace player {

// The controls the tests press (see /docs/scenarios.md for the numbering).
constexpr int kModifier = 99;
constexpr int kOpen = 27;
constexpr int kLeft = 85;
constexpr int kRight = 74;
constexpr int kUp = 27;
constexpr int kDown = 19;
constexpr int kBack = 80;
constexpr int kSelect = 73;
constexpr int kSelectAlt = 76;

// A player at the wheel of "car", one frame driven.
inline const std::string kAtTheWheel = "vehicle car kind car\nenter car driver\nrun 1\n";

// The same with the car's handle fixed at 7, for expectations that name it.
inline const std::string kInCar = "vehicle car kind car handle 7\nenter car driver\nrun 1\n";

// Hold the modifier and tap open; the opening frame runs and the modifier is let go.
inline const std::string kOpenMenu = "hold 99\ntap 27\nrun 1\nrelease 99\n";

// Two frames after the opening the menu is first drawn; 21 steps later it is shown in full.
inline const std::string kUntilShown = "run 23\n";

inline std::string Frames(int frames) { return "run " + std::to_string(frames) + "\n"; }

// Taps the controls together and runs `frames` frames (one by default).
inline std::string Tap(std::initializer_list<int> controls, int frames = 1) {
    std::string line = "tap";
    for (int control : controls) {
        line += " " + std::to_string(control);
    }
    return line + "\n" + Frames(frames);
}
inline std::string Tap(int control, int frames = 1) { return Tap({control}, frames); }

// Taps one control `times` times, one frame apart.
inline std::string Taps(int control, int times) {
    std::string lines;
    for (int i = 0; i < times; ++i) {
        lines += Tap(control);
    }
    return lines;
}

// At the wheel with the menu open and fully shown on LIGHTS.
inline std::string MenuShown() { return kAtTheWheel + kOpenMenu + kUntilShown; }

// Through the menu, with the modifier up and the menu closed before and after: open
// it, step left from LIGHTS onto SETTINGS, down to the item, select it, close it and
// let it fade out. For the settings that have no key in the settings file.
inline std::string ToggleSettingsItem(int item) {
    return kOpenMenu + Frames(25) + Tap(kLeft) + Taps(kDown, item) + Tap(kSelect) + Tap(kBack, 25);
}
inline const std::string kNotificationsOff = ToggleSettingsItem(5); // "Show Notifections"
inline const std::string kLeaveEngineOnOff = ToggleSettingsItem(4); // "Leave Engine On"

// Plays a scenario against the plug-in.
inline sim::RunResult Drive(const std::string& text) { return sim::RunScenarioText(text); }

} // namespace player
