/*
 * Turns the seed and up to four words into 64-bit draws, and draws into scene changes and into the
 * words a true or false answer may take. Draw builds on Mix, and TextWord supplies a word for a
 * name, so different kinds of choice get different draws.
 */
#include "sim/world/variation.h"

#include <array>

namespace sim {

namespace {

constexpr std::array kNames = {
    VariedAnswerName{"booleans", kVaryBooleans},
    VariedAnswerName{"vehicle-zero", kVaryVehicleZero},
    VariedAnswerName{"notifications", kVaryNotifications},
    VariedAnswerName{"textures", kVaryTextures},
    VariedAnswerName{"controls", kVaryControls},
    VariedAnswerName{"pull-out", kVaryPullOut},
    VariedAnswerName{"replace", kVaryReplace},
};

uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

} // namespace

std::span<const VariedAnswerName> VariedAnswerNames() { return kNames; }

// Each word is folded in and mixed before the next, so the order of the arguments counts. Words
// left out are 0 and mixed all the same.
uint64_t Variation::Draw(uint64_t a, uint64_t b, uint64_t c, uint64_t d) const {
    return Mix(Mix(Mix(Mix(Mix(seedValue) ^ a) ^ b) ^ c) ^ d);
}

SceneChange Variation::SceneChangeAt(int frame, bool seated) const {
    // One draw serves both tests: a pull-out in about 2 frames of 1000, a replacement, from the
    // bits above 20, in about 1. When both hit, the pull-out wins.
    const uint64_t draw = Draw(TextWord("scene"), static_cast<uint64_t>(frame));
    if (On(kVaryPullOut) && seated && draw % 1000 < 2) {
        return SceneChange::PullOut;
    }
    if (On(kVaryReplace) && (draw >> 20) % 1000 < 1) {
        return SceneChange::Replace;
    }
    return SceneChange::None;
}

int32_t Variation::TrueWord(uint64_t draw) {
    const uint32_t high = static_cast<uint32_t>(draw >> 32);
    switch (draw % 8) {
    case 3:
        // Gives 0x100, 0x10000 or 0x1000000: true as a whole word, but 0 to a caller that looks at
        // the low byte alone.
        return static_cast<int32_t>(0x100u << (8 * (high % 3))); // the low byte 0
    case 4:
        return static_cast<int32_t>(0x80000000u);
    case 5:
        return -1;
    case 6:
        return static_cast<int32_t>(high | 1u);
    case 7:
        return static_cast<int32_t>((high & 0xFFFFFF00u) | 0x100u); // low byte 0, the rest anything
    default:
        return 1;
    }
}

int32_t Variation::LowByteAnswer(bool on, uint64_t draw) {
    const uint32_t high = static_cast<uint32_t>(draw >> 32);
    // One draw in four leaves the upper bytes 0; otherwise even a false answer is usually a
    // nonzero word.
    const uint32_t upper = draw % 4 == 0 ? 0u : high & 0xFFFFFF00u;
    uint32_t low = 0;
    if (on) {
        // The | 1 keeps the low byte from being 0, which would turn true into false.
        low = draw % 3 == 0 ? (high & 0xFFu) | 1u : 1u;
    }
    return static_cast<int32_t>(upper | low);
}

uint64_t TextWord(const char* text) {
    uint64_t hash = 0xCBF29CE484222325ull;
    for (; *text != '\0'; ++text) {
        hash = (hash ^ static_cast<unsigned char>(*text)) * 0x100000001B3ull;
    }
    return hash;
}

} // namespace sim
