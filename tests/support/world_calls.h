// One native of the simulated game called straight through its table entry, as
// the host would call it: the arguments in 64-bit slots, each string handed to
// the handler as its pool entry. For the tests of the world's handlers.
#pragma once

#include "sim/world/natives.h"
#include "sim/world/text_pool.h"
#include "sim/world/world.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace world_calls {

// The slot of a float (its bits in the low half), a string and an int (no sign
// extension), as the call gate fills them.
inline uint64_t F(float value) { return std::bit_cast<uint32_t>(value); }
inline uint64_t S(const char* text) { return reinterpret_cast<uintptr_t>(text); }
inline uint64_t I(int32_t value) { return static_cast<uint32_t>(value); }

// Calls the native NAME on WORLD and gives its result. A problem the handler
// reports goes to *error, or, without ERROR, fails the test.
inline int32_t Call(sim::World& world, const char* name, std::initializer_list<uint64_t> slots,
                    std::string* error = nullptr) {
    const sim::NativeInfo* native = sim::FindNativeByName(name);
    EXPECT_NE(native, nullptr) << name;
    std::vector<uint64_t> values(slots);
    // The host hands a handler each string as its pool entry.
    for (std::size_t i = 0; i < values.size() && native->signature[i] != '\0'; ++i) {
        if (native->signature[i] == 's') {
            values[i] = reinterpret_cast<uintptr_t>(sim::PoolEntry(reinterpret_cast<const char*>(values[i])));
        }
    }
    sim::NativeArgs args(values.data());
    std::string problem;
    sim::NativeContext context{world, args, problem};
    const int32_t result = native->handler(context);
    if (error != nullptr) {
        *error = problem;
    } else {
        EXPECT_EQ(problem, "") << name;
    }
    return result;
}

} // namespace world_calls
