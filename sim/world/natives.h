// The table of every native the simulated game knows: name, hash, argument
// signature, whether its result is recorded, and what it does to the world.
//
// Signature letters, one per 64-bit argument slot:
//   i  32-bit integer or handle (upper 32 bits must be zero)
//   b  bool as a 32-bit 0 or 1 (upper 32 bits zero)
//   f  single-precision float, its bit pattern in the low half (upper half zero)
//   s  pointer to a NUL-terminated string (never null)
//   p  pointer to an int32 the native writes (never null)
#pragma once

#include "sim/world/world.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sim {

// The decoded arguments of one call, already checked against the signature.
class NativeArgs {
  public:
    // SLOTS as pushed, but that each string slot holds the text's pool entry
    // (sim/world/text_pool.h), as the host hands them to a handler.
    explicit NativeArgs(const uint64_t* slots) : slotValues(slots) {}
    int32_t I(int n) const { return static_cast<int32_t>(static_cast<uint32_t>(slotValues[n])); }
    uint32_t U(int n) const { return static_cast<uint32_t>(slotValues[n]); }
    bool B(int n) const { return slotValues[n] != 0; }
    float F(int n) const;
    PooledString Text(int n) const {
        return PooledString::FromEntry(
            reinterpret_cast<const std::string*>(static_cast<uintptr_t>(slotValues[n])));
    }
    int32_t* P(int n) const { return reinterpret_cast<int32_t*>(static_cast<uintptr_t>(slotValues[n])); }

  private:
    const uint64_t* slotValues;
};

struct NativeContext {
    World& world;
    const NativeArgs& args;
    std::string& error; // set by a handler for a malformed call (empty before): the run stops
};

using NativeHandler = int32_t (*)(NativeContext& context);

// The most arguments any native of the table takes.
inline constexpr int kMaxNativeArgs = 11;

struct NativeInfo {
    const char* name;
    uint64_t hash;
    const char* signature;
    bool recordsResult; // false: the trace shows null (no result, or none the plug-in uses)
    NativeHandler handler;
    // Worked out from the signature, for the host's check and record of every
    // call: its length; per slot the bits that must be zero (the upper half of an
    // integer or float, all but the lowest of a bool); the pointers (never null),
    // the pointers written through and the strings, as bit masks;
    // and the letter the trace reads each slot by ('i', 'f' or 's'; a bool and a
    // written value are integers), padded to the longest signature.
    std::ptrdiff_t argCount = 0; // as wide as an index, like the host's count of pushes
    uint64_t forbiddenBits[kMaxNativeArgs] = {};
    uint32_t pointerSlots = 0;
    uint32_t outSlots = 0;
    uint32_t stringSlots = 0;
    char traceKinds[kMaxNativeArgs + 1] = {};
    // Its calls are listed in the trace's index of each frame (kIndexedNatives).
    bool indexed = false;
};

// The natives whose calls the trace lists, frame by frame, as it records them
// (Trace::IndexedCalls): a reader that looks for these few among a frame's
// hundreds of calls (the menu's story, for the navigation pass's claims and the
// texture dictionaries asked and released) reads only them.
inline constexpr std::string_view kIndexedNatives[] = {"DisableControlAction", "RequestStreamedTextureDict",
                                                       "ReleaseStreamedTextureDict"};

// A table entry, with the rest worked out from its signature.
constexpr NativeInfo MakeNative(const char* name, uint64_t hash, const char* signature, bool recordsResult,
                                NativeHandler handler) {
    NativeInfo info{name, hash, signature, recordsResult, handler};
    for (int i = 0; signature[i] != '\0'; ++i) {
        const uint32_t bit = 1u << i;
        const char kind = signature[i];
        info.argCount = i + 1;
        info.forbiddenBits[i] = kind == 'b'                  ? ~uint64_t{1}
                                : kind == 'i' || kind == 'f' ? 0xFFFFFFFF00000000ull
                                                             : 0;
        info.pointerSlots |= kind == 's' || kind == 'p' ? bit : 0u;
        info.outSlots |= kind == 'p' ? bit : 0u;
        info.stringSlots |= kind == 's' ? bit : 0u;
        info.traceKinds[i] = kind == 'f' || kind == 's' ? kind : 'i';
    }
    for (std::string_view indexed : kIndexedNatives) {
        info.indexed |= indexed == name;
    }
    return info;
}

std::span<const NativeInfo> NativeTable();

// The lookup by hash, on every call: one slot per native in a table of 512, the
// slot taken from the top bits of the hash times a multiplier chosen at compile
// time so that no two natives share a slot (natives.cpp): one multiply, one load
// and one compare of the whole hash. A slot without a native holds an entry whose
// hash belongs to another slot, which no hash of its own slot can equal, so no
// slot is ever empty.
inline constexpr std::size_t kNativeSlots = 512;
inline constexpr int kNativeSlotShift = 64 - 9;
extern const std::array<const NativeInfo*, kNativeSlots> kNativesBySlot;
extern const uint64_t kNativeSlotMultiplier;

inline const NativeInfo* FindNative(uint64_t hash) {
    const NativeInfo* native =
        kNativesBySlot[static_cast<std::size_t>((hash * kNativeSlotMultiplier) >> kNativeSlotShift)];
    return native->hash == hash ? native : nullptr;
}

const NativeInfo* FindNativeByName(std::string_view name);

} // namespace sim
