// The straight-line floor of a frame: its recorded native calls written out as
// code, one call after another with every argument a constant, reading only the
// results the plug-in reads. velmarin-floor-writer generates its source from the
// recordings of every state, and it is built like the plug-in, so it is the least
// any code can execute to make exactly these calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// image: where the plug-in is loaded. Its strings and globals go to the natives as
// pointers; the replay passes the same addresses, as offsets from image.
using StraightReplay = uint64_t (*)(const char* image);

struct StraightFloor {
    const char* state; // a FrameState's name
    StraightReplay replay;
};

extern "C" const StraightFloor kStraightFloors[];
extern "C" const std::size_t kStraightFloorCount;

// The straight-line floor of a state, or nullptr if the library has none (it is
// generated from the same list of states, so only a stale build lacks one).
inline StraightReplay FindStraightReplay(const char* state) {
    for (std::size_t i = 0; i < kStraightFloorCount; ++i) {
        if (std::string_view(kStraightFloors[i].state) == state) {
            return kStraightFloors[i].replay;
        }
    }
    return nullptr;
}
