// The plug-in while the player gets in and out over frames: the vehicle in use is
// answered from the first frame of getting in, so the vehicle is taken over and the
// banner posted then, while the seat is not the player's until getting in is over;
// getting out, the player sits at the wheel until the last frame, so the exit button
// held meanwhile decides what happens to the engine.
#include "sim/scenario/session.h"
#include "tests/support/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using player::Drive;
using ::testing::ElementsAre;

const std::string kCar = "vehicle car kind car handle 7\n";

TEST(GettingIn, TheFirstFrameTakesTheCarOverAndPostsTheBannerBeforeTheSeatIsThePlayers) {
    const auto run = Drive(kCar + "get-in car driver frames 3\nrun 2\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::string model = std::to_string(run.world().FindVehicleByName("car")->model);
    EXPECT_THAT(run.trace().DescribeFrame(1),
                ElementsAre("GetPlayerPed() -> 1", "GetVehiclePedIsUsing(1) -> 7",
                            "GetEntityModel(7) -> " + model, "BeginNotification(\"STRING\")",
                            "AddTextComponentString(\"Velmarin V 1.4 By Tovrane [Gamepad Only]\")",
                            "PostNotification(0, 0) -> 1", "GetPedInVehicleSeat(7, -1) -> 0"));
    EXPECT_THAT(run.trace().DescribeFrame(2),
                ElementsAre("GetPlayerPed() -> 1", "GetVehiclePedIsUsing(1) -> 7",
                            "GetPedInVehicleSeat(7, -1) -> 0"));
}

// Frame by frame through getting in (3 frames) and out (2 frames), with a short press
// of the exit button as getting out starts.
struct TrackedFrame {
    int32_t used;     // GetVehiclePedIsUsing's answer
    int32_t atWheel;  // GetPedInVehicleSeat(7, -1)'s answer
    bool drives;      // the frame went past the driving test (it read the exit button)
    bool engineAfter; // the car's engine once the frame has ended
};

TEST(GettingIn, EachFrameOfGettingInAndOutIsAnsweredAndDrivenSo) {
    const auto run = Drive(kCar + "get-in car driver frames 3\nrun 4\nhold 75\nget-out frames 2\nrun 1\n"
                                  "release 75\nrun 2\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::vector<TrackedFrame> frames = {
        {7, 0, false, false}, {7, 0, false, false}, {7, 0, false, false}, // getting in
        {7, 1, true, true},                                               // at the wheel: the game starts it
        {7, 1, true, true},   {7, 1, true, true}, // getting out, exit pressed in the first
        {0, 0, false, true},                      // on foot: the engine keeps running
    };
    ASSERT_EQ(run.frames(), static_cast<int>(frames.size()));
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        const TrackedFrame& want = frames[i];
        EXPECT_EQ(*run.trace().CallsIn(frame, "GetVehiclePedIsUsing")[0]->result, want.used)
            << "frame " << frame;
        EXPECT_EQ(*run.trace().CallsIn(frame, "GetPedInVehicleSeat")[0]->result, want.atWheel)
            << "frame " << frame;
        EXPECT_EQ(!run.trace().CallsIn(frame, "IsControlPressed").empty(), want.drives) << "frame " << frame;
        EXPECT_EQ(run.trace().CallsIn(frame, "GetEntityModel").size(), frame == 1 ? 1u : 0u)
            << "frame " << frame;
    }
    EXPECT_THAT(run.trace().DescribeFrame(5), ::testing::Contains("IsControlJustPressed(2, 75) -> 1"));
    EXPECT_THAT(run.story(), ::testing::Contains("frame    7  notification 2 posted: \"Engine On\""));
    EXPECT_TRUE(run.world().FindVehicleByName("car")->state.engineRunning);
}

// The exit button is counted while the player still sits at the wheel getting out:
// held for 20 frames or more the engine goes off on leaving, shorter it keeps running.
struct ExitPress {
    int heldFrames;
    const char* notice;
    bool engineAfter;
};

class GettingOut : public ::testing::TestWithParam<ExitPress> {};

TEST_P(GettingOut, TheExitButtonHeldMeanwhileDecidesTheEngine) {
    const ExitPress& c = GetParam();
    const std::string held = std::to_string(c.heldFrames);
    const auto run =
        Drive(kCar + "enter car driver\nrun 5\nhold 75\nget-out\nrun " + held + "\nrelease 75\nrun " +
              std::to_string(sim::kGetOutFrames - c.heldFrames + 1) + "\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const int lastSeated = 5 + sim::kGetOutFrames;
    EXPECT_EQ(*run.trace().CallsIn(lastSeated, "GetPedInVehicleSeat")[0]->result, 1);
    EXPECT_EQ(*run.trace().CallsIn(lastSeated + 1, "GetPedInVehicleSeat")[0]->result, 0);
    EXPECT_THAT(run.trace().CallsIn(lastSeated, "PostNotification"), ::testing::IsEmpty());
    ASSERT_EQ(run.world().feed().size(), 1u) << "the notice takes the banner's place";
    EXPECT_EQ(run.world().feed()[0].text, c.notice);
    EXPECT_EQ(run.world().feed()[0].postedFrame, lastSeated + 1);
    EXPECT_EQ(run.world().FindVehicleByName("car")->state.engineRunning, c.engineAfter);
}

INSTANTIATE_TEST_SUITE_P(GettingIn, GettingOut,
                         ::testing::Values(ExitPress{1, "Engine On", true}, ExitPress{19, "Engine On", true},
                                           ExitPress{20, "Engine Off", false},
                                           ExitPress{sim::kGetOutFrames, "Engine Off", false}),
                         [](const ::testing::TestParamInfo<ExitPress>& param) {
                             return "Held" + std::to_string(param.param.heldFrames);
                         });

} // namespace
