// The menu's part of the story, read from the calls and the draw list alone.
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
using player::Tap;

// Each test runs a scripted drive to its end, and this filter then cuts the run's story down to
// its menu lines, in story order, for comparison with the expected wording. A story line without
// "menu: " is skipped, so a run that tells nothing of the menu gives an empty list.
std::vector<std::string> MenuLines(const sim::RunResult& run) {
    std::vector<std::string> out;
    for (const std::string& line : run.story()) {
        const auto at = line.find("menu: ");
        if (at != std::string::npos) {
            // The first ten characters hold the frame number right-aligned, as in "frame   14";
            // anything between them and "menu: " is dropped, which is why the expected lines have
            // no space there.
            out.push_back(line.substr(0, 10) + line.substr(at)); // "frame   NN" and the menu's words
        }
    }
    return out;
}

TEST(MenuStory, TellsOpeningTabsItemsFocusSelectionsAndClosing) {
    // Frame 1 at the wheel, frame 2 opens; the menu is first drawn in frame 4.
    const auto run =
        sim::RunScenarioText(player::kAtTheWheel + player::kOpenMenu + Frames(10) + Tap(kDown) +
                             Tap(kSelect) + Frames(3) + Tap(kRight) + Frames(3) + Tap(kSelect) + Frames(3) +
                             Tap(kLeft) + Frames(3) + Tap(kBack) + Frames(3) + Tap(kBack) + Frames(25));
    ASSERT_TRUE(run.ok()) << run.Report();
    // Down is tapped in frame 13 and its item told in 14, when the list is next drawn, while
    // select is told in its own frame, 14, and its effect in 15. Changing any Frames count above
    // shifts every later number here.
    EXPECT_EQ(MenuLines(run), (std::vector<std::string>{
                                  "frame    2menu: opens",
                                  "frame    4menu: tab LIGHTS",
                                  "frame    4menu: item \"Left Indicator\"",
                                  "frame   14menu: item \"Right Indicator\"",
                                  "frame   14menu: select on \"Right Indicator\"",
                                  "frame   15menu: \"Right Indicator\" on",
                                  "frame   19menu: tab DOORS",
                                  "frame   19menu: item \"Front Left Door\"",
                                  "frame   22menu: select on \"Front Left Door\"",
                                  "frame   23menu: focus on \"Front Left Door\"",
                                  "frame   26menu: \"Front Left Door\" pushed left",
                                  "frame   31menu: focus off",
                                  "frame   36menu: fades out",
                                  "frame   56menu: gone, textures released",
                              }));
}

TEST(MenuStory, TellsAClosingOnLeavingAndAReopening) {
    const auto run = sim::RunScenarioText(player::MenuShown() + "leave\nrun 5\nenter car driver\nrun 1\n" +
                                          player::kOpenMenu + Frames(3));
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::vector<std::string> lines = MenuLines(run);
    // Three lines for each opening plus one fade. The driver is back and reopens the menu before
    // the fade ends, so no "gone" line comes between. The check also guards the indexing below.
    ASSERT_EQ(lines.size(), 7u);
    // Cutting the frame prefix leaves the wording and order checked, not the timing.
    EXPECT_EQ(lines[3].substr(10), "menu: fades out");
    EXPECT_EQ(lines[4].substr(10), "menu: opens");
    EXPECT_EQ(lines[5].substr(10), "menu: tab LIGHTS");
    EXPECT_EQ(lines[6].substr(10), "menu: item \"Left Indicator\"");
}

TEST(MenuStory, TellsTheListOfEachTabShown) {
    // Every unfinished tab is one caption; the list is told anew for each tab.
    const auto run = sim::RunScenarioText(player::MenuShown() + Tap(kLeft) + Tap(kLeft) + Frames(2));
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::vector<std::string> lines = MenuLines(run);
    // SETTINGS is left after a single frame, yet still gets its tab and item lines.
    ASSERT_EQ(lines.size(), 7u);
    // Left from LIGHTS, the first tab, wraps round to the last.
    EXPECT_EQ(lines[3].substr(10), "menu: tab SETTINGS");
    EXPECT_EQ(lines[4].substr(10), "menu: item \"Auto Turn Off Indicator\"");
    EXPECT_EQ(lines[5].substr(10), "menu: tab CHEATS");
    EXPECT_EQ(lines[6].substr(10), "menu: item \"In Development\"");
}

} // namespace
