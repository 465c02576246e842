// How many native calls a frame makes in each state of play, counted from the
// stages that run in it. Every frame of the state is counted, so a state that
// drifts (a counter that moves and brings a call with it) shows too.
#include "sim/scenario/session.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace {

// At the wheel of a moving car for 130 frames: the version banner posted in frame
// 1 is gone by frame 120, so from here on the countdown calls nothing.
const std::string kDriving = "vehicle car kind car\nenter car driver\nset car moving\nrun 130\n";
constexpr int kSettled = 131; // the first frame after kDriving

using player::kOpenMenu;

std::string Describe(const sim::Trace& trace, int frame) {
    std::string out;
    for (const std::string& call : trace.DescribeFrame(frame)) {
        out += "  " + call + "\n";
    }
    return out;
}

// Every frame from `first` to the last of the run makes exactly `count` calls.
void ExpectCallsPerFrame(const sim::RunResult& run, int first, std::size_t count) {
    ASSERT_TRUE(run.ok()) << run.Report();
    ASSERT_LE(first, run.frames());
    for (int frame = first; frame <= run.frames(); ++frame) {
        if (run.trace().CallsIn(frame).size() != count) {
            ADD_FAILURE() << "frame " << frame << " makes " << run.trace().CallsIn(frame).size()
                          << " calls, not " << count << ":\n"
                          << Describe(run.trace(), frame);
            return;
        }
    }
}

std::size_t CountIn(const sim::RunResult& run, int frame, const char* native) {
    return run.trace().CallsIn(frame, native).size();
}

TEST(CallsPerFrame, OnFootAfterDriving) {
    // Tracking: the player, the vehicle used, the driver's seat of the car left = 3.
    // Both menus closed and faded: nothing. Not driving: the frame ends there.
    // The first frame off the seat is the one exception (next test).
    const auto run = sim::RunScenarioText(kDriving + "leave\nrun 1\nrun 40\n");
    ExpectCallsPerFrame(run, kSettled + 1, 3);
}

TEST(CallsPerFrame, TheFirstFrameOffTheSeat) {
    // Tracking 3; OnLeaveVehicle: time scale back to 1, brake lights released, the
    // plane test and the helicopter test = 4; the exit button was never held, the
    // engine runs: "Engine On" posted (begin, its text, post) = 3, and the engine
    // kept on = 1. Nothing was on the feed to remove. 3 + 4 + 3 + 1 = 11.
    const auto run = sim::RunScenarioText(kDriving + "leave\nrun 1\n");
    ExpectCallsPerFrame(run, kSettled, 11);
}

TEST(CallsPerFrame, PassengerOfAnotherDriver) {
    // Tracking 3, and the driving test ends the frame: the driver's seat is not the player's.
    const auto run = sim::RunScenarioText("vehicle car kind car\nped bob\nseat bob car driver\n"
                                          "enter car passenger 0\nrun 40\n");
    ExpectCallsPerFrame(run, 2, 3);
}

struct DrivingCase {
    const char* name;
    std::string scenario; // after which every frame is counted
    std::size_t calls;
};

class DrivingCalls : public ::testing::TestWithParam<DrivingCase> {};

// Driving with the modifier up and the menu closed and faded. The base count:
//   tracking                                                     3
//   UpdateModifier, armed and idle: withhold 99, fresh press?, down?   3
//   exit button down?                                            1
//   brake lights: stopped?                                       1
//   IsModifierHeld: down?, down while withheld?                  2
// = 10, and nothing at the end of the frame. Each case names what it adds or takes away.
TEST_P(DrivingCalls, MakesTheCallsItsAidsNeed) {
    const auto run = sim::RunScenarioText(GetParam().scenario + "run 30\n");
    ExpectCallsPerFrame(run, run.frames() - 29, GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    CallsPerFrame, DrivingCalls,
    ::testing::Values(
        DrivingCase{"Moving", kDriving, 10},
        // Standing still, the brake lights are forced on in every frame: + 1.
        DrivingCase{"Standing", kDriving + "set car stopped\n", 11},
        // With brake lights at standstill off, the car is not even asked: - 1.
        DrivingCase{"StandingWithoutBrakeLightAid",
                    "setting [Settings]\nsetting autoTurnOnBrakelightsOnIdle=0\n" + kDriving +
                        "set car stopped\n",
                    9},
        // Manual engine start: the engine is held off in every frame: + 1.
        DrivingCase{"EngineHeldOff", "setting [Settings]\nsetting manualEngineStart=1\n" + kDriving, 11},
        // The left indicator on: the automatic cancel reads the steering: + 1. (The
        // modifier's press runs out of its tap window and re-arm countdown first.)
        DrivingCase{"IndicatorOn", kDriving + "hold 99\ntap 68\nrun 1\nrelease 99\nrun 60\n", 11},
        // The version banner on the feed (frames 61 to 90 of its 120): it counts down
        // without a call until it is removed.
        DrivingCase{"BannerOnTheFeed", "vehicle car kind car\nenter car driver\nset car moving\nrun 60\n",
                    10}),
    [](const ::testing::TestParamInfo<DrivingCase>& param) { return std::string(param.param.name); });

TEST(CallsPerFrame, ModifierHeldWithNoComboFiring) {
    // Tracking 3; UpdateModifier 3 (still withheld: a single long press); exit
    // button and standstill 2; IsModifierHeld 2 (not down for the game, down while
    // withheld); then every one of the 13 combo rows withholds its button and reads
    // it: 26. 3 + 3 + 2 + 2 + 26 = 36.
    const auto run = sim::RunScenarioText(kDriving + "hold 99\nrun 60\nrun 30\n");
    ExpectCallsPerFrame(run, run.frames() - 29, 36);
}

TEST(CallsPerFrame, MenuOpenAtRestOnLights) {
    // Driving with the modifier up: 10, as above.
    // Tab bar: two bands and the lock (3 sprites); 9 tab labels, a text each of 11
    // calls (font, scale, colour, wrap, centre, proportional, shadow, edge, entry,
    // string, draw) = 99; 3 headings, a text and a line each = 36. 138 in all.
    // Item list: the panel (1), then rows 0 to 7 of the nine LIGHTS toggles, each
    // a text and its box (12); no toggle is on, so no check mark: 97.
    // The fade is over: nothing to step or ask. NavigateMenu: left, right, up,
    // down and back each withheld and read (10), both select controls withheld,
    // then both read (4): 14.
    // 10 + 138 + 97 + 14 = 259.
    const auto run = sim::RunScenarioText(kDriving + kOpenMenu + "run 60\nrun 30\n");
    ExpectCallsPerFrame(run, run.frames() - 29, 259);
    EXPECT_EQ(CountIn(run, run.frames(), "DrawTextAt"), 9u + 3u + 8u);
    EXPECT_EQ(CountIn(run, run.frames(), "DrawSprite"), 3u + 3u + 1u + 8u);
}

TEST(CallsPerFrame, MenuFadingInWhileBothScroll) {
    // The frame after opening, right moves to DOORS; the frame after, down moves to
    // item 1. From then on, while the opacity rises and both menus glide:
    // driving 10; tab bar 138 (the same labels and headings, other alphas and
    // places); item list from item 1: the panel (1), seven two-way rows of 13 (the
    // text with its scale set after the string, and two corner marks) and the
    // Close All Doors button of 11 = 103; the fade steps with the dictionaries
    // already loaded: no call; NavigateMenu 14. 10 + 138 + 103 + 14 = 265.
    const auto run = sim::RunScenarioText(kDriving + kOpenMenu + "tap 74\nrun 1\ntap 19\nrun 1\nrun 10\n");
    ExpectCallsPerFrame(run, run.frames() - 9, 265);
}

TEST(CallsPerFrame, MenuWaitingForDictionariesThatNeverLoad) {
    // Driving 10; each menu, still at opacity 0, asks whether "mphud" has loaded and,
    // since it has not, neither asks for "helicopterhud" nor steps: 2; NavigateMenu 14.
    // 10 + 2 + 14 = 26.
    const auto run =
        sim::RunScenarioText("texture-delay never\n" + kDriving + kOpenMenu + "run 60\nrun 30\n");
    ExpectCallsPerFrame(run, run.frames() - 29, 26);
}

} // namespace
