// The answers the game is free to give, varied from a seed. Each native keeps its
// meaning; only the choices within it change: a true boolean with other bits set
// (and, for the queries whose answer is only their low byte, junk above it), no
// vehicle for a ped still getting into its seat, notification handles of -1 and
// large values, texture dictionaries that load late or never, a stick flicked to
// either end, the player pulled out of the vehicle or the vehicle replaced by
// another. Every choice is a function of the seed and of where it is made (the
// frame, the native and its arguments, the how-many-th request), never of a
// running generator, so a plug-in that makes one call more or less meets the same
// game in every other call.
#pragma once

#include <cstdint>
#include <span>

namespace sim {

enum VariedAnswers : uint32_t {
    kVaryBooleans = 1u << 0,
    kVaryVehicleZero = 1u << 1,
    kVaryNotifications = 1u << 2,
    kVaryTextures = 1u << 3,
    kVaryControls = 1u << 4,
    kVaryPullOut = 1u << 5,
    kVaryReplace = 1u << 6,
    kVaryEverything = (1u << 7) - 1,
};

struct VariedAnswerName {
    const char* name; // as the scenario's vary line names it
    uint32_t kind;
};
std::span<const VariedAnswerName> VariedAnswerNames();

// Vehicles that replace the player's take handles from here up, so that a scene
// naming its own handles below it never meets one.
constexpr int32_t kReplacementHandles = 0x01000000;

// What the game does to the player's vehicle as a frame begins.
enum class SceneChange : uint8_t { None, PullOut, Replace };

class Variation {
  public:
    void Start(uint64_t seed, uint32_t kinds) {
        seedValue = seed;
        kindsOn = kinds;
    }
    void Stop() { kindsOn = 0; }
    bool On(uint32_t kind) const { return (kindsOn & kind) != 0; }

    // A draw from the seed and the words that say where it is made.
    uint64_t Draw(uint64_t a, uint64_t b = 0, uint64_t c = 0, uint64_t d = 0) const;
    // As FRAME begins, with the player in or getting into a vehicle: pulled out of
    // it (only of a SEATED player, not one still getting in), the vehicle replaced,
    // or nothing. A play that must stay legal foresees the game by it.
    SceneChange SceneChangeAt(int frame, bool seated) const;

    // A true answer as a whole 32-bit boolean: any value but 0.
    static int32_t TrueWord(uint64_t draw);
    // An answer whose low byte alone carries it: the rest of the word is anyone's.
    static int32_t LowByteAnswer(bool on, uint64_t draw);

  private:
    uint64_t seedValue = 0;
    uint32_t kindsOn = 0;
};

// FNV-1a of a text, a word to draw with.
uint64_t TextWord(const char* text);

} // namespace sim
