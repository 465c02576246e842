// Scenario pieces shared by the controls tests: a car the player drives, and the
// ways a player reaches the settings that have no key in the settings file.
#pragma once

#include "sim/scenario/session.h"

#include <gtest/gtest.h>

#include <string>

namespace driving {

// The car (handle 7) the player is at the wheel of from frame 1.
inline const std::string kInCar = "vehicle car kind car handle 7\nenter car driver\nrun 1\n";

// Through the menu, with the modifier up and the menu closed before and after:
// open it, step left from LIGHTS onto SETTINGS, down to the item, select it, close
// it and let it fade out.
inline std::string ToggleSettingsItem(int item) {
    std::string text = "hold 99\ntap 27\nrun 1\nrelease 99\nrun 25\ntap 85\nrun 1\n";
    for (int i = 0; i < item; ++i) {
        text += "tap 19\nrun 1\n";
    }
    return text + "tap 73\nrun 1\ntap 80\nrun 25\n";
}
inline const std::string kNotificationsOff = ToggleSettingsItem(5); // "Show Notifections"
inline const std::string kLeaveEngineOnOff = ToggleSettingsItem(4); // "Leave Engine On"

inline sim::RunResult Drive(const std::string& text) { return sim::RunScenarioText(text); }

} // namespace driving
