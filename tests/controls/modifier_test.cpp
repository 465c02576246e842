// The modifier (control 99): withheld from the game while the player drives, handed
// back by a double tap within 15 frames, and taken again 54 frames after it was last
// down.
#include "sim/scenario/plugin_globals.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using player::Drive;
using player::kInCar;

// Frame 1 is the first at the wheel; the first tap of the modifier comes in frame 2.
std::string TwoTaps(int framesApart) {
    return kInCar + "tap 99\nrun " + std::to_string(framesApart) + "\ntap 99\nrun 1\n";
}

TEST(Modifier, TwoTapsFourteenFramesApartHandItToTheGame) {
    const auto run = Drive(TwoTaps(14) + "run 1\nexpect not withheld 99\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Modifier, TwoTapsFifteenFramesApartDoNot) {
    const auto run = Drive(TwoTaps(15) + "run 1\nexpect withheld 99\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Modifier, AThirdTapInTheWindowKeepsItReleased) {
    const auto run = Drive(
        TwoTaps(5) + "run 5\ntap 99\nrun 1\nrun 13\nexpect no call DisableControlAction 2 99 0 in run\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// Tap in frame 2, second press held from frame 4 to frame 13 (the last frame down):
// the game has the modifier from frame 5 until it is taken again in frame 13 + 54.
TEST(Modifier, AfterADoubleTapHeldTheGameHasItUntilTheFiftyFourthFrameAfterItWasLastDown) {
    const auto run = Drive(kInCar + "tap 99\nrun 2\n"
                                    "hold 99\nrun 10\n"
                                    "release 99\nrun 60\n"
                                    "expect call DisableControlAction 2 99 0 in frame 4\n"
                                    "expect no call DisableControlAction 2 99 0 in frames 5-66\n"
                                    "expect call DisableControlAction 2 99 0 in frame 67\n"
                                    "expect calls 7 DisableControlAction 2 99 0 in frames 67-73\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// While a double tap has handed the modifier to the game, holding it still works
// the combos: the game and the combos both see it.
TEST(Modifier, AfterADoubleTapHoldingItStillWorksTheCombos) {
    const auto run =
        Drive(kInCar + "tap 99\nrun 2\nhold 99\nrun 3\ntap 68\nrun 1\n"
                       "expect car indicator left on\nexpect not withheld 99\nexpect withheld 68\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Modifier, ASingleLongPressStaysWithheldAndWorksTheCombos) {
    const auto run = Drive(kInCar + "hold 99\nrun 10\n"
                                    "tap 68\nrun 1\n"
                                    "expect car indicator left on\n"
                                    "run 40\n"
                                    "expect calls 51 DisableControlAction 2 99 0 in frames 2-52\n"
                                    "tap 68\nrun 1\n"
                                    "expect car indicator left off\n"
                                    "expect withheld 99\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// On foot the counters stand still: a tap window with 9 frames left still has them
// after 50 frames out of the car, and nothing is withheld meanwhile.
TEST(Modifier, CountersFreezeWhileThePlayerDoesNotDrive) {
    const auto run = Drive(kInCar + "tap 99\nrun 6\n"
                                    "leave\nrun 50\n"
                                    "expect no call DisableControlAction in run\n"
                                    "enter car driver\nrun 3\n"
                                    "tap 99\nrun 1\n"
                                    "run 1\n"
                                    "expect not withheld 99\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Modifier, AsAPassengerNothingIsWithheld) {
    const auto run = Drive("vehicle bus kind car\nped driver\nseat driver bus driver\n"
                           "enter bus passenger 0\nhold 99 68\nrun 5\n"
                           "expect no call DisableControlAction in all\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// A modifier held down for ages after a double tap: the press count stops at
// INT32_MAX instead of overflowing, and the modifier stays with the game.
TEST(Modifier, ThePressCountStopsAtItsLimit) {
    sim::Session session;
    ASSERT_TRUE(session.Execute(kInCar + "tap 99\nrun 2\nhold 99\nrun 3\n"));
    int32_t* count = sim::Global<int32_t>(session, "modifierTapCount");
    ASSERT_NE(count, nullptr);
    *count = INT32_MAX - 1;
    ASSERT_TRUE(session.Execute("run 3\nexpect no call DisableControlAction 2 99 0 in run\n"));
    EXPECT_EQ(*count, INT32_MAX);
    EXPECT_TRUE(session.ok()) << session.TakeResult().Report();
}

} // namespace
