// The viewer's look at one recorded frame: its trace lines drawn again
// (sim/render/trace_frame.h) and laid out as paint primitives for a canvas of the
// given size, as JSON. Portable: the page's module wraps it (viewer_web.cpp).
#pragma once

#include <string>
#include <string_view>

namespace web {

// `loaded`: the dictionaries loaded when the frame began, one a line. The reply:
// {"paint": [...], "loaded": [...] (when the frame ended), "calls", "unreadLines", "error"}.
std::string ViewerFrameJson(std::string_view lines, std::string_view loaded, double paintWidth,
                            double paintHeight);

} // namespace web
