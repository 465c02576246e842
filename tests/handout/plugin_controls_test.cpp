// What the guide and the controls card are written from: the plug-in's controls
// as read from the running plug-in, their buttons in the controls table, and the
// timings measured on it.
#include "sim/gamepad/control_table.h"
#include "sim/handout/guide_controls.h"
#include "sim/handout/plugin_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using sim::ControlUse;
using sim::PluginControl;

std::vector<PluginControl> Controls() {
    std::vector<PluginControl> controls;
    std::string error;
    EXPECT_TRUE(sim::ReadPluginControls(&controls, &error)) << error;
    return controls;
}

// Every control index the plug-in binds, in both layouts, and the second control
// of select.
std::vector<int32_t> BoundIndices(const std::vector<PluginControl>& controls) {
    std::vector<int32_t> indices;
    for (const PluginControl& control : controls) {
        for (int32_t index : {control.control, control.altControl, control.alsoControl}) {
            if (index >= 0) {
                indices.push_back(index);
            }
        }
    }
    return indices;
}

TEST(ControlTable, HasARowForEveryControlThePluginBinds) {
    const std::vector<PluginControl> controls = Controls();
    ASSERT_FALSE(controls.empty());
    for (int32_t index : BoundIndices(controls)) {
        EXPECT_NE(FindControlRow(index), nullptr)
            << "control " << index << " has no row in the controls table";
    }
}

TEST(ControlTable, HasARowForEveryControlThePluginReadsInAFullDrive) {
    std::vector<int32_t> read;
    std::string error;
    ASSERT_TRUE(sim::CollectReadControls(&read, &error)) << error;
    // Every combo in both layouts, the menu's buttons, select, the exit button and
    // the steering of both indicators.
    EXPECT_EQ(read,
              (std::vector<int32_t>{3, 4, 5, 6, 19, 27, 63, 64, 68, 73, 74, 75, 76, 79, 80, 85, 99, 244}));
    for (int32_t index : read) {
        EXPECT_NE(FindControlRow(index), nullptr)
            << "control " << index << " has no row in the controls table";
    }
}

TEST(ControlTable, RowsAreSortedAndUnique) {
    for (int32_t i = 1; i < kControlTableSize; ++i) {
        EXPECT_LT(kControlTable[i - 1].control, kControlTable[i].control) << "row " << i;
    }
    EXPECT_EQ(FindControlRow(99)->padButton, std::string("X"));
    EXPECT_EQ(FindControlRow(2), nullptr);
}

// The plug-in's controls as read from it, in the order a player learns them.
struct Expected {
    ControlUse use;
    const char* whatStart;
    int32_t control;
    int32_t altControl;
    int32_t alsoControl;
    bool whileHeld;
};

const Expected kExpected[] = {
    {ControlUse::Modifier, "hold for the combos", 99, 99, -1, false},
    {ControlUse::Combo, "open the menu", 27, 27, -1, false},
    {ControlUse::Combo, "skip to the next radio", 85, 85, -1, false},
    {ControlUse::Combo, "interior light", 74, 74, -1, false},
    {ControlUse::Combo, "slow motion", 80, 80, -1, false},
    {ControlUse::Combo, "engine", 244, 244, -1, false},
    {ControlUse::Combo, "all windows", 19, 19, -1, false},
    {ControlUse::Combo, "left indicator", 68, 68, -1, false},
    {ControlUse::Combo, "right indicator", 76, 73, -1, false},
    {ControlUse::Combo, "shut all doors", 79, 79, -1, false},
    {ControlUse::Combo, "open the hood", 3, 3, -1, false},
    {ControlUse::Combo, "open the trunk", 4, 4, -1, true},
    {ControlUse::Combo, "open the front left door", 5, 5, -1, true},
    {ControlUse::Combo, "open the front right door", 6, 6, -1, true},
    {ControlUse::Menu, "previous tab", 85, 85, -1, false},
    {ControlUse::Menu, "next tab", 74, 74, -1, false},
    {ControlUse::Menu, "previous item", 27, 27, -1, false},
    {ControlUse::Menu, "next item", 19, 19, -1, false},
    {ControlUse::Menu, "select", 73, 73, 76, false},
    {ControlUse::Menu, "back", 80, 80, -1, false},
    {ControlUse::Driving, "get out", 75, 75, -1, false},
    {ControlUse::Driving, "steer left", 63, 63, -1, true},
    {ControlUse::Driving, "steer right", 64, 64, -1, true},
};

TEST(PluginControls, AreReadFromThePluginInBothLayouts) {
    const std::vector<PluginControl> controls = Controls();
    ASSERT_EQ(controls.size(), std::size(kExpected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const PluginControl& got = controls[i];
        const Expected& want = kExpected[i];
        EXPECT_EQ(got.use, want.use) << i;
        EXPECT_EQ(std::string(got.what).rfind(want.whatStart, 0), 0u) << i << ": " << got.what;
        EXPECT_EQ(got.control, want.control) << got.what;
        EXPECT_EQ(got.altControl, want.altControl) << got.what;
        EXPECT_EQ(got.alsoControl, want.alsoControl) << got.what;
        EXPECT_EQ(got.whileHeld, want.whileHeld) << got.what;
    }
}

TEST(PluginTimings, AreTheFrameCountsOfThePlugin) {
    sim::PluginTimings timings;
    std::string error;
    ASSERT_TRUE(sim::MeasurePluginTimings(&timings, &error)) << error;
    // The banner (120 countdown steps) is posted before its frame's countdown, a
    // combo's notification (40) after it; the exit hold of 20 frames stops the
    // engine; a second tap 14 frames after the first still counts; the modifier
    // is withheld again from the 54th frame after it was last down.
    EXPECT_EQ(timings.bannerFrames, 119);
    EXPECT_EQ(timings.notificationFrames, 40);
    EXPECT_EQ(timings.exitLongFrames, 20);
    EXPECT_EQ(timings.doubleTapFrames, 14);
    EXPECT_EQ(timings.rearmFrames, 54);
    // From a rest reading (count 1) 20 hard frames pass 20; switched on mid-turn
    // the count starts at 0 and takes one more.
    EXPECT_EQ(timings.turnFrames, 20);
    EXPECT_EQ(timings.turnFramesMidTurn, 21);
}

} // namespace
