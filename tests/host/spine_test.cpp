// The frame loop of the real plug-in: following the player's vehicle, the driving
// test with its single leave, the version banner and the notification countdown.
#include "sim/scenario/session.h"
#include "tests/support/player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::ElementsAre;

constexpr const char* kBanner = "Velmarin V 1.4 By Tovrane [Gamepad Only]";

using player::Drive;

// A car and a second car with fixed handles; the player ped is 1.
const std::string kCars = "vehicle car kind car handle 70\nvehicle van kind car handle 71\n";

int CountIn(const sim::RunResult& run, int frame, const char* native) {
    return static_cast<int>(run.trace().CallsIn(frame, native).size());
}

TEST(Spine, AnOnFootFrameBeforeAnyVehicleAsksOnlyWhereThePlayerIs) {
    const auto run = Drive("run 3\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_THAT(run.trace().DescribeFrame(frame),
                    ElementsAre("GetPlayerPed() -> 1", "GetVehiclePedIsUsing(1) -> 0",
                                "GetPedInVehicleSeat(0, -1) -> 0"))
            << "frame " << frame;
    }
}

TEST(Spine, AnOnFootFrameAfterTheFirstOneOffTheSeatAsksOnlyWhereThePlayerIs) {
    // Frame 3 is the first frame off the seat (it leaves the vehicle); frame 4 is idle.
    const auto run = Drive(kCars + "enter car driver\nrun 2\nleave\nrun 2\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_GT(run.trace().CallsIn(3).size(), 3u);
    EXPECT_THAT(run.trace().DescribeFrame(4),
                ElementsAre("GetPlayerPed() -> 1", "GetVehiclePedIsUsing(1) -> 0",
                            "GetPedInVehicleSeat(70, -1) -> 0"));
}

TEST(Spine, AVehicleDrivenByAnotherPedEndsEveryFrameAtTheDrivingTest) {
    const auto run = Drive(kCars + "ped bob\nseat bob car driver\nenter car passenger 0\nrun 3\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    // Frame 1 takes the car over (model, banner); frames 2 and 3 only follow it.
    EXPECT_EQ(CountIn(run, 1, "GetEntityModel"), 1);
    EXPECT_THAT(run.trace().DescribeFrame(3),
                ElementsAre("GetPlayerPed() -> 1", "GetVehiclePedIsUsing(1) -> 70",
                            "GetPedInVehicleSeat(70, -1) -> 2"));
}

TEST(Spine, OnlyADifferentVehicleIsTakenOver) {
    const auto run = Drive(kCars + "enter car driver\nrun 2\nleave\nrun 2\nenter car driver\nrun 2\n"
                                   "enter van driver\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_THAT(run.trace().DescribeFrame(1),
                ::testing::IsSupersetOf({"GetEntityModel(70) -> " +
                                         std::to_string(run.world().FindVehicleByName("car")->model)}));
    EXPECT_EQ(CountIn(run, 5, "GetEntityModel"), 0) << "getting back into the same car";
    EXPECT_EQ(CountIn(run, 7, "GetEntityModel"), 1) << "a different car";
    EXPECT_EQ(run.trace().Count("GetEntityModel"), 2);
}

TEST(Spine, TheBannerIsPostedOnceAndRemovedInThe119thDrivingFrameAfterIt) {
    const auto run = Drive(kCars + "enter car driver\nrun 200\nenter van driver\nrun 5\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto posts = run.trace().CallsIn(1, "AddTextComponentString");
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]->args[0].s, kBanner);
    EXPECT_EQ(run.trace().Count("PostNotification"), 1) << "the second car posts no banner";

    const auto removals = run.trace().all();
    int removedIn = 0;
    for (const auto& call : removals) {
        if (std::string(call.name()) == "RemoveNotification") {
            EXPECT_EQ(removedIn, 0) << "removed twice";
            removedIn = call.frame;
        }
    }
    EXPECT_EQ(removedIn, 1 + 119);
}

TEST(Spine, TheCountdownStandsStillWhileThePlayerDoesNotDrive) {
    // The banner comes with the plane taken as a passenger; it runs down only once the
    // player flies it (from frame 11), and stops again while they are on foot (16 to
    // 25). Leaving a plane posts nothing that would replace it.
    const auto run =
        Drive("vehicle jet kind plane handle 72\nenter jet passenger 0\nrun 10\nenter jet driver\nrun 5\n"
              "leave\nrun 10\nenter jet driver\nrun 200\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("PostNotification"), 1);
    int removedIn = 0;
    for (const auto& call : run.trace().all()) {
        if (std::string(call.name()) == "RemoveNotification") {
            removedIn = call.frame;
        }
    }
    // 5 driving frames from 11 to 15, then 115 more from 26: the 120th step is in frame 140.
    EXPECT_EQ(removedIn, 140);
}

TEST(Spine, LeavingTheSeatLeavesTheVehicleOnceUntilThePlayerDrivesAgain) {
    // Leaving resets the time scale: exactly one SetTimeScale(1) marks each leave.
    const auto run = Drive(kCars + "enter car driver\nrun 3\nenter car passenger 0\nrun 3\nleave\nrun 3\n"
                                   "enter car driver\nrun 2\nleave\nrun 2\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    std::vector<int> leaves;
    for (const auto& call : run.trace().all()) {
        if (std::string(call.name()) == "SetTimeScale") {
            leaves.push_back(call.frame);
        }
    }
    EXPECT_THAT(leaves, ElementsAre(4, 12));
}

TEST(Spine, MovingStraightIntoAnotherDriversSeatLeavesNothingBehind) {
    const auto run = Drive(kCars + "enter car driver\nrun 3\nenter van driver\nrun 3\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("SetTimeScale"), 0);
    EXPECT_EQ(CountIn(run, 4, "GetEntityModel"), 1);
}

TEST(Spine, ANewNotificationReplacesTheTrackedOne) {
    // The banner is on the feed when the interior light combo confirms itself.
    const auto run = Drive(kCars + "enter car driver\nrun 2\nhold 99\nrun 1\ntap 74\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const int banner = *run.trace().CallsIn(1, "PostNotification")[0]->result;
    EXPECT_THAT(run.trace().DescribeFrame(4), ::testing::IsSupersetOf(std::vector<std::string>{
                                                  "RemoveNotification(" + std::to_string(banner) + ")",
                                                  "AddTextComponentString(\"Interior Light On\")"}));
    ASSERT_EQ(run.world().feed().size(), 1u);
    EXPECT_EQ(run.world().feed()[0].text, "Interior Light On");
}

} // namespace
