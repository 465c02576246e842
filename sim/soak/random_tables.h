// What the soak's random play shares between its files (random_play.cpp, the
// inputs and the game's side; random_scene.cpp, the scene): the models and the
// limits of the scene, and two small helpers.
#pragma once

#include "sim/soak/random_play.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace soak {

// The model each kind gets without a model option, and a car model the plug-in knows.
constexpr uint32_t kDefaultPlane = 0x504C414Eu;
constexpr uint32_t kDefaultHeli = 0x48454C49u;
constexpr uint32_t kDefaultCar = 0x43415221u;
constexpr uint32_t kCargoDeck = 0x15F27762u;

constexpr int32_t kMaxVehicles = 12;
constexpr int32_t kMaxPeds = 6;
constexpr int32_t kPassengerSeats = 4;

template <typename T, std::size_t N> T Pick(Random& random, const T (&table)[N]) {
    return table[random.Below(static_cast<uint32_t>(N))];
}

inline std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace soak
