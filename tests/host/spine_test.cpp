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

// A seat query that puts the player at the wheel while no vehicle was ever used
// (vehicle 0) is no drive either: the frame ends at the driving test.
TEST(Spine, AtTheWheelOfVehicleZeroIsNotDriving) {
    const auto run = Drive("result GetPedInVehicleSeat 1\nrun 3\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    for (int frame = 1; frame <= 3; ++frame) {
        EXPECT_THAT(run.trace().DescribeFrame(frame),
                    ElementsAre("GetPlayerPed() -> 1", "GetVehiclePedIsUsing(1) -> 0",
                                "GetPedInVehicleSeat(0, -1) -> 1"))
            << "frame " << frame;
    }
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

// The whole first frame in a vehicle with manual engine start on: the model is
// asked whether it is a plane, then (only if not) whether it is a helicopter, before
// the banner; a car's engine is then held off, an aircraft's is left alone.
struct EnterCase {
    const char* name;
    const char* kind;
    std::vector<std::string> questions; // MODEL: the vehicle's model
    bool engineHeldOff;
};

void PrintTo(const EnterCase& c, std::ostream* out) { *out << c.name; }

class EnterFrame : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterFrame, AsksTheModelOnlyAsFarAsNeeded) {
    const EnterCase& c = GetParam();
    const auto run = Drive(std::string("setting [Settings]\nsetting manualEngineStart=1\nvehicle v kind ") +
                           c.kind + " handle 7\nenter v driver\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::string model = std::to_string(run.world().FindVehicleByName("v")->model);
    std::vector<std::string> want = {"GetPlayerPed() -> 1", "GetVehiclePedIsUsing(1) -> 7",
                                     "GetEntityModel(7) -> " + model};
    for (std::string question : c.questions) {
        want.push_back(question.replace(question.find("MODEL"), 5, model));
    }
    for (const char* call : {"BeginNotification(\"STRING\")",
                             "AddTextComponentString(\"Velmarin V 1.4 By Tovrane [Gamepad Only]\")",
                             "PostNotification(0, 0) -> 1", "GetPedInVehicleSeat(7, -1) -> 1",
                             "DisableControlAction(2, 99, 0)", "IsDisabledControlJustPressed(2, 99) -> 0",
                             "IsControlPressed(2, 99) -> 0", "IsControlPressed(2, 75) -> 0"}) {
        want.push_back(call);
    }
    if (c.engineHeldOff) {
        want.push_back("SetVehicleEngineOn(7, 0, 1)");
    }
    for (const char* call : {"IsVehicleStopped(7) -> 1", "SetVehicleBrakeLights(7, 1)",
                             "IsControlPressed(2, 99) -> 0", "IsDisabledControlPressed(2, 99) -> 0"}) {
        want.push_back(call);
    }
    EXPECT_EQ(run.trace().DescribeFrame(1), want);
}

INSTANTIATE_TEST_SUITE_P(
    Spine, EnterFrame,
    ::testing::Values(
        EnterCase{"Car", "car", {"IsThisModelAPlane(MODEL) -> 0", "IsThisModelAHeli(MODEL) -> 0"}, true},
        EnterCase{"Plane", "plane", {"IsThisModelAPlane(MODEL) -> 1"}, false},
        EnterCase{
            "Helicopter", "heli", {"IsThisModelAPlane(MODEL) -> 0", "IsThisModelAHeli(MODEL) -> 1"}, false}),
    [](const ::testing::TestParamInfo<EnterCase>& param) { return param.param.name; });

// Without manual engine start no model question is asked on entering.
TEST(Spine, WithoutManualStartEnteringAsksNoModelQuestion) {
    const auto run = Drive("vehicle v kind heli handle 7\nenter v driver\nrun 1\n"
                           "expect no call IsThisModelAPlane\nexpect no call IsThisModelAHeli\n"
                           "expect order GetEntityModel | PostNotification | GetPedInVehicleSeat\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// Moving straight from the driver's seat of car (70) to that of van (71): what the
// plug-in knew of the first car is forgotten, so the next combo or menu item acts
// as on a fresh vehicle; slow motion is the player's, not the car's, and stays.
struct ResetCase {
    const char* name;
    const char* inCar; // with the modifier held, in car
    const char* inVan; // the same, after moving to van
    const char* expected;
};

void PrintTo(const ResetCase& c, std::ostream* out) { *out << c.name; }

class EnteringResets : public ::testing::TestWithParam<ResetCase> {};

TEST_P(EnteringResets, WhatTheNextActionReads) {
    const ResetCase& c = GetParam();
    const auto run = Drive(kCars + "enter car driver\nrun 1\nhold 99\nrun 1\n" + c.inCar +
                           "run 1\nenter van driver\nrun 1\n" + c.inVan + "run 1\n" + c.expected);
    EXPECT_TRUE(run.ok()) << run.Report();
}

INSTANTIATE_TEST_SUITE_P(
    Spine, EnteringResets,
    ::testing::Values(
        ResetCase{"Windows", "tap 19\n", "tap 19\n",
                  "expect calls 1 RollDownWindows 71\nexpect feed \"Windows Rolled Down\"\n"},
        ResetCase{"InteriorLight", "tap 74\n", "tap 74\n",
                  "expect call SetVehicleInteriorLight 71 1\nexpect feed \"Interior Light On\"\n"},
        // The van's only indicator call is the combo's: a flag kept from the car would
        // also be cancelled by the aid at once.
        ResetCase{"LeftIndicator", "tap 68\n", "tap 68\n",
                  "expect call SetVehicleIndicatorLights 71 1 1\nexpect calls 1 SetVehicleIndicatorLights 71 "
                  "... in all\n"},
        ResetCase{"RightIndicator", "tap 76\n", "tap 76\n",
                  "expect call SetVehicleIndicatorLights 71 0 1\nexpect calls 1 SetVehicleIndicatorLights 71 "
                  "... in all\n"},
        ResetCase{"SlowMotionStays", "tap 80\n", "tap 80\n",
                  "expect call SetTimeScale 1\nexpect feed \"Slow Motion Deactive\"\n"},
        // The menu's doors list: right to DOORS, up to its last item, "Unbreakable Doors",
        // select; the menu reopens on DOORS.
        ResetCase{
            "UnbreakableDoors",
            "tap 27\nrun 1\nrelease 99\nrun 25\ntap 74\nrun 1\ntap 27\nrun 1\ntap 73\nrun 1\ntap 80\nrun "
            "25\nhold 99\n",
            "tap 27\nrun 1\nrelease 99\nrun 25\ntap 27\nrun 1\ntap 73\n",
            "expect calls 1 SetVehicleDoorsBreakable 71 0 in run\n"}),
    [](const ::testing::TestParamInfo<ResetCase>& param) { return param.param.name; });

// Whatever handle the feed gives a notification is tracked and removed at the end of
// its lifetime (the banner's: frame 120), 0 and the largest included; -1, the feed's
// "no notification", is never removed, and the next notification replaces nothing.
struct HandleCase {
    const char* name;
    int32_t handle;
    const char* expected;
};

void PrintTo(const HandleCase& c, std::ostream* out) { *out << c.name; }

class NotificationHandle : public ::testing::TestWithParam<HandleCase> {};

TEST_P(NotificationHandle, DecidesWhatIsRemoved) {
    const HandleCase& c = GetParam();
    const auto run = Drive(
        kCars + "result PostNotification " + std::to_string(c.handle) +
        "\nenter car driver\nrun 130\nhold 99\nrun 1\ntap 74\nrun 1\nrelease 99\nrun 50\n" + c.expected);
    EXPECT_TRUE(run.ok()) << run.Report();
}

INSTANTIATE_TEST_SUITE_P(
    Spine, NotificationHandle,
    ::testing::Values(HandleCase{"None", -1, "expect no call RemoveNotification in all\n"},
                      HandleCase{"Zero", 0,
                                 "expect calls 1 RemoveNotification 0 in frame 120\n"
                                 "expect calls 2 RemoveNotification 0 in all\n"},
                      HandleCase{"Largest", INT32_MAX,
                                 "expect calls 1 RemoveNotification 2147483647 in frame 120\n"
                                 "expect calls 2 RemoveNotification 2147483647 in all\n"}),
    [](const ::testing::TestParamInfo<HandleCase>& param) { return param.param.name; });

// Back at the wheel of the same car after getting out, the plug-in keeps what it knew
// of it; the other car, taken after getting out, starts afresh. Each combo is pressed
// once in the car before getting out, and once after getting back in.
struct ReentryCase {
    const char* name;
    int combo;
    const char* sameCar;  // car is 70
    const char* otherCar; // van is 71
};

void PrintTo(const ReentryCase& c, std::ostream* out) { *out << c.name; }

class Reentry : public ::testing::TestWithParam<ReentryCase> {
  protected:
    std::string Drives(const char* vehicle) const {
        const std::string combo =
            "hold 99\nrun 1\ntap " + std::to_string(GetParam().combo) + "\nrun 1\nrelease 99\n";
        return kCars + "enter car driver\nrun 1\n" + combo + "leave\nrun 2\nenter " + vehicle +
               " driver\nrun 1\n" + combo;
    }
};

TEST_P(Reentry, TheSameCarKeepsWhatThePlugInKnew) {
    const auto run = Drive(Drives("car") + GetParam().sameCar + "expect calls 1 GetEntityModel in all\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST_P(Reentry, AnotherCarStartsAfresh) {
    const auto run = Drive(Drives("van") + GetParam().otherCar + "expect calls 1 GetEntityModel 71 in all\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

INSTANTIATE_TEST_SUITE_P(
    Spine, Reentry,
    ::testing::Values(
        ReentryCase{"Windows", 19,
                    "expect calls 4 RollUpWindow 70 * in last\nexpect no call RollDownWindows in last\n"
                    "expect feed \"Windows Rolled Up\"\n",
                    "expect calls 1 RollDownWindows 71 in last\nexpect feed \"Windows Rolled Down\"\n"},
        ReentryCase{"InteriorLight", 74,
                    "expect call SetVehicleInteriorLight 70 0 in last\nexpect feed \"Interior Light Off\"\n",
                    "expect call SetVehicleInteriorLight 71 1 in last\nexpect feed \"Interior Light On\"\n"},
        ReentryCase{"LeftIndicator", 68, "expect call SetVehicleIndicatorLights 70 1 0 in last\n",
                    "expect call SetVehicleIndicatorLights 71 1 1 in last\n"},
        ReentryCase{"RightIndicator", 76, "expect call SetVehicleIndicatorLights 70 0 0 in last\n",
                    "expect call SetVehicleIndicatorLights 71 0 1 in last\n"}),
    [](const ::testing::TestParamInfo<ReentryCase>& param) { return param.param.name; });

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
