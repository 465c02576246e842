// The parts of the player's guide that come from the code: the controls, each
// with its button of the game's standard gamepad layout (the controls table) and
// the control index the plug-in reads, and the timings in frames and seconds.
#pragma once

#include "sim/handout/plugin_controls.h"

#include <string>
#include <vector>

namespace sim {

// The guide's text is at most this many characters a line.
inline constexpr int kGuideWidth = 80;

// The body of the CONTROLS section, and of the TIMINGS section; each ends in a
// line end.
std::string GuideControls(const std::vector<PluginControl>& controls, const PluginTimings& timings);
std::string GuideTimings(const PluginTimings& timings);

// `guide` with each line that is exactly "@CONTROLS@" or "@TIMINGS@" replaced by
// that text; false if either marker is missing.
bool FillGuide(const std::string& guide, const std::string& controls, const std::string& timings,
               std::string* filled);

// The button of a control index in the standard layout, or "control N" when the
// controls table has no row for it.
std::string ButtonOf(int32_t control);

} // namespace sim
