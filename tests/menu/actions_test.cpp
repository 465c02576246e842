// What each item does when it is applied: the vehicle natives it reaches with
// their arguments, and the settings it changes in memory.
#include "tests/support/menu_reading.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using player::Frames;
using player::kBack;
using player::kDown;
using player::kLeft;
using player::kRight;
using player::kSelect;
using player::kUp;
using player::Tap;
using player::Taps;

// The car is the first vehicle: handle 2.
struct SelectCase {
    const char* name;
    std::string reach; // from LIGHTS at rest to the item, before select
    std::vector<std::string> calls;
};

void PrintTo(const SelectCase& c, std::ostream* out) { *out << c.name; }

class Select : public ::testing::TestWithParam<SelectCase> {};

TEST_P(Select, ReachesItsNative) {
    const SelectCase& c = GetParam();
    const auto run = sim::RunScenarioText(player::MenuShown() + c.reach + Tap(kSelect));
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(menu_reading::CallsAfterSelect(run.trace(), run.frames()), c.calls);
}

const std::string kDoors = Tap(kRight);
const std::string kWindows = Taps(kRight, 2);
const std::string kSettings = Tap(kLeft);

INSTANTIATE_TEST_SUITE_P(
    Menu, Select,
    ::testing::Values(
        SelectCase{"LeftIndicator", "", {"SetVehicleIndicatorLights(2, 1, 1)"}},
        SelectCase{"LeftIndicatorAgain", Tap(kSelect), {"SetVehicleIndicatorLights(2, 1, 0)"}},
        SelectCase{"RightIndicator", Taps(kDown, 1), {"SetVehicleIndicatorLights(2, 0, 1)"}},
        SelectCase{"InteriorLight", Taps(kDown, 2), {"SetVehicleInteriorLight(2, 1)"}},
        SelectCase{"NeonLeft", Taps(kDown, 3), {"SetVehicleNeonLightEnabled(2, 0, 1)"}},
        SelectCase{"NeonRight", Taps(kDown, 4), {"SetVehicleNeonLightEnabled(2, 1, 1)"}},
        SelectCase{"NeonFront", Taps(kDown, 5), {"SetVehicleNeonLightEnabled(2, 2, 1)"}},
        SelectCase{"NeonBack", Taps(kDown, 6), {"SetVehicleNeonLightEnabled(2, 3, 1)"}},
        SelectCase{"Siren", Taps(kDown, 7), {"SetVehicleSiren(2, 1)"}},
        SelectCase{"SearchLight", Taps(kDown, 8), {"SetVehicleSearchlight(2, 1, 1)"}},
        SelectCase{"CloseAllDoors", kDoors + Taps(kDown, 8), {"SetVehicleDoorsShut(2, 0)"}},
        SelectCase{"ForceClose", kDoors + Taps(kDown, 9), {"SetVehicleDoorsShut(2, 1)"}},
        SelectCase{"UnbreakableDoors", kDoors + Tap(kUp), {"SetVehicleDoorsBreakable(2, 0)"}},
        SelectCase{
            "UnbreakableDoorsAgain", kDoors + Tap(kUp) + Tap(kSelect), {"SetVehicleDoorsBreakable(2, 1)"}},
        // Raises the four windows in the order the windows combo does, and posts nothing.
        SelectCase{"RollupAllWindows",
                   kWindows + Tap(kUp),
                   {"RollUpWindow(2, 0)", "RollUpWindow(2, 1)", "RollUpWindow(2, 2)", "RollUpWindow(2, 3)"}},
        // A two-way item only takes the focus; the caption of an unfinished tab does nothing.
        SelectCase{"FrontLeftDoor", kDoors, {}}, SelectCase{"InDevelopment", Taps(kRight, 3), {}},
        // The settings change in memory only.
        SelectCase{"AutoTurnOffIndicator", kSettings, {}},
        SelectCase{"UsingAAsHandbrake", kSettings + Taps(kDown, 1), {}},
        SelectCase{"ManualEngineStart", kSettings + Taps(kDown, 2), {}},
        SelectCase{"BrakeLightsOnIdle", kSettings + Taps(kDown, 3), {}},
        SelectCase{"LeaveEngineOn", kSettings + Taps(kDown, 4), {}},
        SelectCase{"ShowNotifections", kSettings + Taps(kDown, 5), {}}),
    [](const ::testing::TestParamInfo<SelectCase>& param) { return param.param.name; });

// The whole of a settings file the plug-in must leave as it found it.
const std::string kSettingsFile = "setting [Settings]\nsetting isUsingAlternativeHandbreak=0\n"
                                  "setting autoTurnOffIndicator=1\nsetting autoTurnOnBrakelightsOnIdle=1\n"
                                  "setting manualEngineStart=0\n";

struct SettingCase {
    const char* name;
    int row;
    bool before;
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.name; }

class Setting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Setting, SwitchesAndShowsSoInALaterList) {
    const SettingCase& c = GetParam();
    // Switched, the menu closed and opened again on SETTINGS: the new list shows it.
    const std::string reach = Tap(kLeft) + Taps(kDown, c.row);
    const auto run = sim::RunScenarioText(kSettingsFile + player::MenuShown() + reach + Tap(kSelect) +
                                          Tap(kBack) + Frames(25) + player::kOpenMenu + player::kUntilShown +
                                          Taps(kDown, c.row) + Frames(30));
    ASSERT_TRUE(run.ok()) << run.Report(); // the settings file is left byte for byte
    const auto picture = sim::ReadMenuPicture(run.world().lastFrameDrawList());
    ASSERT_FALSE(picture.rows.empty());
    EXPECT_EQ(picture.rows.front().kind, 1);
    EXPECT_EQ(picture.rows.front().on, !c.before) << picture.rows.front().label;
}

INSTANTIATE_TEST_SUITE_P(Menu, Setting,
                         ::testing::Values(SettingCase{"AutoTurnOffIndicator", 0, true},
                                           SettingCase{"UsingAAsHandbrake", 1, false},
                                           SettingCase{"ManualEngineStart", 2, false},
                                           SettingCase{"BrakeLightsOnIdle", 3, true},
                                           SettingCase{"LeaveEngineOn", 4, true},
                                           SettingCase{"ShowNotifections", 5, true}),
                         [](const ::testing::TestParamInfo<SettingCase>& param) { return param.param.name; });

const std::string kHandbrakeItem = player::MenuShown() + Tap(kLeft) + Tap(kDown) + Tap(kSelect);

TEST(Settings, UsingAAsHandbrakeMovesTheRightIndicatorComboAtOnce) {
    const std::string closeAndFade = Tap(kBack) + Frames(25);
    const std::string combo = "hold 99\ntap 73 76\nrun 1\nrelease 99\n";
    const auto run = sim::RunScenarioText(
        kHandbrakeItem + closeAndFade + combo + "expect car indicator right on\n" +
        "expect no call IsDisabledControlJustPressed 2 76\n" + player::kOpenMenu + player::kUntilShown +
        Tap(kDown) + Tap(kSelect) + closeAndFade + combo + "expect car indicator right off\n" +
        "expect no call IsDisabledControlJustPressed 2 73\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Settings, NotificationsOffSilenceTheCombos) {
    const std::string closeAndFade = Tap(kBack) + Frames(25);
    const auto run = sim::RunScenarioText(player::MenuShown() + Tap(kLeft) + Taps(kDown, 5) + Tap(kSelect) +
                                          closeAndFade + "hold 99\ntap 19\nrun 1\n" +
                                          "expect car window 0 down\n" + "expect no call PostNotification\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// The banner is still on the feed when notifications go off: a combo's silenced
// notice leaves it there, and it is removed when its own lifetime ends (frame 120).
TEST(Settings, NotificationsOffLeaveTheNotificationOnTheFeedToItsLifetime) {
    const auto run = sim::RunScenarioText(
        player::kAtTheWheel + player::kNotificationsOff + "hold 99\ntap 85\nrun 1\n" +
        "expect no call RemoveNotification in all\nexpect feed \"Velmarin V 1.4 By Tovrane [Gamepad "
        "Only]\"\n" +
        "release 99\nrun 200\nexpect calls 1 RemoveNotification 1 in frame 120\nexpect feed empty\n");
    EXPECT_TRUE(run.ok()) << run.Report();
    EXPECT_LT(run.frames() - 201, 120) << "notifications went off while the banner was on the feed";
}

// The two indicator items, each the same way on its own side (row 0 left, row 1 right).
struct IndicatorItem {
    const char* name;
    int row;
    int combo;
    int light; // the side SetVehicleIndicatorLights is given
};

void PrintTo(const IndicatorItem& c, std::ostream* out) { *out << c.name; }

class Indicators : public ::testing::TestWithParam<IndicatorItem> {
  protected:
    std::string Switch() const { return Taps(kDown, GetParam().row) + Tap(kSelect); }
    std::string Shows(bool on) const {
        return std::string("expect car indicator ") + GetParam().name + (on ? " on\n" : " off\n");
    }
};

TEST_P(Indicators, AnIndicatorSwitchedFromTheMenuStartsItsCancelCount) {
    // Right after entering, the cancel counter is idle; switched on from the menu,
    // the indicator waits for a turn instead of going off at the first rest reading.
    const auto run = sim::RunScenarioText(player::MenuShown() + Switch() + Frames(10) + Shows(true));
    EXPECT_TRUE(run.ok()) << run.Report();
}

// Switched on from the menu, the light is the combo's too: its next press switches it off.
TEST_P(Indicators, TheItemSetsTheFlagTheComboToggles) {
    const std::string light = "SetVehicleIndicatorLights 2 " + std::to_string(GetParam().light);
    const auto run =
        sim::RunScenarioText(player::MenuShown() + Switch() + "expect call " + light + " 1\n" + Tap(kBack) +
                             Frames(25) + "hold 99\nrun 1\ntap " + std::to_string(GetParam().combo) +
                             "\nrun 1\n" + "expect call " + light + " 0 in last\n" + Shows(false));
    EXPECT_TRUE(run.ok()) << run.Report();
}

// Switched off and on again from the menu 15 hard frames into a turn, the count starts
// afresh: the next 15 hard frames make no turn.
TEST_P(Indicators, TheItemRestartsTheCount) {
    const std::string stick = GetParam().light == 1 ? "63" : "64";
    const auto run = sim::RunScenarioText(player::MenuShown() + Switch() + "axis " + stick + " 200\n" +
                                          Frames(15) + Tap(kSelect) + Tap(kSelect) + Frames(15) + "axis " +
                                          stick + " 127\n" + Frames(1) + Shows(true));
    EXPECT_TRUE(run.ok()) << run.Report();
}

INSTANTIATE_TEST_SUITE_P(Menu, Indicators,
                         ::testing::Values(IndicatorItem{"left", 0, 68, 1}, IndicatorItem{"right", 1, 76, 0}),
                         [](const ::testing::TestParamInfo<IndicatorItem>& param) {
                             return std::string(param.param.name);
                         });

TEST(Doors, UnbreakableDoorsShowOnInADoorsListBuiltAfterwards) {
    const auto run = sim::RunScenarioText(player::MenuShown() + Tap(kRight) + Tap(kUp) + Tap(kSelect) +
                                          "expect car doors-breakable off\n" + Tap(kRight) + Tap(kLeft) +
                                          Tap(kUp) + Frames(30));
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto picture = sim::ReadMenuPicture(run.world().lastFrameDrawList());
    ASSERT_FALSE(picture.rows.empty());
    EXPECT_EQ(picture.rows.front().label, "Unbreakable Doors");
    EXPECT_TRUE(picture.rows.front().on);
}

TEST(Windows, RollupAllWindowsLeavesTheWindowsComboItsOwnFlag) {
    // The combo lowers all windows; the menu raises them; the combo's next press
    // still raises them, as its flag says they are down.
    const std::string windowsCombo = "hold 99\ntap 19\nrun 1\nrelease 99\n";
    const auto run = sim::RunScenarioText(
        player::kAtTheWheel + windowsCombo + Frames(50) + player::kOpenMenu + player::kUntilShown +
        Taps(kRight, 2) + Tap(kUp) + Tap(kSelect) +
        "expect car window 0 up window 1 up window 2 up window 3 up\n" + "expect no call PostNotification\n" +
        Tap(kBack) + Frames(25) + windowsCombo + "expect calls 4 RollUpWindow in last\n" +
        "expect no call RollDownWindows in last\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto& feed = run.world().feed();
    ASSERT_FALSE(feed.empty());
    EXPECT_EQ(feed.back().text, "Windows Rolled Up");
}

// A vehicle query's answer is its low byte; any non-zero byte is on.
struct QueryCase {
    const char* name;
    int32_t result;
    bool shownOn;
    std::string call; // when selected
};

void PrintTo(const QueryCase& c, std::ostream* out) { *out << c.name; }

class SirenQuery : public ::testing::TestWithParam<QueryCase> {};

// The query's answer, the item's row and label: the siren's, or its twin's, the search light's.
void ExpectTheLowByteRead(const QueryCase& c, const std::string& native, int row, const char* label) {
    const std::string answer = "result " + native + " " + std::to_string(c.result) + "\n";
    const auto run = sim::RunScenarioText(answer + player::MenuShown() + Taps(kDown, row) + Frames(30));
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto picture = sim::ReadMenuPicture(run.world().lastFrameDrawList());
    ASSERT_FALSE(picture.rows.empty());
    EXPECT_EQ(picture.rows.front().label, label);
    EXPECT_EQ(picture.rows.front().on, c.shownOn);

    const auto selected =
        sim::RunScenarioText(answer + player::MenuShown() + Taps(kDown, row) + Tap(kSelect));
    ASSERT_TRUE(selected.ok()) << selected.Report();
    EXPECT_EQ(menu_reading::CallsAfterSelect(selected.trace(), selected.frames()),
              std::vector<std::string>{c.call});
}

TEST_P(SirenQuery, ReadsTheLowByte) { ExpectTheLowByteRead(GetParam(), "IsVehicleSirenOn", 7, "Siren"); }

class SearchlightQuery : public ::testing::TestWithParam<QueryCase> {};

TEST_P(SearchlightQuery, ReadsTheLowByte) {
    ExpectTheLowByteRead(GetParam(), "IsVehicleSearchlightOn", 8, "Search Light");
}

// The neon queries too: a stray bit above the low byte leaves a neon off.
TEST(NeonQuery, ReadsTheLowByte) {
    for (const auto& [result, on] : {std::pair{0x100, false}, std::pair{0x101, true}}) {
        const auto run = sim::RunScenarioText("result IsVehicleNeonLightEnabled " + std::to_string(result) +
                                              "\n" + player::MenuShown() + Frames(1));
        ASSERT_TRUE(run.ok()) << run.Report();
        const auto picture = sim::ReadMenuPicture(run.world().lastFrameDrawList());
        int neons = 0;
        for (const auto& row : picture.rows) {
            if (row.label.str().starts_with("Neon ")) {
                EXPECT_EQ(row.on, on) << row.label << " with " << result;
                ++neons;
            }
        }
        EXPECT_EQ(neons, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Menu, SirenQuery,
                         ::testing::Values(QueryCase{"Zero", 0, false, "SetVehicleSiren(2, 1)"},
                                           QueryCase{"One", 1, true, "SetVehicleSiren(2, 0)"},
                                           QueryCase{"AnotherByte", 2, true, "SetVehicleSiren(2, 0)"},
                                           QueryCase{"UpperBytesOnly", 0x100, false,
                                                     "SetVehicleSiren(2, 1)"}),
                         [](const ::testing::TestParamInfo<QueryCase>& param) { return param.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Menu, SearchlightQuery,
    ::testing::Values(QueryCase{"Zero", 0, false, "SetVehicleSearchlight(2, 1, 1)"},
                      QueryCase{"One", 1, true, "SetVehicleSearchlight(2, 0, 0)"},
                      QueryCase{"AnotherByte", 0x80, true, "SetVehicleSearchlight(2, 0, 0)"},
                      QueryCase{"UpperBytesOnly", 0x7FFFFF00, false, "SetVehicleSearchlight(2, 1, 1)"},
                      QueryCase{"UpperBitAndOne", 0x101, true, "SetVehicleSearchlight(2, 0, 0)"}),
    [](const ::testing::TestParamInfo<QueryCase>& param) { return param.param.name; });

} // namespace
