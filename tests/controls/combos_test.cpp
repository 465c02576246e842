// Quick-action combos: the modifier held and a second button pressed, at the wheel
// of a car (handle 7) with the menu closed.
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using player::Drive;
using player::kInCar;

struct ComboCase {
    const char* name;
    const char* before;           // scenario lines with the modifier already held
    const char* press;            // the press of the frame under test
    const char* effect;           // expectations on that frame and the world
    const char* notification;     // the text posted in that frame, or nullptr
    const char* action = nullptr; // the call the notice must come after, if the combo makes one
};

void PrintTo(const ComboCase& c, std::ostream* out) { *out << c.name; }

const ComboCase kCombos[] = {
    {"RadioSkip", "", "tap 85", "expect call SkipRadioForward\nexpect radio 1\n", "Radio Skipped",
     "SkipRadioForward"},
    {"InteriorLightOn", "", "tap 74",
     "expect call SetVehicleInteriorLight 7 1\nexpect car interior-light on\n", "Interior Light On",
     "SetVehicleInteriorLight 7 1"},
    {"InteriorLightOff", "tap 74\nrun 1\n", "tap 74",
     "expect call SetVehicleInteriorLight 7 0\nexpect car interior-light off\n", "Interior Light Off",
     "SetVehicleInteriorLight 7 0"},
    {"SlowMotionOn", "", "tap 80", "expect call SetTimeScale 0.5\nexpect timescale 0.5\n",
     "Slow Motion Active", "SetTimeScale 0.5"},
    {"SlowMotionOff", "tap 80\nrun 1\n", "tap 80", "expect call SetTimeScale 1\nexpect timescale 1\n",
     "Slow Motion Deactive", "SetTimeScale 1"},
    // The engine combo only flips the flag: the hold starts in the next frame.
    {"EngineFlagOff", "", "tap 244",
     "expect no call SetVehicleEngineOn\nrun 1\nexpect call SetVehicleEngineOn 7 0 1\nexpect car engine "
     "off\n",
     "Engine Off"},
    // The hold still runs in the frame of the press, ahead of the combos; the game
    // starts the engine again once the driver accelerates.
    {"EngineFlagOn", "tap 244\nrun 2\n", "tap 244",
     "expect call SetVehicleEngineOn 7 0 1\nrun 1\nexpect no call SetVehicleEngineOn\nexpect car engine off\n"
     "accelerate\nrun 1\nexpect no call SetVehicleEngineOn\nexpect car engine on\n",
     "Engine On"},
    {"WindowsDown", "", "tap 19", "expect calls 1 RollDownWindows 7\nexpect no call RollUpWindow\n",
     "Windows Rolled Down", "RollDownWindows 7"},
    {"WindowsUp", "tap 19\nrun 1\n", "tap 19",
     "expect calls 4 RollUpWindow\nexpect no call RollDownWindows\n"
     "expect car window 0 up window 1 up window 2 up window 3 up\n",
     "Windows Rolled Up", "RollUpWindow 7 3"},
    // Up then down again: the combo remembers that it raised them.
    {"WindowsDownAgain", "tap 19\nrun 1\ntap 19\nrun 1\n", "tap 19",
     "expect calls 1 RollDownWindows 7\nexpect no call RollUpWindow\n", "Windows Rolled Down",
     "RollDownWindows 7"},
    {"LeftIndicatorOn", "", "tap 68",
     "expect call SetVehicleIndicatorLights 7 1 1\nexpect car indicator left on\n", nullptr},
    {"LeftIndicatorOff", "tap 68\nrun 1\n", "tap 68",
     "expect call SetVehicleIndicatorLights 7 1 0\nexpect car indicator left off\n", nullptr},
    {"RightIndicatorOn", "", "tap 76",
     "expect call SetVehicleIndicatorLights 7 0 1\nexpect car indicator right on\n", nullptr},
    {"RightIndicatorOff", "tap 76\nrun 1\n", "tap 76",
     "expect call SetVehicleIndicatorLights 7 0 0\nexpect car indicator right off\n", nullptr},
    {"BothIndicatorsOn", "tap 68\nrun 1\n", "tap 76", "expect car indicator left on indicator right on\n",
     nullptr},
    {"BothIndicatorsOnRightFirst", "tap 76\nrun 1\n", "tap 68",
     "expect call SetVehicleIndicatorLights 7 1 1\nexpect car indicator left on indicator right on\n",
     nullptr},
    {"ShutAllDoors", "tap 5\nrun 1\n", "tap 79",
     "expect call SetVehicleDoorsShut 7 0\nexpect car door 0 shut\n", "All Doors Shut",
     "SetVehicleDoorsShut 7 0"},
    {"Hood", "", "tap 3", "expect call SetVehicleDoorOpen 7 4 1 0\nexpect car door 4 open door 4 loose on\n",
     nullptr},
    {"Trunk", "", "tap 4",
     "expect call SetVehicleDoorOpen 7 5 1 0\nexpect no call SetVehicleDoorCanBreak\nexpect car door 5 "
     "open\n",
     nullptr},
    {"FrontLeftDoor", "", "tap 5", "expect call SetVehicleDoorOpen 7 0 1 0\nexpect car door 0 open\n",
     nullptr},
    {"FrontRightDoor", "", "tap 6", "expect call SetVehicleDoorOpen 7 1 1 0\nexpect car door 1 open\n",
     nullptr},
};

// The car, then `setup`, then the modifier held; `before`, the press, `onPress` on the
// frame of the press, then the case's own expectations.
std::string ComboScenario(const ComboCase& c, const std::string& setup, const std::string& onPress) {
    return kInCar + setup + "hold 99\nrun 1\n" + c.before + c.press + "\nrun 1\n" + onPress + c.effect;
}

class EachCombo : public ::testing::TestWithParam<ComboCase> {};

TEST_P(EachCombo, ActsAndConfirms) {
    const ComboCase& c = GetParam();
    const std::string onPress =
        c.notification == nullptr
            ? std::string("expect no call PostNotification\n")
            : std::string("expect call AddTextComponentString \"") + c.notification +
                  "\"\nexpect calls 1 PostNotification\n" +
                  (c.action == nullptr ? std::string()
                                       : std::string("expect order ") + c.action + " | BeginNotification\n");
    const auto run = Drive(ComboScenario(c, "", onPress));
    EXPECT_TRUE(run.ok()) << run.Report();
}

// Notifications switched off in the menu: the same effect, and nothing posted.
TEST_P(EachCombo, ActsTheSameWithNotificationsOff) {
    const ComboCase& c = GetParam();
    const auto run = Drive(ComboScenario(c, player::kNotificationsOff, "expect no call PostNotification\n"));
    EXPECT_TRUE(run.ok()) << run.Report();
}

INSTANTIATE_TEST_SUITE_P(Combos, EachCombo, ::testing::ValuesIn(kCombos),
                         [](const ::testing::TestParamInfo<ComboCase>& param) { return param.param.name; });

const std::vector<int> kComboButtons = {27, 85, 74, 80, 244, 19, 68, 76, 79, 3, 4, 5, 6};

std::string Joined(const std::vector<int>& controls) {
    std::string out;
    for (int control : controls) {
        out += " " + std::to_string(control);
    }
    return out;
}

TEST(Combos, EveryButtonIsWithheldWhileTheModifierIsHeldPressedOrNot) {
    const auto run = Drive(kInCar + "hold 99\nrun 1\nexpect withheld 99" + Joined(kComboButtons) + "\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Combos, NothingIsClaimedWhileTheModifierIsUp) {
    const auto run = Drive(kInCar + "hold 85 74 80 19 68 76 79 3 4 5 6\nrun 3\n" + "expect not withheld" +
                           Joined(kComboButtons) +
                           "\nexpect calls 3 DisableControlAction in run\n"
                           "expect car door 0 shut door 4 shut indicator left off interior-light off\n"
                           "expect radio 0\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// Radio (row 1) and interior light (row 2) in one frame: both act in table order,
// and the later confirmation replaces the earlier one.
TEST(Combos, TwoInOneFrameActInTableOrderAndTheLaterNotificationStays) {
    const auto run =
        Drive(kInCar + "hold 99\nrun 1\ntap 74 85\nrun 1\n" +
              "expect feed \"Interior Light On\"\nexpect radio 1\nexpect car interior-light on\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto names = run.trace().NamesIn(run.frames());
    const auto skip = std::find(names.begin(), names.end(), "SkipRadioForward");
    const auto light = std::find(names.begin(), names.end(), "SetVehicleInteriorLight");
    ASSERT_NE(skip, names.end());
    ASSERT_NE(light, names.end());
    EXPECT_LT(skip, light);
    // The radio's notification is removed as the light's is posted.
    const auto removed = std::find(skip, names.end(), "RemoveNotification");
    EXPECT_LT(removed, light + 4);
    EXPECT_EQ(std::count(names.begin(), names.end(), "PostNotification"), 2);
}

// One row of the table as the trace shows it: the button withheld, then asked.
std::vector<std::string> Row(int control, bool onPress, bool down) {
    const std::string args = "(2, " + std::to_string(control) + ")";
    return {"DisableControlAction(2, " + std::to_string(control) + ", 0)",
            std::string(onPress ? "IsDisabledControlJustPressed" : "IsDisabledControlPressed") + args +
                " -> " + (down ? "1" : "0")};
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& calls) {
    to.insert(to.end(), calls.begin(), calls.end());
}

// The whole frame in which the modifier is held and the shut-doors combo fires with
// the banner on the feed: the vehicle followed, the modifier (armed, so withheld and
// asked for a fresh press, then for a plain press), the exit counter, the brake
// lights at standstill, the modifier hold, then every row in table order, the doors
// shut before their notice replaces the banner.
TEST(Combos, AFrameWithTheModifierHeldAndACombo) {
    const auto run = Drive(kInCar + "hold 99\nrun 1\ntap 79\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    std::vector<std::string> want = {"GetPlayerPed() -> 1",
                                     "GetVehiclePedIsUsing(1) -> 7",
                                     "GetPedInVehicleSeat(7, -1) -> 1",
                                     "DisableControlAction(2, 99, 0)",
                                     "IsDisabledControlJustPressed(2, 99) -> 0",
                                     "IsControlPressed(2, 99) -> 0",
                                     "IsControlPressed(2, 75) -> 0",
                                     "IsVehicleStopped(7) -> 1",
                                     "SetVehicleBrakeLights(7, 1)",
                                     "IsControlPressed(2, 99) -> 0",
                                     "IsDisabledControlPressed(2, 99) -> 1"};
    for (int control : {27, 85, 74, 80, 244, 19, 68, 76}) {
        Append(want, Row(control, true, false));
    }
    Append(want, Row(79, true, true));
    Append(want, {"SetVehicleDoorsShut(7, 0)", "RemoveNotification(1)", "BeginNotification(\"STRING\")",
                  "AddTextComponentString(\"All Doors Shut\")", "PostNotification(0, 0) -> 2"});
    Append(want, Row(3, true, false));
    for (int control : {4, 5, 6}) {
        Append(want, Row(control, false, false));
    }
    EXPECT_EQ(run.trace().DescribeFrame(3), want);
}

// Every pair of neighbouring rows pressed in one frame acts in table order.
TEST(Combos, NeighbouringRowsInOneFrameActInTableOrder) {
    struct Pair {
        const char* press;
        const char* first;
        const char* second;
    };
    for (const Pair& p : {
             Pair{"27 85", "GetScreenResolution", "SkipRadioForward()"}, // the menu opens first
             Pair{"85 74", "SkipRadioForward()", "SetVehicleInteriorLight(7, 1)"},
             Pair{"74 80", "SetVehicleInteriorLight(7, 1)", "SetTimeScale(0.5)"},
             Pair{"80 19", "SetTimeScale(0.5)", "RollDownWindows(7)"},
             Pair{"19 68", "RollDownWindows(7)", "SetVehicleIndicatorLights(7, 1, 1)"},
             Pair{"68 76", "SetVehicleIndicatorLights(7, 1, 1)", "SetVehicleIndicatorLights(7, 0, 1)"},
             Pair{"76 79", "SetVehicleIndicatorLights(7, 0, 1)", "SetVehicleDoorsShut(7, 0)"},
             Pair{"79 3", "SetVehicleDoorsShut(7, 0)", "SetVehicleDoorOpen(7, 4, 1, 0)"},
             Pair{"3 4", "SetVehicleDoorOpen(7, 4, 1, 0)", "SetVehicleDoorOpen(7, 5, 1, 0)"},
             Pair{"4 5", "SetVehicleDoorOpen(7, 5, 1, 0)", "SetVehicleDoorOpen(7, 0, 1, 0)"},
             Pair{"5 6", "SetVehicleDoorOpen(7, 0, 1, 0)", "SetVehicleDoorOpen(7, 1, 1, 0)"},
         }) {
        const auto run = Drive(kInCar + "hold 99\nrun 1\ntap " + p.press + "\nrun 1\n");
        ASSERT_TRUE(run.ok()) << run.Report();
        const auto calls = run.trace().DescribeFrame(3);
        const auto starting = [&](const char* start) {
            return std::find_if(calls.begin(), calls.end(),
                                [&](const std::string& c) { return c.rfind(start, 0) == 0; });
        };
        const auto first = starting(p.first);
        const auto second = starting(p.second);
        ASSERT_NE(first, calls.end()) << p.press;
        ASSERT_NE(second, calls.end()) << p.press;
        EXPECT_LT(first, second) << p.press;
    }
}

TEST(Combos, HeldDoorButtonsOpenTheirDoorsInEveryFrameWhileTheModifierIsHeld) {
    const auto run = Drive(kInCar + "hold 99\nrun 1\nhold 4 5 6\nrun 5\n" +
                           "expect calls 5 SetVehicleDoorOpen 7 5 1 0 in run\n"
                           "expect calls 5 SetVehicleDoorOpen 7 0 1 0 in run\n"
                           "expect calls 5 SetVehicleDoorOpen 7 1 1 0 in run\n"
                           "release 99\nrun 3\nexpect no call SetVehicleDoorOpen in run\n"
                           "expect not withheld 4 5 6\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Combos, TheHoodOpensOncePerPress) {
    const auto run =
        Drive(kInCar + "hold 99\nrun 1\nhold 3\nrun 5\nexpect calls 1 SetVehicleDoorOpen in run\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// On the cargo-deck model the trunk button opens door 2, the deck, made unable to
// break off first and opened without hanging loose.
TEST(Combos, TheTrunkButtonOpensTheCargoDeck) {
    const auto run = Drive("vehicle deck kind car model 0x15F27762 handle 9\nenter deck driver\nrun 1\n"
                           "hold 99\nrun 1\ntap 4\nrun 1\n"
                           "expect call IsVehicleModel 9 0x15F27762 -> 1\n"
                           "expect calls 1 SetVehicleDoorCanBreak 9 2 0\n"
                           "expect calls 1 SetVehicleDoorOpen 9 2 0 0\n"
                           "expect no call SetVehicleDoorOpen 9 5 ...\n"
                           "expect deck door 2 open door 2 loose off door 2 can-break off door 5 shut\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto names = run.trace().NamesIn(run.frames());
    const auto prepare = std::find(names.begin(), names.end(), "SetVehicleDoorCanBreak");
    EXPECT_EQ(*(prepare + 1), "SetVehicleDoorOpen");
}

// The right indicator's button follows the alternative handbrake setting.
struct RightIndicatorCase {
    const char* name;
    const char* settings;
    int works;
    int ignored;
};

void PrintTo(const RightIndicatorCase& c, std::ostream* out) { *out << c.name; }

class RightIndicatorButton : public ::testing::TestWithParam<RightIndicatorCase> {};

TEST_P(RightIndicatorButton, IsTheOneTheSettingChooses) {
    const RightIndicatorCase& c = GetParam();
    const std::string ignored = std::to_string(c.ignored);
    const std::string works = std::to_string(c.works);
    const auto run =
        Drive(std::string(c.settings) + kInCar + "hold 99\nrun 1\n" + "tap " + ignored + "\nrun 1\n" +
              "expect car indicator right off\nexpect not withheld " + ignored + "\n" + "tap " + works +
              "\nrun 1\nexpect car indicator right on\nexpect withheld " + works + "\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

INSTANTIATE_TEST_SUITE_P(
    Combos, RightIndicatorButton,
    ::testing::Values(RightIndicatorCase{"Usual", "", 76, 73},
                      RightIndicatorCase{"AlternativeHandbrake",
                                         "setting [Settings]\nsetting isUsingAlternativeHandbreak=1\n", 73,
                                         76}),
    [](const ::testing::TestParamInfo<RightIndicatorCase>& param) { return param.param.name; });

} // namespace
