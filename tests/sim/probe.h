// Running scenarios against the probe plug-in (fixtures/probe_plugin.cpp), which
// does in each frame what the value of control 300 names.
#pragma once

#include "fixtures/probe_kinds.h"
#include "sim/scenario/session.h"

#include <string>

namespace probe {

inline sim::SessionOptions Options() {
    sim::SessionOptions options;
    options.pluginPath = PROBE_PLUGIN_PATH;
    return options;
}

inline sim::RunResult Run(const std::string& scenario) { return sim::RunScenarioText(scenario, Options()); }

// "axis 300 N": the probe makes a frame of kind N from the next frame on.
inline std::string Do(int kind) { return "axis 300 " + std::to_string(kind) + "\n"; }

} // namespace probe
