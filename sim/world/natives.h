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

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace sim {

// The decoded arguments of one call, already checked against the signature.
class NativeArgs {
  public:
    explicit NativeArgs(const uint64_t* slots) : slotValues(slots) {}
    int32_t I(int n) const { return static_cast<int32_t>(static_cast<uint32_t>(slotValues[n])); }
    uint32_t U(int n) const { return static_cast<uint32_t>(slotValues[n]); }
    bool B(int n) const { return slotValues[n] != 0; }
    float F(int n) const;
    const char* S(int n) const {
        return reinterpret_cast<const char*>(static_cast<uintptr_t>(slotValues[n]));
    }
    int32_t* P(int n) const { return reinterpret_cast<int32_t*>(static_cast<uintptr_t>(slotValues[n])); }

  private:
    const uint64_t* slotValues;
};

struct NativeContext {
    World& world;
    const NativeArgs& args;
    std::string error; // set by a handler for a malformed call: the run stops
};

using NativeHandler = int32_t (*)(NativeContext& context);

struct NativeInfo {
    const char* name;
    uint64_t hash;
    const char* signature;
    bool recordsResult; // false: the trace shows null (no result, or none the plug-in uses)
    NativeHandler handler;
};

std::span<const NativeInfo> NativeTable();
const NativeInfo* FindNative(uint64_t hash);
const NativeInfo* FindNativeByName(std::string_view name);

} // namespace sim
