/*
 * Turns one recorded frame into a JSON reply: the newline-separated names become a set, the frame
 * is drawn against that set, and the draws are laid out for the given canvas size.
 */
#include "web/viewer.h"

#include "web/paint_json.h"

#include "sim/render/paint.h"
#include "sim/render/trace_frame.h"
#include "sim/trace/trace.h"

#include <set>
#include <string>

namespace web {

std::string ViewerFrameJson(std::string_view lines, std::string_view loaded, double paintWidth,
                            double paintHeight) {
    std::set<std::string> dictionaries;
    std::size_t start = 0;
    while (start < loaded.size()) {
        std::size_t end = loaded.find('\n', start);
        end = end == std::string_view::npos ? loaded.size() : end;
        // Blank lines add no name: "a\n\nb" gives a from 0 to 1, nothing at 2, then b from 3 to 4,
        // and start becomes 5, past the size, which ends the loop.
        if (end > start) {
            dictionaries.emplace(loaded.substr(start, end - start));
        }
        start = end + 1;
    }
    // Must come before the "loaded" list is written, since that list reports the set as it stands
    // when the frame has ended.
    const sim::render::TraceFrame frame = sim::render::DrawTraceFrame(lines, dictionaries);
    std::string out = "{\"paint\":";
    AppendPaintJson(out, sim::render::ToPaintList(frame.draws, paintWidth, paintHeight));
    out += ",\"loaded\":[";
    bool first = true;
    // The set gives each name once, in sorted order, whatever the input's order or repeats.
    for (const std::string& name : dictionaries) {
        out += (first ? "" : ",") + sim::JsonString(name);
        first = false;
    }
    out += "],\"calls\":" + std::to_string(frame.calls) +
           ",\"unreadLines\":" + std::to_string(frame.unreadLines) +
           ",\"error\":" + sim::JsonString(frame.error) + "}";
    return out;
}

} // namespace web
