// The checks of a frame spent getting in or out, on small plays: the game made to
// answer otherwise than its seats (a forced result) breaks the invariant named, in
// the frame named; the same play as the game answers it keeps every invariant, and
// counts the frames spent getting in and out.
#include "sim/soak/soak.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const std::string kCar = "vehicle car kind car handle 7\n";

struct BoardingCase {
    const char* name;
    std::string play;
    std::string invariant; // "" when every invariant holds
    int failedFrame;
    int64_t gettingIn;
    int64_t gettingOut;
};

const BoardingCase kCases[] = {
    {"getting_in_answered_at_the_wheel",
     kCar + "get-in car driver frames 3\nresult GetPedInVehicleSeat 1\nrun 3\n", "seated-too-soon", 1, 1, 0},
    {"getting_in_then_in_the_seat", kCar + "get-in car driver frames 3\nrun 5\n", "", 0, 3, 0},
    {"getting_out_answered_on_foot",
     kCar + "enter car driver\nrun 5\nget-out frames 4\nrun 1\nresult GetPedInVehicleSeat 0\nrun 3\n",
     "at-the-wheel", 7, 0, 2},
    {"getting_out_then_on_foot",
     kCar + "enter car driver\nrun 5\nhold 75\nget-out frames 4\nrun 2\nrelease 75\nrun 4\n", "", 0, 0, 4},
    {"deleted_while_getting_in", kCar + "get-in car driver frames 10\nrun 2\ndelete car\nrun 3\n", "", 0, 2,
     0},
    {"out_of_a_passenger_seat_not_at_the_wheel",
     kCar + "enter car passenger 0\nrun 2\nget-out frames 3\nresult GetPedInVehicleSeat 0\nrun 3\n", "", 0, 0,
     3},
};

class BoardingInvariants : public testing::TestWithParam<BoardingCase> {};

TEST_P(BoardingInvariants, HoldOrBreakInTheFrameNamed) {
    const BoardingCase& c = GetParam();
    const soak::PlayOutcome outcome = soak::RunPlay(soak::ParsePlay(c.play), sim::DefaultPluginPath());
    EXPECT_EQ(outcome.violation.invariant, c.invariant) << outcome.violation.Describe();
    EXPECT_EQ(outcome.failedFrame, c.failedFrame);
    EXPECT_EQ(outcome.coverage.gettingInFrames, c.gettingIn);
    EXPECT_EQ(outcome.coverage.gettingOutFrames, c.gettingOut);
}

INSTANTIATE_TEST_SUITE_P(Plays, BoardingInvariants, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BoardingCase>& c) {
                             return std::string(c.param.name);
                         });

} // namespace
