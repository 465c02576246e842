// The items of each tab, as the player sees them when walking down each list, and
// the list table itself where what it keeps between builds is the point.
#include "sim/story/menu_story.h"
#include "tests/support/player.h"

#include "menu/menu_model.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

using player::Frames;
using player::kDown;
using player::kLeft;
using player::kRight;
using player::Tap;
using player::Taps;

struct Row {
    std::string label;
    int kind;
    bool on;
    bool operator==(const Row&) const = default;
};

void PrintTo(const Row& row, std::ostream* out) {
    *out << '{' << row.label << ", " << row.kind << ", " << row.on << '}';
}

// Walks down the shown list from its first item, one press of down per item.
std::vector<Row> WalkList(sim::Session& session, int count) {
    std::vector<Row> rows;
    for (int i = 0; i < count; ++i) {
        const auto picture = sim::ReadMenuPicture(session.world().lastFrameDrawList());
        if (picture.rows.empty()) {
            break;
        }
        const auto& row = picture.rows.front();
        rows.push_back({std::string(row.label), row.kind, row.on});
        session.Execute(Tap(kDown) + Frames(1));
    }
    return rows;
}

const std::vector<Row> kUnfinished = {{"In Development", -1, false}};

// At the wheel of a car fitted with a siren and a search light, at night.
const std::string kFittedCar = "vehicle car kind car siren searchlight\nenter car driver\nrun 1\n";

TEST(TabContents, EveryTabListsItsItemsWithTheirStatesAtTheMoment) {
    sim::Session session;
    // Interior light on by the combo, neon tubes 1 and 3 and the search light on in the car.
    session.Execute(kFittedCar + "set car neon 1 on neon 3 on searchlight on\n" +
                    "hold 99\ntap 74\nrun 1\nrelease 99\nrun 1\n" + player::kOpenMenu + player::kUntilShown);
    const std::vector<std::vector<Row>> expected = {
        {{"Left Indicator", 1, false},
         {"Right Indicator", 1, false},
         {"Interiror Light", 1, true},
         {"Neon Left", 1, false},
         {"Neon Right", 1, true},
         {"Neon Front", 1, false},
         {"Neon Back", 1, true},
         {"Siren", 1, false},
         {"Search Light", 1, true}},
        {{"Front Left Door", 2, false},
         {"Front Right Door", 2, false},
         {"Rear Left Door", 2, false},
         {"Rear Right Door", 2, false},
         {"Hood", 2, false},
         {"Trunk", 2, false},
         {"Back", 2, false},
         {"Back 2", 2, false},
         {"Close All Doors", 0, false},
         {"Force Close", 0, false},
         {"Unbreakable Doors", 1, false}},
        {{"Front Left Window", 2, false},
         {"Front Right Window", 2, false},
         {"Back Left Window", 2, false},
         {"Back Right Window", 2, false},
         {"Rollup All Windows", 0, false}},
        kUnfinished,
        kUnfinished,
        kUnfinished,
        kUnfinished,
        kUnfinished,
        {{"Auto Turn Off Indicator", 1, true},
         {"Using A As Handbrake", 1, false},
         {"Manual Engine Start", 1, false},
         {"Brake Lights On Idle", 1, true},
         {"Leave Engine On", 1, true},
         {"Show Notifections", 1, true}},
    };
    for (std::size_t tab = 0; tab < expected.size(); ++tab) {
        // One more press than the list is long: down on the last item comes back to the first.
        std::vector<Row> rows = WalkList(session, static_cast<int>(expected[tab].size()) + 1);
        ASSERT_FALSE(rows.empty()) << "tab " << tab;
        EXPECT_EQ(rows.back(), rows.front()) << "tab " << tab << " wraps";
        rows.pop_back();
        EXPECT_EQ(rows, expected[tab]) << "tab " << tab;
        session.Execute(Tap(kRight) + Frames(1));
    }
    EXPECT_TRUE(session.ok()) << session.error();
}

// Each indicator row starts from its own side's flag, whichever side the combo switched on.
TEST(TabContents, EachIndicatorRowShowsItsOwnSide) {
    for (const auto& [combo, left, right] : {std::tuple{68, true, false}, std::tuple{76, false, true}}) {
        sim::Session session;
        session.Execute(player::kAtTheWheel + "hold 99\ntap " + std::to_string(combo) +
                        "\nrun 1\nrelease 99\n" + player::kOpenMenu + player::kUntilShown);
        const std::vector<Row> rows = WalkList(session, 2);
        EXPECT_EQ(rows, (std::vector<Row>{{"Left Indicator", 1, left}, {"Right Indicator", 1, right}}))
            << "after the combo of " << combo;
        EXPECT_TRUE(session.ok()) << session.error();
    }
}

TEST(TabContents, LightsAskTheVehicleInListOrder) {
    const auto run = sim::RunScenarioText(kFittedCar + "set car neon 1 on siren on\n" + player::kOpenMenu);
    ASSERT_TRUE(run.ok()) << run.Report();
    std::vector<std::string> queries;
    for (const sim::CallRecord* call : run.trace().CallsIn(run.frames())) {
        const std::string name = call->name();
        if (name == "IsVehicleNeonLightEnabled" || name == "IsVehicleSirenOn" ||
            name == "IsVehicleSearchlightOn") {
            queries.push_back(call->Describe());
        }
    }
    EXPECT_EQ(queries, (std::vector<std::string>{
                           "IsVehicleNeonLightEnabled(2, 0) -> 0", "IsVehicleNeonLightEnabled(2, 1) -> 1",
                           "IsVehicleNeonLightEnabled(2, 2) -> 0", "IsVehicleNeonLightEnabled(2, 3) -> 0",
                           "IsVehicleSirenOn(2) -> 1", "IsVehicleSearchlightOn(2) -> 0"}));
}

TEST(TabContents, AListShowsTheStateOfItsLastBuild) {
    // The automatic cancel switches the indicator off while LIGHTS is shown; the
    // list shows it on until LIGHTS is built again.
    const std::string turn = "axis 63 200\nrun 25\naxis 63 127\nrun 2\nexpect car indicator left off\n";
    sim::Session session;
    session.Execute(player::MenuShown() + Tap(player::kSelect) + turn + Frames(1));
    EXPECT_TRUE(sim::ReadMenuPicture(session.world().lastFrameDrawList()).rows.front().on);
    session.Execute(Tap(kRight) + Tap(kLeft) + Frames(1));
    EXPECT_FALSE(sim::ReadMenuPicture(session.world().lastFrameDrawList()).rows.front().on);
    EXPECT_TRUE(session.ok()) << (session.failures().empty() ? session.error() : session.failures().front());
}

// What the list table holds between builds: the builds write only their own
// entries and leave the rest, and the buttons' states, as they were.
TEST(ListTable, ABuildLeavesWhatItDoesNotWrite) {
    sim::Session session;
    session.Execute(player::kAtTheWheel);
    auto* list = session.Global<MainMenu2>("itemList");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->itemCount, 1);
    EXPECT_STREQ(list->items[0].label, "In Development");

    session.Execute(player::kOpenMenu + Tap(kRight) + Frames(1));
    ASSERT_EQ(list->itemCount, 11);
    list->items[8].state = true; // "Close All Doors", a button: its state is not written
    list->items[0].state = true; // "Front Left Door" starts at 0 in every build
    session.Execute(Tap(kRight) + Frames(1));
    EXPECT_EQ(list->itemCount, 5);
    EXPECT_STREQ(list->items[5].label, "Trunk") << "beyond the count, the DOORS entries stay";
    EXPECT_STREQ(list->items[10].key, "UnbreakableDoors");
    session.Execute(Tap(kLeft) + Frames(1));
    EXPECT_EQ(list->itemCount, 11);
    EXPECT_TRUE(list->items[8].state);
    EXPECT_FALSE(list->items[0].state);
    EXPECT_STREQ(list->items[3].key, "RearRightDoor");
    EXPECT_STREQ(list->items[4].detail, "Loool");
    EXPECT_EQ(list->items[9].index, 9);
    EXPECT_TRUE(session.ok()) << session.error();
}

TEST(ListTable, ATabNameMatchesOnlyItselfWholeAndInItsCase) {
    sim::Session session;
    session.Execute(player::kAtTheWheel);
    auto* bar = session.Global<MainMenu>("tabBar");
    auto* list = session.Global<MainMenu2>("itemList");
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(list, nullptr);
    for (const char* label : {"lights", "LIGHTS ", "LIGHT", "Section", "Item", ""}) {
        bar->tabs[0].label = label;
        session.Execute(player::kOpenMenu + Frames(3));
        EXPECT_EQ(list->itemCount, 0) << '"' << label << '"';
        EXPECT_STREQ(list->items[0].label, "In Development") << "nothing written";
        session.Execute(Tap(player::kBack) + Frames(25));
    }
    bar->tabs[0].label = "LIGHTS";
    EXPECT_TRUE(session.ok()) << session.error();
}

} // namespace
