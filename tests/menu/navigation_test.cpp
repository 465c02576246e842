// Working the menu: left and right move along the tabs, up and down through the
// list, select acts on the selected item, back ends a focus or closes the menu.
#include "tests/support/menu_reading.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using player::Frames;
using player::kBack;
using player::kDown;
using player::kLeft;
using player::kRight;
using player::kSelect;
using player::kSelectAlt;
using player::kUp;
using player::Tap;
using player::Taps;

// The tab the bar has come to rest on, after enough frames for any scroll.
int TabAtRest(const sim::RunResult& run) {
    const auto scroll = sim::ReadMenuPicture(run.world().lastFrameDrawList()).TabScroll();
    return scroll ? *scroll / 255 : -1;
}

struct MoveCase {
    const char* name;
    std::string presses;
    int tab;
    std::string selectedRow;
};

void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

class Moves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(Moves, SelectTabAndItem) {
    const MoveCase& c = GetParam();
    const auto run = sim::RunScenarioText(player::MenuShown() + c.presses + Frames(40));
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(TabAtRest(run), c.tab);
    EXPECT_EQ(menu_reading::SelectedRow(run.world().lastFrameDrawList()), c.selectedRow);
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Moves,
    ::testing::Values(
        MoveCase{"RightGoesToTheNextTab", Tap(kRight), 1, "Front Left Door"},
        MoveCase{"LeftOnTheFirstTabGoesToTheLast", Tap(kLeft), 8, "Auto Turn Off Indicator"},
        MoveCase{"RightOnTheLastTabGoesToTheFirst", Tap(kLeft) + Tap(kRight), 0, "Left Indicator"},
        MoveCase{"DownSelectsTheNextItem", Tap(kDown), 0, "Right Indicator"},
        MoveCase{"UpOnTheFirstItemSelectsTheLast", Tap(kUp), 0, "Search Light"},
        MoveCase{"DownOnTheLastItemSelectsTheFirst", Tap(kUp) + Tap(kDown), 0, "Left Indicator"},
        // The list is built for the new tab at the end of the pass, from its first item.
        MoveCase{"ATabChangeSelectsItemZeroOfTheNewList", Taps(kDown, 3) + Tap(kRight), 1, "Front Left Door"},
        MoveCase{"AnUnfinishedTabShowsItsCaption", Taps(kRight, 3), 3, "In Development"}),
    [](const ::testing::TestParamInfo<MoveCase>& param) { return param.param.name; });

// A door or window item: select focuses it, then each press of left or right sets
// and applies it once.
struct TwoWayCase {
    const char* name;
    int tabsRight; // from LIGHTS
    int downs;
    int press;
    std::string expectAfter; // of car
    std::string call;        // the one vehicle call of that frame
};

void PrintTo(const TwoWayCase& c, std::ostream* out) { *out << c.name; }

class TwoWay : public ::testing::TestWithParam<TwoWayCase> {};

TEST_P(TwoWay, AppliesOncePerPress) {
    const TwoWayCase& c = GetParam();
    const std::string focus = Taps(kRight, c.tabsRight) + Taps(kDown, c.downs) + Tap(kSelect);
    const auto run = sim::RunScenarioText(player::MenuShown() + focus + Tap(c.press) + "expect car " +
                                          c.expectAfter + "\n" + Frames(1));
    ASSERT_TRUE(run.ok()) << run.Report();
    const int pressed = run.frames() - 1;
    EXPECT_EQ(menu_reading::CallsAfterSelect(run.trace(), pressed), std::vector<std::string>{c.call});
    EXPECT_TRUE(menu_reading::CallsAfterSelect(run.trace(), pressed + 1).empty()) << "once per press";
}

// Doors 0 and 2 open toward the left, every other door toward the right; windows
// go down on left. Doors open loose, and shut or move without snapping.
INSTANTIATE_TEST_SUITE_P(
    Menu, TwoWay,
    ::testing::Values(
        TwoWayCase{"FrontLeftDoorOpensOnLeft", 1, 0, kLeft, "door 0 open", "SetVehicleDoorOpen(2, 0, 1, 0)"},
        TwoWayCase{"FrontLeftDoorShutsOnRight", 1, 0, kRight, "door 0 shut", "SetVehicleDoorShut(2, 0, 0)"},
        TwoWayCase{"FrontRightDoorOpensOnRight", 1, 1, kRight, "door 1 open",
                   "SetVehicleDoorOpen(2, 1, 1, 0)"},
        TwoWayCase{"FrontRightDoorShutsOnLeft", 1, 1, kLeft, "door 1 shut", "SetVehicleDoorShut(2, 1, 0)"},
        TwoWayCase{"RearLeftDoorOpensOnLeft", 1, 2, kLeft, "door 2 open", "SetVehicleDoorOpen(2, 2, 1, 0)"},
        TwoWayCase{"RearLeftDoorShutsOnRight", 1, 2, kRight, "door 2 shut", "SetVehicleDoorShut(2, 2, 0)"},
        TwoWayCase{"RearRightDoorOpensOnRight", 1, 3, kRight, "door 3 open",
                   "SetVehicleDoorOpen(2, 3, 1, 0)"},
        TwoWayCase{"RearRightDoorShutsOnLeft", 1, 3, kLeft, "door 3 shut", "SetVehicleDoorShut(2, 3, 0)"},
        TwoWayCase{"HoodOpensOnRight", 1, 4, kRight, "door 4 open", "SetVehicleDoorOpen(2, 4, 1, 0)"},
        TwoWayCase{"HoodShutsOnLeft", 1, 4, kLeft, "door 4 shut", "SetVehicleDoorShut(2, 4, 0)"},
        TwoWayCase{"TrunkOpensOnRight", 1, 5, kRight, "door 5 open", "SetVehicleDoorOpen(2, 5, 1, 0)"},
        TwoWayCase{"TrunkShutsOnLeft", 1, 5, kLeft, "door 5 shut", "SetVehicleDoorShut(2, 5, 0)"},
        TwoWayCase{"BackOpensOnRight", 1, 6, kRight, "door 6 open", "SetVehicleDoorOpen(2, 6, 1, 0)"},
        TwoWayCase{"BackShutsOnLeft", 1, 6, kLeft, "door 6 shut", "SetVehicleDoorShut(2, 6, 0)"},
        TwoWayCase{"Back2OpensOnRight", 1, 7, kRight, "door 7 open", "SetVehicleDoorOpen(2, 7, 1, 0)"},
        TwoWayCase{"Back2ShutsOnLeft", 1, 7, kLeft, "door 7 shut", "SetVehicleDoorShut(2, 7, 0)"},
        TwoWayCase{"FrontLeftWindowLowersOnLeft", 2, 0, kLeft, "window 0 down", "RollDownWindow(2, 0)"},
        TwoWayCase{"FrontLeftWindowRaisesOnRight", 2, 0, kRight, "window 0 up", "RollUpWindow(2, 0)"},
        TwoWayCase{"FrontRightWindowLowersOnLeft", 2, 1, kLeft, "window 1 down", "RollDownWindow(2, 1)"},
        TwoWayCase{"FrontRightWindowRaisesOnRight", 2, 1, kRight, "window 1 up", "RollUpWindow(2, 1)"},
        TwoWayCase{"BackLeftWindowLowersOnLeft", 2, 2, kLeft, "window 2 down", "RollDownWindow(2, 2)"},
        TwoWayCase{"BackLeftWindowRaisesOnRight", 2, 2, kRight, "window 2 up", "RollUpWindow(2, 2)"},
        TwoWayCase{"BackRightWindowLowersOnLeft", 2, 3, kLeft, "window 3 down", "RollDownWindow(2, 3)"},
        TwoWayCase{"BackRightWindowRaisesOnRight", 2, 3, kRight, "window 3 up", "RollUpWindow(2, 3)"}),
    [](const ::testing::TestParamInfo<TwoWayCase>& param) { return param.param.name; });

const std::string kFrontLeftDoorFocused = player::MenuShown() + Tap(kRight) + Tap(kSelect);

TEST(Focus, ADoorOpensOnOnePressAndShutsOnTheOther) {
    const auto run =
        sim::RunScenarioText(kFrontLeftDoorFocused + Tap(kLeft) + "expect car door 0 open\n" + Tap(kRight) +
                             "expect car door 0 shut\n" + Tap(kLeft) + "expect car door 0 open\n");
    EXPECT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("SetVehicleDoorOpen"), 2);
    EXPECT_EQ(run.trace().Count("SetVehicleDoorShut"), 1);
}

TEST(Focus, SelectInThePassOfALeftPressAppliesNothing) {
    const auto run =
        sim::RunScenarioText(kFrontLeftDoorFocused + Tap({kLeft, kSelect}) + "expect car door 0 shut\n" +
                             Tap({kRight, kSelectAlt}) + "expect car door 0 shut\n" + Frames(1) +
                             "expect drawn sprite \"helicopterhud\" \"hudarrow\"\n");
    EXPECT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("SetVehicleDoorOpen") + run.trace().Count("SetVehicleDoorShut"), 0);
}

TEST(Focus, LeftAndRightTogetherApplyTheRightOnce) {
    // The front right door opens on right: the pass ends with the item set true.
    const auto run = sim::RunScenarioText(player::MenuShown() + Tap(kRight) + Tap(kDown) + Tap(kSelect) +
                                          Tap({kLeft, kRight}) + "expect car door 1 open\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(menu_reading::CallsAfterSelect(run.trace(), run.frames()),
              std::vector<std::string>{"SetVehicleDoorOpen(2, 1, 1, 0)"});
}

TEST(Focus, UpAndDownEndTheFocus) {
    const auto run =
        sim::RunScenarioText(kFrontLeftDoorFocused + Tap(kDown) + Tap(kUp) + Tap(kLeft) + Frames(30));
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("SetVehicleDoorOpen"), 0);
    EXPECT_EQ(TabAtRest(run), 0) << "left went back to LIGHTS";
}

// Either of up and down alone ends the focus: the next left switches the tab
// instead of working the item the selection moved to.
TEST(Focus, UpAloneAndDownAloneEachEndTheFocus) {
    for (int move : {kUp, kDown}) {
        const auto run = sim::RunScenarioText(kFrontLeftDoorFocused + Tap(move) + Tap(kLeft) + Frames(30));
        ASSERT_TRUE(run.ok()) << run.Report();
        for (const char* native : {"SetVehicleDoorOpen", "SetVehicleDoorShut", "SetVehicleDoorsBreakable"}) {
            EXPECT_EQ(run.trace().Count(native), 0) << native << " after " << move;
        }
        EXPECT_EQ(TabAtRest(run), 0) << "left went back to LIGHTS after " << move;
    }
}

// A menu closed by leaving the car keeps its focus while it fades out; back in
// the seat before the fade ends, back does nothing, so left still works the door.
TEST(Focus, BackDuringTheFadeOutLeavesTheFocus) {
    const auto run = sim::RunScenarioText(kFrontLeftDoorFocused + "leave\nrun 2\nenter car driver\nrun 1\n" +
                                          Tap(kBack) + Tap(kLeft) + "expect car door 0 open\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Focus, BackEndsTheFocusBeforeItCloses) {
    sim::Session session;
    session.Execute(kFrontLeftDoorFocused + Frames(1) +
                    "expect drawn sprite \"helicopterhud\" \"hudarrow\"\n" + Tap(kBack) + Frames(5) +
                    "expect not drawn sprite \"helicopterhud\" \"hudarrow\"\n");
    EXPECT_EQ(menu_reading::MenuAlpha(session.world().lastFrameDrawList()), 200) << "still open";
    session.Execute(Tap(kBack) + Frames(3));
    EXPECT_LT(menu_reading::MenuAlpha(session.world().lastFrameDrawList()).value_or(200), 200)
        << "fading out";
    EXPECT_TRUE(session.ok()) << (session.failures().empty() ? session.error() : session.failures().front());
}

TEST(Navigation, WorksWithTheModifierHeldAndNoComboFires) {
    const auto run = sim::RunScenarioText(player::kAtTheWheel + "hold 99\ntap 27\nrun 25\n" + Tap(kLeft) +
                                          Tap(kRight) + Tap(kRight) + Frames(40) + "expect radio 0\n" +
                                          "expect car interior-light off\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(TabAtRest(run), 1);
}

TEST(Navigation, KeepsWorkingDuringTheFadeOut) {
    // Back closes; while the menu fades, select still toggles the left indicator
    // and all seven menu controls stay withheld; back does nothing more.
    const std::string closing = player::MenuShown() + Tap(kBack) + Frames(3);
    const auto run = sim::RunScenarioText(closing + Tap(kSelect) + "expect car indicator left on\n" +
                                          "expect withheld 27 19 73 74 76 80 85\n" + Tap(kBack) + Frames(25) +
                                          "expect drawn nothing\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("RequestStreamedTextureDict"), 4) << "opened once";
}

TEST(Navigation, AFadingMenuLeavesTheHeldModifierToTheCombos) {
    // With the modifier held the combos run instead: 85 skips the radio.
    const auto run = sim::RunScenarioText(player::MenuShown() + Tap(kBack) + Frames(3) + "hold 99\n" +
                                          Tap(kLeft) + "release 99\n" + Frames(30) + "expect radio 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("SetVehicleIndicatorLights"), 0);
}

TEST(Navigation, TheOpeningFrameReadsNoMenuButton) {
    // The combos still run in that frame: 74 switches the interior light; the menu
    // opens on LIGHTS all the same.
    const auto run = sim::RunScenarioText(
        player::kAtTheWheel + "hold 99\ntap 27 74\nrun 1\n" + "expect car interior-light on\n" +
        "expect no call DisableControlAction 2 73 0\nrelease 99\n" + Frames(40));
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(TabAtRest(run), 0);
}

TEST(Navigation, ButtonsReachTheGameOnceTheMenuHasFaded) {
    const auto run = sim::RunScenarioText(player::MenuShown() + Tap(kBack) + Frames(22) +
                                          "expect not withheld 27 19 73 74 76 80 85\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(DecidedChoices, AReopenedMenuStartsWithoutFocus) {
    // Leaving the car closes the menu on a focused door; back in the same car, the
    // first left switches the tab instead of working item 0.
    const auto run = sim::RunScenarioText(kFrontLeftDoorFocused + "leave\nrun 25\nenter car driver\nrun 1\n" +
                                          player::kOpenMenu + player::kUntilShown + Tap(kLeft) + Frames(30) +
                                          "expect car door 0 shut\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("SetVehicleDoorOpen"), 0);
    EXPECT_EQ(TabAtRest(run), 0);
}

// Select and left in one pass: the selected toggle of the list being left is
// applied before the new tab's list is built into the same rows.
TEST(DecidedChoices, ASelectInThePassOfATabChangeAppliesTheListBeingLeft) {
    const auto run =
        sim::RunScenarioText(player::MenuShown() + Tap({kLeft, kSelect}) + "expect car indicator left on\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(menu_reading::CallsAfterSelect(run.trace(), run.frames()),
              std::vector<std::string>{"SetVehicleIndicatorLights(2, 1, 1)"});
}

TEST(DecidedChoices, ATabChangeDropsAFocusTakenInTheSamePass) {
    // On DOORS, left and select together: select focuses the front left door of
    // the list being left; on LIGHTS the next right must switch the tab again,
    // not the left indicator.
    const auto run =
        sim::RunScenarioText(player::MenuShown() + Tap(kRight) + Frames(30) + Tap({kLeft, kSelect}) +
                             Frames(30) + Tap(kRight) + Frames(30) + "expect car indicator left off\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("SetVehicleIndicatorLights"), 0);
    EXPECT_EQ(TabAtRest(run), 1);
}

} // namespace
