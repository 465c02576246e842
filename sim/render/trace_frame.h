// A recorded frame drawn again: the draw list a frame's trace lines make, as the
// game built it while the plug-in called. The text natives go through the
// simulated game's own handlers (the pending style, one text per DrawTextAt), the
// sprites are drawn from the dictionaries loaded at that point of the run, which
// the trace tells by HasStreamedTextureDictLoaded answering 1 and
// ReleaseStreamedTextureDict. A game that loads a dictionary later without being
// asked again (the varied game's late textures) shows sprites the trace cannot
// tell of: they are drawn as unloaded, as nothing, until the next answer of 1.
#pragma once

#include "sim/world/world.h"

#include <set>
#include <string>
#include <string_view>

namespace sim::render {

struct TraceFrame {
    DrawList draws;
    int calls = 0;       // the lines read as calls
    int unreadLines = 0; // lines that are no call of a known native
    std::string error;   // the first call the game refused, as the run would have stopped
};

// `lines`: one frame's trace lines. `loaded`: the dictionaries loaded when the frame
// began; on return, when it ended.
TraceFrame DrawTraceFrame(std::string_view lines, std::set<std::string>& loaded);

} // namespace sim::render
