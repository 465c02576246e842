// What the plug-in makes of a yes-or-no answer it reads as a whole 32-bit result:
// any bit set is yes, a bit above the low byte included. (The menu's vehicle queries,
// read by their low byte alone, are the menu's tests.)
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <tuple>

namespace {

using player::Drive;

struct AnswerCase {
    const char* name;     // the native
    std::string scene;    // before the first frame; the answer is forced before it
    std::string play;     // from the first frame
    std::string expected; // what a yes makes the plug-in do
};

void PrintTo(const AnswerCase& c, std::ostream* out) { *out << c.name; }

const std::string kManual = "setting [Settings]\nsetting manualEngineStart=1\n";
const std::string kCar = "vehicle car kind car handle 7\nenter car driver\n";

class WholeResult : public ::testing::TestWithParam<std::tuple<AnswerCase, int32_t>> {};

TEST_P(WholeResult, AnyBitIsYes) {
    const auto& [c, answer] = GetParam();
    const std::string native = std::string(c.name).substr(0, std::string(c.name).find('/'));
    const auto run =
        Drive(c.scene + "result " + native + " " + std::to_string(answer) + "\n" + c.play + c.expected);
    EXPECT_TRUE(run.ok()) << run.Report();
}

const AnswerCase kAnswers[] = {
    // A moving car the game calls stopped gets its brake lights forced on.
    {"IsVehicleStopped", kCar + "set car moving\n", "run 2\n",
     "expect calls 2 SetVehicleBrakeLights 7 1 in run\n"},
    // With manual start, an aircraft's engine is left alone, and a plane is not asked about next.
    {"IsThisModelAPlane", kManual + kCar, "run 3\n",
     "expect no call SetVehicleEngineOn in all\nexpect no call IsThisModelAHeli in all\n"},
    {"IsThisModelAHeli", kManual + kCar, "run 3\n", "expect no call SetVehicleEngineOn in all\n"},
    // The trunk combo of a car the game calls the cargo-deck model opens the deck.
    {"IsVehicleModel", kCar, "run 1\nhold 99\nrun 1\ntap 4\nrun 1\n",
     "expect call SetVehicleDoorCanBreak 7 2 0 in last\nexpect call SetVehicleDoorOpen 7 2 0 0 in last\n"},
    // Dictionaries the game calls loaded (they never load here) let the menu fade in and draw.
    {"HasStreamedTextureDictLoaded", "texture-delay never\n" + kCar,
     "run 1\n" + player::kOpenMenu + player::kUntilShown,
     "expect drawn sprite \"mphud\" \"missionpassedgradient\"\nexpect drawn text \"LIGHTS\"\n"},
};

INSTANTIATE_TEST_SUITE_P(Host, WholeResult,
                         ::testing::Combine(::testing::ValuesIn(kAnswers),
                                            ::testing::Values(1, 0x100, 0x10000, INT32_MIN, -1)),
                         [](const ::testing::TestParamInfo<WholeResult::ParamType>& param) {
                             const int32_t answer = std::get<1>(param.param);
                             return std::string(std::get<0>(param.param).name) + "_" +
                                    (answer < 0 ? "minus" + std::to_string(-static_cast<int64_t>(answer))
                                                : std::to_string(answer));
                         });

} // namespace
