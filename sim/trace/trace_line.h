// A trace line read back: the call's frame, native and arguments by the kinds its
// signature gives (the JSON form Trace writes, CallRecord::Json). For the tools that
// look at a recorded run: the viewer paints a frame from its calls.
#pragma once

#include "sim/trace/trace.h"

#include <optional>
#include <string_view>

namespace sim {

// nullopt for a line that is not a call of a known native with arguments of its
// signature's kinds.
std::optional<CallRecord> ReadTraceLine(std::string_view line);

} // namespace sim
