// The call gate: the one place that knows how arguments travel to a native and how
// its result comes back. Every argument takes a 64-bit slot; 32-bit values are
// zero-extended (so -1 travels as 0x00000000FFFFFFFF), a float travels as its bit
// pattern in the low half, a pointer travels whole. Results are read at once,
// before the next call can reuse the slot.
#pragma once

#include "host/bit_cast.h"
#include "host/host_interface.h"

#include <cstdint>

namespace gate {

inline uint64_t Slot(int32_t value) { return static_cast<uint32_t>(value); }
inline uint64_t Slot(uint32_t value) { return value; }
inline uint64_t Slot(bool value) { return value ? 1u : 0u; }
inline uint64_t Slot(float value) { return BitCast<uint32_t>(value); }
inline uint64_t Slot(const char* text) { return reinterpret_cast<uintptr_t>(text); }
inline uint64_t Slot(int32_t* out) { return reinterpret_cast<uintptr_t>(out); }

template <typename... Args> inline uint64_t Call(uint64_t hash, Args... args) {
    nativeInit(hash);
    (nativePush64(Slot(args)), ...);
    return *nativeCall();
}

inline int32_t AsInt(uint64_t result) { return static_cast<int32_t>(static_cast<uint32_t>(result)); }
inline uint32_t AsHash(uint64_t result) { return static_cast<uint32_t>(result); }
inline bool AsBool(uint64_t result) { return static_cast<uint32_t>(result) != 0; }
inline uint8_t AsByte(uint64_t result) { return static_cast<uint8_t>(result); }

} // namespace gate
