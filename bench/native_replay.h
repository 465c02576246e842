// The floor of a frame: the native calls a frame made, made again one by one
// through the host's call interface, with no plug-in logic around them. It is
// built as a shared library of its own, compiled and linked like the plug-in, so
// that its calls reach the host the same way the plug-in's do.
#pragma once

#include <cstddef>
#include <cstdint>

// One native call as the plug-in made it: the hash, then slotCount argument slots.
struct NativeCallRecord {
    uint64_t hash;
    uint32_t slotCount;
};

// Makes the calls in order, taking their argument slots one after another from
// slots. Returns the results folded together, so that each is really read.
extern "C" uint64_t ReplayNativeCalls(const NativeCallRecord* calls, size_t count, const uint64_t* slots);
