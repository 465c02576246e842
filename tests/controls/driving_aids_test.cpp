// The aids that run by themselves while the player drives the car (handle 7), and
// what happens to the car when the player gets out.
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using player::Drive;
using player::kInCar;

const std::string kLeftOn = "hold 99\nrun 1\ntap 68\nrun 1\nrelease 99\n";
const std::string kRightOn = "hold 99\nrun 1\ntap 76\nrun 1\nrelease 99\n";
const std::string kBothOn = "hold 99\nrun 1\ntap 68 76\nrun 1\nrelease 99\n";

// The automatic cancel, for the left indicator on stick 63: hard readings above 170
// count, a reading of 127 (rest) restarts the count at 1, and once the count passes
// 20 the next exact rest switches the indicator off.
struct CancelCase {
    const char* name;
    const char* steering; // after the indicator was switched on; ends with one frame at rest
    bool off;             // whether that last rest frame switches it off
};

void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

const CancelCase kCancels[] = {
    {"TwentyOneHardFramesRightAfterSwitchingOn", "axis 63 200\nrun 21\n", true},
    {"TwentyHardFramesRightAfterSwitchingOnAreNotATurn", "axis 63 200\nrun 20\n", false},
    {"TwentyHardFramesAfterARestReading", "run 1\naxis 63 255\nrun 20\n", true},
    {"NineteenHardFramesAfterARestReadingAreNotATurn", "run 1\naxis 63 255\nrun 19\n", false},
    {"OneSeventyIsNotHardOneSeventyOneIs", "axis 63 170\nrun 30\naxis 63 171\nrun 21\n", true},
    {"ModerateReadingsNeitherCountNorRestart",
     "run 1\naxis 63 200\nrun 10\naxis 63 150\nrun 30\naxis 63 128\nrun 5\naxis 63 200\nrun 10\n", true},
    {"ARestReadingRestartsTheCount", "axis 63 200\nrun 15\naxis 63 127\nrun 1\naxis 63 200\nrun 15\n", false},
    {"AfterTheTurnOnlyExactRestSwitchesOff",
     "axis 63 200\nrun 21\naxis 63 126\nrun 3\naxis 63 128\nrun 3\naxis 63 0\nrun 3\naxis 63 200\nrun 3\n"
     "expect car indicator left on\n",
     true},
    {"OneSeventyIsNotAHardTurn", "axis 63 170\nrun 30\n", false},
    {"SteeringTheOtherWayDoesNotCount", "axis 64 255\nrun 30\naxis 64 127\n", false},
};

class AutomaticCancel : public ::testing::TestWithParam<CancelCase> {};

TEST_P(AutomaticCancel, SwitchesTheIndicatorOffOnlyAfterATurn) {
    const CancelCase& c = GetParam();
    const std::string last = c.off ? "expect calls 1 SetVehicleIndicatorLights 7 1 0 in last\n"
                                     "expect car indicator left off\n"
                                   : "expect no call SetVehicleIndicatorLights 7 1 0 in all\n"
                                     "expect car indicator left on\n";
    const auto run = Drive(kInCar + kLeftOn + c.steering + "axis 63 127\nrun 1\n" + last);
    EXPECT_TRUE(run.ok()) << run.Report();
}

INSTANTIATE_TEST_SUITE_P(DrivingAids, AutomaticCancel, ::testing::ValuesIn(kCancels),
                         [](const ::testing::TestParamInfo<CancelCase>& param) { return param.param.name; });

// Each side of the automatic cancel, the same way: its own stick, its own light and
// flag, and its combo restarting the count it shares with the other side.
struct Side {
    const char* name;
    int combo;
    int stick;
    int otherStick;
    int light; // the side SetVehicleIndicatorLights is given
};

void PrintTo(const Side& c, std::ostream* out) { *out << c.name; }

class IndicatorSide : public ::testing::TestWithParam<Side> {
  protected:
    // The modifier held, the side's combo tapped in the frame after.
    std::string Combo() const {
        return "hold 99\nrun 1\ntap " + std::to_string(GetParam().combo) + "\nrun 1\nrelease 99\n";
    }
    std::string Stick(int reading) const {
        return "axis " + std::to_string(GetParam().stick) + " " + std::to_string(reading) + "\n";
    }
    std::string Light(bool on) const {
        return "SetVehicleIndicatorLights 7 " + std::to_string(GetParam().light) + (on ? " 1" : " 0");
    }
    std::string Shows(bool on) const {
        return std::string("expect car indicator ") + GetParam().name + (on ? " on\n" : " off\n");
    }
};

// After the cancel the flag is off too: the combo's next press switches the light on again.
TEST_P(IndicatorSide, ATurnOnItsOwnStickSwitchesItOffFlagAndAll) {
    const auto run = Drive(kInCar + Combo() + Stick(200) + "run 21\n" + Stick(127) + "run 1\n" +
                           "expect calls 1 " + Light(false) + " in last\n" + Shows(false) + Combo() +
                           "expect calls 1 " + Light(true) + " in last\n" + Shows(true));
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST_P(IndicatorSide, TheOtherStickMakesNoTurn) {
    const std::string other = "axis " + std::to_string(GetParam().otherStick);
    const auto run = Drive(kInCar + Combo() + other + " 255\nrun 30\n" + other + " 127\nrun 1\n" +
                           "expect no call " + Light(false) + " in all\n" + Shows(true));
    EXPECT_TRUE(run.ok()) << run.Report();
}

// Switched off and on again by its combo 17 hard frames into a turn, the count starts
// afresh: 15 more hard frames are no turn.
TEST_P(IndicatorSide, ItsComboRestartsTheCount) {
    const std::string offAndOn = "hold 99\nrun 1\ntap " + std::to_string(GetParam().combo) + "\nrun 1\ntap " +
                                 std::to_string(GetParam().combo) + "\nrun 1\nrelease 99\n";
    const auto run = Drive(kInCar + Combo() + Stick(200) + "run 15\n" + offAndOn + "run 15\n" + Stick(127) +
                           "run 1\n" + "expect calls 1 " + Light(false) + " in all\n" + Shows(true));
    EXPECT_TRUE(run.ok()) << run.Report();
}

INSTANTIATE_TEST_SUITE_P(DrivingAids, IndicatorSide,
                         ::testing::Values(Side{"left", 68, 63, 64, 1}, Side{"right", 76, 64, 63, 0}),
                         [](const ::testing::TestParamInfo<Side>& param) {
                             return std::string(param.param.name);
                         });

TEST(DrivingAids, TheRightIndicatorCancelsOnItsOwnStick) {
    const auto run = Drive(kInCar + kRightOn + "axis 64 200\nrun 21\naxis 64 127\nrun 1\n" +
                           "expect calls 1 SetVehicleIndicatorLights 7 0 0 in last\n"
                           "expect car indicator right off\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// Both sides work on one counter, left first: with both sticks hard, each frame
// adds 2, so the turn is made in the 11th frame (by the left side); at rest the left
// goes off and the right side, finding the counter back at 0, restarts it at 1, from
// where 20 hard frames make a turn of its own.
TEST(DrivingAids, BothIndicatorsShareOneCounter) {
    const auto run = Drive(kInCar + kBothOn + "axis 63 200\naxis 64 200\nrun 11\n" +
                           "axis 63 127\naxis 64 127\nrun 1\n"
                           "expect car indicator left off indicator right on\n"
                           "axis 64 200\nrun 19\naxis 64 127\nrun 1\n"
                           "expect car indicator right on\n"
                           "axis 64 200\nrun 20\naxis 64 127\nrun 1\n"
                           "expect car indicator right off\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// A stick steers one way at a time: while one side reads a hard turn the other
// reads rest and sets the shared count back to 1, so with both indicators on a
// turn either way cancels neither.
TEST(DrivingAids, ARestReadingOnEitherSideRestartsTheSharedCount) {
    for (const char* stick : {"63", "64"}) {
        const auto run = Drive(kInCar + kBothOn + "axis " + stick + " 255\nrun 60\naxis " + stick +
                               " 127\nrun 1\n" + "expect car indicator left on indicator right on\n");
        EXPECT_TRUE(run.ok()) << stick << ": " << run.Report();
    }
}

TEST(DrivingAids, WithTheSettingOffIndicatorsStayOn) {
    const auto run = Drive("setting [Settings]\nsetting autoTurnOffIndicator=0\n" + kInCar + kLeftOn +
                           "axis 63 200\nrun 30\naxis 63 127\nrun 5\nexpect car indicator left on\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// The game lights forced brake lights for the frame they are set in only, so once
// the plug-in stops setting them they go out.
TEST(DrivingAids, BrakeLightsAreForcedOnlyWhileTheCarStandsStill) {
    const auto run = Drive(kInCar + "run 4\nexpect calls 4 SetVehicleBrakeLights 7 1 in run\n"
                                    "expect car brake-lights on\n"
                                    "set car moving\nrun 4\nexpect no call SetVehicleBrakeLights in run\n"
                                    "expect car brake-lights off\n"
                                    "set car stopped\nrun 1\nexpect call SetVehicleBrakeLights 7 1\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(DrivingAids, WithTheSettingOffBrakeLightsAreLeftAlone) {
    const auto run = Drive("setting [Settings]\nsetting autoTurnOnBrakelightsOnIdle=0\n" + kInCar +
                           "run 4\nexpect no call SetVehicleBrakeLights in all\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// With manual start the engine of a new car is held off in every driving frame until
// the engine combo lets go of it; the game then starts it when the driver accelerates.
TEST(DrivingAids, ManualStartHoldsTheEngineOffUntilTheEngineCombo) {
    const auto run =
        Drive("setting [Settings]\nsetting manualEngineStart=1\n" + kInCar +
              "accelerate\nrun 5\nexpect calls 5 SetVehicleEngineOn 7 0 1 in run\n"
              "expect car engine off\naccelerate off\n"
              "hold 99\nrun 1\ntap 244\nrun 1\nrelease 99\nrun 3\n"
              "expect no call SetVehicleEngineOn in run\nexpect car engine off\n"
              "accelerate\nrun 1\nexpect no call SetVehicleEngineOn in run\nexpect car engine on\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(DrivingAids, ManualStartLeavesPlanesAndHelicoptersAlone) {
    for (const char* kind : {"plane", "heli"}) {
        const auto run =
            Drive(std::string("setting [Settings]\nsetting manualEngineStart=1\nvehicle v kind ") + kind +
                  "\nenter v driver\nrun 5\nexpect no call SetVehicleEngineOn in all\n");
        EXPECT_TRUE(run.ok()) << kind << ": " << run.Report();
    }
}

// Without manual start the engine combo still holds the engine off in every frame.
TEST(DrivingAids, TheEngineFlagHoldsTheEngineOffWithoutManualStart) {
    const auto run = Drive(kInCar + "hold 99\nrun 1\ntap 244\nrun 1\nrelease 99\nrun 5\n" +
                           "expect calls 5 SetVehicleEngineOn 7 0 1 in run\nexpect car engine off\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// Getting out. The exit button (75) counts frames from its latest press; 20 or more
// turn the engine off, fewer leave a running engine running.
struct LeaveCase {
    const char* name;
    std::string setup;            // settings lines and the vehicle, up to the first frame driven
    std::string beforeExit;       // while driving
    int exitFrames;               // frames the exit button is held before getting out; 0: not pressed
    std::string expected;         // expectations on the frame after getting out
    const char* away = "leave\n"; // how the player comes to drive no more
};

void PrintTo(const LeaveCase& c, std::ostream* out) { *out << c.name; }

const std::string kManual = "setting [Settings]\nsetting manualEngineStart=1\n";
const std::string kStartEngine = "hold 99\nrun 1\ntap 244\nrun 1\nrelease 99\nrun 1\n";
const std::string kNothingForTheEngine = "expect no call SetVehicleEngineOn in last\n"
                                         "expect no call PostNotification in last\n";

const LeaveCase kLeaves[] = {
    {"ShortPressLeavesTheEngineRunning", kInCar, "", 5,
     "expect call SetVehicleEngineOn 7 1 1 in last\nexpect feed \"Engine On\"\nexpect car engine on\n"},
    {"NineteenFramesIsAShortPress", kInCar, "", 19, "expect call SetVehicleEngineOn 7 1 1 in last\n"},
    {"LongPressStopsTheEngine", kInCar, "", 20,
     "expect call SetVehicleEngineOn 7 0 1 in last\nexpect feed \"Engine Off\"\nexpect car engine off\n"},
    {"ShortPressWithTheEngineHeldOffDoesNothing", kManual + kInCar, "", 5, kNothingForTheEngine},
    {"LongPressWithManualStartStopsTheEngine", kManual + kInCar, kStartEngine, 25,
     "expect call SetVehicleEngineOn 7 0 1 in last\nexpect feed \"Engine Off\"\n"},
    // The count starts again at each press: two presses of 12 frames are two short ones.
    {"TwoShortPressesDoNotAddUp", kInCar, "hold 75\nrun 12\nrelease 75\nrun 1\n", 12,
     "expect call SetVehicleEngineOn 7 1 1 in last\nexpect feed \"Engine On\"\n"},
    {"NoExitPressTheLastPressDecides", kInCar, "hold 75\nrun 25\nrelease 75\nrun 10\n", 0,
     "expect call SetVehicleEngineOn 7 0 1 in last\n"},
    // Pulled out, or the car gone from under the player, without a press of exit: the
    // count of the latest press decides, as for a player who got out.
    {"PulledOutAfterAShortPress", kInCar, "hold 75\nrun 5\nrelease 75\nrun 10\n", 0,
     "expect call SetVehicleEngineOn 7 1 1 in last\nexpect feed \"Engine On\"\n"},
    {"PulledOutBeforeAnyPress", kInCar, "", 0,
     "expect call SetVehicleEngineOn 7 1 1 in last\nexpect feed \"Engine On\"\n"},
    {"TheCarGoneAfterALongPress", kInCar, "hold 75\nrun 25\nrelease 75\nrun 10\n", 0,
     "expect call SetVehicleEngineOn 7 0 1 in last\nexpect feed \"Engine Off\"\n", "delete car\n"},
    {"TheCarGoneAfterAShortPress", kInCar, "hold 75\nrun 5\nrelease 75\nrun 10\n", 0,
     "expect call SetVehicleEngineOn 7 1 1 in last\nexpect feed \"Engine On\"\n", "delete car\n"},
    {"TheCarGoneDuringALongPress", kInCar, "", 25,
     "expect call SetVehicleEngineOn 7 0 1 in last\nexpect feed \"Engine Off\"\n", "delete car\n"},
    {"APlaneIsLeftAlone", "vehicle v kind plane handle 7\nenter v driver\nrun 1\n", "", 25,
     kNothingForTheEngine},
    {"AHelicopterIsLeftAlone", "vehicle v kind heli handle 7\nenter v driver\nrun 1\n", "", 5,
     kNothingForTheEngine},
    {"LeaveEngineOnSwitchedOffInTheMenu", kInCar, player::kLeaveEngineOnOff, 25, kNothingForTheEngine},
};

class Leaving : public ::testing::TestWithParam<LeaveCase> {};

// Whatever happens to the engine, the time scale and the brake lights are put back.
TEST_P(Leaving, HandlesTheEngineAndAlwaysResetsTimeScaleAndBrakeLights) {
    const LeaveCase& c = GetParam();
    std::string text = c.setup + c.beforeExit + "hold 99\nrun 1\ntap 80\nrun 1\nrelease 99\n";
    if (c.exitFrames > 0) {
        text += "hold 75\nrun " + std::to_string(c.exitFrames) + "\n";
    }
    text += c.away + std::string("run 1\n") + c.expected +
            "expect calls 1 SetTimeScale 1 in last\nexpect timescale 1\n"
            "expect calls 1 SetVehicleBrakeLights 7 0 in last\n";
    const auto run = Drive(text);
    EXPECT_TRUE(run.ok()) << run.Report();
}

INSTANTIATE_TEST_SUITE_P(DrivingAids, Leaving, ::testing::ValuesIn(kLeaves),
                         [](const ::testing::TestParamInfo<LeaveCase>& param) { return param.param.name; });

TEST(DrivingAids, LeavingDoesItsStepsInOrder) {
    const auto run = Drive(kInCar + "run 150\nhold 75\nrun 2\nleave\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().NamesIn(run.frames()),
              (std::vector<std::string>{"GetPlayerPed", "GetVehiclePedIsUsing", "GetPedInVehicleSeat",
                                        "SetTimeScale", "SetVehicleBrakeLights", "IsThisModelAPlane",
                                        "IsThisModelAHeli", "BeginNotification", "AddTextComponentString",
                                        "PostNotification", "SetVehicleEngineOn"}));
}

// The whole frame of getting out, with every argument. It always starts the same
// way: the driving test fails, then the time scale and the brake lights are put back
// whatever the settings. The aircraft questions follow, whatever the leave-engine
// setting says, the helicopter one only after the plane one said no; then the engine
// as the exit press chose, its notice posted before the engine is switched.
struct LeaveFrameCase {
    const char* name;
    std::string kind;                    // of the vehicle v (handle 7)
    std::string setup;                   // settings lines, before the vehicle
    std::string beforeExit;              // while driving, from frame 2
    int exitFrames;                      // frames the exit button is held before getting out
    std::vector<std::string> afterReset; // the frame's calls after the brake lights; MODEL: v's model
};

void PrintTo(const LeaveFrameCase& c, std::ostream* out) { *out << c.name; }

const std::string kPastTheBanner = "run 150\n";
const std::vector<std::string> kNeitherAircraft = {"IsThisModelAPlane(MODEL) -> 0",
                                                   "IsThisModelAHeli(MODEL) -> 0"};

std::vector<std::string> Then(std::vector<std::string> first, const std::vector<std::string>& more) {
    first.insert(first.end(), more.begin(), more.end());
    return first;
}

const LeaveFrameCase kLeaveFrames[] = {
    {"ShortPress", "car", "", kPastTheBanner, 5,
     Then(kNeitherAircraft, {"BeginNotification(\"STRING\")", "AddTextComponentString(\"Engine On\")",
                             "PostNotification(0, 0) -> 2", "SetVehicleEngineOn(7, 1, 1)"})},
    {"LongPress", "car", "", kPastTheBanner, 20,
     Then(kNeitherAircraft, {"BeginNotification(\"STRING\")", "AddTextComponentString(\"Engine Off\")",
                             "PostNotification(0, 0) -> 2", "SetVehicleEngineOn(7, 0, 1)"})},
    {"LongPressReplacingTheBannerWithTheBrakeAidOff", "car",
     "setting [Settings]\nsetting autoTurnOnBrakelightsOnIdle=0\n", "", 25,
     Then(kNeitherAircraft,
          {"RemoveNotification(1)", "BeginNotification(\"STRING\")", "AddTextComponentString(\"Engine Off\")",
           "PostNotification(0, 0) -> 2", "SetVehicleEngineOn(7, 0, 1)"})},
    {"ShortPressWithTheEngineHeldOff", "car", "setting [Settings]\nsetting manualEngineStart=1\n",
     kPastTheBanner, 5, kNeitherAircraft},
    {"APlaneIsNotAskedIfItIsAHelicopter", "plane", "", kPastTheBanner, 25, {"IsThisModelAPlane(MODEL) -> 1"}},
    {"AHelicopter",
     "heli",
     "",
     kPastTheBanner,
     5,
     {"IsThisModelAPlane(MODEL) -> 0", "IsThisModelAHeli(MODEL) -> 1"}},
    {"LeaveEngineOnSwitchedOff", "car", "", player::kLeaveEngineOnOff + kPastTheBanner, 25, kNeitherAircraft},
    {"LeaveEngineOnSwitchedOffInAPlane",
     "plane",
     "",
     player::kLeaveEngineOnOff + kPastTheBanner,
     5,
     {"IsThisModelAPlane(MODEL) -> 1"}},
};

class LeaveFrame : public ::testing::TestWithParam<LeaveFrameCase> {};

TEST_P(LeaveFrame, IsExactlyTheseCalls) {
    const LeaveFrameCase& c = GetParam();
    const auto run =
        Drive(c.setup + "vehicle v kind " + c.kind + " handle 7\nenter v driver\nrun 1\n" + c.beforeExit +
              "hold 75\nrun " + std::to_string(c.exitFrames) + "\nleave\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::string model = std::to_string(run.world().FindVehicleByName("v")->model);
    std::vector<std::string> want = {"GetPlayerPed() -> 1", "GetVehiclePedIsUsing(1) -> 0",
                                     "GetPedInVehicleSeat(7, -1) -> 0", "SetTimeScale(1)",
                                     "SetVehicleBrakeLights(7, 0)"};
    for (std::string call : c.afterReset) {
        const auto at = call.find("MODEL");
        want.push_back(at == std::string::npos ? call : call.replace(at, 5, model));
    }
    EXPECT_EQ(run.trace().DescribeFrame(run.frames()), want);
}

INSTANTIATE_TEST_SUITE_P(DrivingAids, LeaveFrame, ::testing::ValuesIn(kLeaveFrames),
                         [](const ::testing::TestParamInfo<LeaveFrameCase>& param) {
                             return param.param.name;
                         });

// Leaving ends slow motion for good: back at the wheel the combo starts it again.
TEST(DrivingAids, AfterLeavingInSlowMotionTheComboStartsItAgain) {
    const auto run = Drive(kInCar + "hold 99\nrun 1\ntap 80\nrun 1\nrelease 99\nleave\nrun 1\n" +
                           "enter car driver\nrun 1\nhold 99\nrun 1\ntap 80\nrun 1\n" +
                           "expect calls 1 SetTimeScale 0.5 in last\nexpect feed \"Slow Motion Active\"\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(DrivingAids, LeavingRunsOnceUntilThePlayerDrivesAgain) {
    const auto run = Drive(kInCar + "leave\nrun 5\nexpect calls 1 SetTimeScale in run\n" +
                           "enter car driver\nrun 1\nleave\nrun 3\nexpect calls 1 SetTimeScale in run\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// After a long press with manual start, the car left behind stays off when the
// player gets back in: the same car is not taken over afresh.
TEST(DrivingAids, BackInTheSameCarAfterALongPressTheEngineStaysHeldOff) {
    const auto run = Drive(kManual + kInCar + kStartEngine + "hold 75\nrun 20\nleave\nrun 2\n" +
                           "release 75\nenter car driver\nrun 3\n"
                           "expect calls 3 SetVehicleEngineOn 7 0 1 in run\nexpect car engine off\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// The exit button stays the game's: it is never withheld, and each frame asks whether
// the game sees it down and, if so, whether it went down in this frame.
TEST(DrivingAids, TheExitButtonIsAskedAsTheGameSeesIt) {
    const auto run = Drive(kInCar + "hold 75\nrun 2\nrelease 75\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto callsOf75 = [&](int frame) {
        std::vector<std::string> out;
        for (const sim::CallRecord* call : run.trace().CallsIn(frame)) {
            if (call->args.size() == 2 && call->args[1].i == 75) {
                out.push_back(call->Describe());
            }
        }
        return out;
    };
    EXPECT_EQ(callsOf75(2),
              (std::vector<std::string>{"IsControlPressed(2, 75) -> 1", "IsControlJustPressed(2, 75) -> 1"}));
    EXPECT_EQ(callsOf75(3),
              (std::vector<std::string>{"IsControlPressed(2, 75) -> 1", "IsControlJustPressed(2, 75) -> 0"}));
    EXPECT_EQ(callsOf75(4), (std::vector<std::string>{"IsControlPressed(2, 75) -> 0"}));
}

// The count is not reset by leaving or by taking another car: until the next press,
// every leave reads the same long press.
TEST(DrivingAids, ALongPressCountsForEveryLeaveUntilTheNextPress) {
    const auto run =
        Drive("vehicle car kind car handle 7\nvehicle van kind car handle 8\nenter car driver\nrun 1\n"
              "hold 75\nrun 25\nleave\nrun 1\nrelease 75\nexpect call SetVehicleEngineOn 7 0 1 in last\n"
              "enter car driver\nrun 5\nleave\nrun 1\nexpect call SetVehicleEngineOn 7 0 1 in last\n"
              "enter car driver\nrun 5\nenter van driver\nrun 5\nleave\nrun 1\n"
              "expect call SetVehicleEngineOn 8 0 1 in last\nexpect feed \"Engine Off\"\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// The exit counter stops at INT32_MAX rather than overflowing, and still counts as
// a long press.
TEST(DrivingAids, TheExitCounterStopsAtItsLimit) {
    sim::Session session;
    ASSERT_TRUE(session.Execute(kInCar + "hold 75\nrun 2\n"));
    int32_t* ticks = session.Global<int32_t>("exitHoldTicks");
    ASSERT_NE(ticks, nullptr);
    *ticks = INT32_MAX - 1;
    ASSERT_TRUE(session.Execute("run 3\n"));
    EXPECT_EQ(*ticks, INT32_MAX);
    ASSERT_TRUE(session.Execute("leave\nrun 1\nexpect feed \"Engine Off\"\n"));
    EXPECT_TRUE(session.ok()) << session.TakeResult().Report();
}

} // namespace
