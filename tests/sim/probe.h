// Running scenarios against the probe plug-in (fixtures/probe_plugin.cpp), which
// does in each frame what the value of control 300 names.
#pragma once

#include "scenario/session.h"

#include <string>

namespace probe {

// The probe's kinds of frame (see fixtures/probe_plugin.cpp).
enum Kind {
    kUnknownNative = 1,
    kWrongArgumentCount = 2,
    kSignExtendedSlot = 3,
    kDrawWithoutBegin = 4,
    kTextWithOthersBetween = 5,
    kPostWithoutBegin = 6,
    kCallWithoutInit = 7,
    kNullString = 8,
    kPostNotification = 9,
    kReturn = 10,
    kTwoDrawsOneBegin = 11,
    kBoolHoldingTwo = 12,
    kFloats = 13,
    kControlReads = 14,
    kScreen = 15,
    kInitTwice = 16,
    kTextures = 17,
    kPostWithTwoComponents = 18,
    kTextLeftOpen = 19,
};

inline sim::SessionOptions Options() {
    sim::SessionOptions options;
    options.pluginPath = PROBE_PLUGIN_PATH;
    return options;
}

inline sim::RunResult Run(const std::string& scenario) { return sim::RunScenarioText(scenario, Options()); }

// "axis 300 N": the probe makes a frame of kind N from the next frame on.
inline std::string Do(int kind) { return "axis 300 " + std::to_string(kind) + "\n"; }

} // namespace probe
