// The tab bar as the game is asked to draw it: bands, marker, labels scrolling
// under the marker and fading with their distance, headings with their lines, and
// the slide with the menu's opacity.
#include "tests/support/menu_reading.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

using menu_reading::Alpha;
using menu_reading::FindText;
using menu_reading::kAspect;
using menu_reading::kPosition;
using menu_reading::Sprites;
using menu_reading::Texts;
using player::Frames;
using player::kLeft;
using player::kRight;
using player::Tap;

// The order is that of the strip from left to right: the index of a name is its slot, and the
// tests derive the label's x and alpha from it.
const char* const kTabs[] = {"LIGHTS",  "DOORS",  "WINDOWS", "ENGINE",  "CUSTOMS",
                             "MY CARS", "MANAGE", "CHEATS",  "SETTINGS"};

// Positions and sizes are compared within kPosition, while names, heading and colour must match
// exactly. The heading is fixed at 0 because no sprite checked through here is turned.
void ExpectSprite(const sim::DrawnSprite& sprite, const char* dictionary, const char* texture, float x,
                  float y, float width, float height, int alpha) {
    EXPECT_EQ(sprite.dictionary, dictionary);
    EXPECT_EQ(sprite.texture, texture);
    EXPECT_NEAR(sprite.x, x, kPosition) << texture;
    EXPECT_NEAR(sprite.y, y, kPosition) << texture;
    EXPECT_NEAR(sprite.width, width, kPosition) << texture;
    EXPECT_NEAR(sprite.height, height, kPosition) << texture;
    EXPECT_EQ(sprite.heading, 0.0f) << texture;
    EXPECT_EQ(sprite.colour, (std::array<int32_t, 4>{255, 255, 255, alpha})) << texture;
}

// Gives one entry for each name in kTabs, in that order. A label that was not drawn yields -1, so
// it shows up in the comparison at its own place and does not shift the ones after it.
std::vector<int> LabelAlphas(const sim::DrawList& draws) {
    std::vector<int> out;
    for (const char* tab : kTabs) {
        const sim::DrawnText* label = FindText(draws, tab);
        out.push_back(label != nullptr ? Alpha(*label) : -1);
    }
    return out;
}

// At rest the first tab stands under the marker at x 0.2 and each further one 0.1 to the right, so
// the ninth, SETTINGS, is centred on the right edge of the screen at 1.0.
TEST(TabBar, AtRestOnLights) {
    const auto run = sim::RunScenarioText(player::MenuShown());
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::DrawList& draws = run.world().lastFrameDrawList();
    const auto sprites = Sprites(draws);
    // The first three sprites are read by index below, so their presence is asserted first.
    ASSERT_GE(sprites.size(), 3u);
    // The fixed sprites first, in this order.
    ExpectSprite(*sprites[0], "mphud", "missionpassedgradient", 0.5f, 0.3f, 1.0f, 0.22f, 200);
    ExpectSprite(*sprites[1], "mphud", "missionpassedgradient", 0.5f, 0.16f, 1.0f, 0.04f, 200);
    ExpectSprite(*sprites[2], "helicopterhud", "hud_lock", 0.2f, 0.3f, 0.1f, 0.1f * kAspect, 200);

    // Each slot further from the marker loses a tenth of the alpha; 79 and 39 are
    // what single precision makes of 0.4 and 0.2 of it.
    EXPECT_EQ(LabelAlphas(draws), (std::vector<int>{200, 180, 160, 140, 120, 100, 79, 60, 39}));
    for (int i = 0; i < 9; ++i) {
        const sim::DrawnText* label = FindText(draws, kTabs[i]);
        ASSERT_NE(label, nullptr);
        EXPECT_NEAR(label->x, 0.2f + 0.1f * static_cast<float>(i), kPosition) << kTabs[i];
        EXPECT_NEAR(label->y, 0.28f, kPosition);
        EXPECT_EQ(label->style.scaleX, 0.6f);
        EXPECT_EQ(label->style.scaleY, 0.8f);
        EXPECT_EQ(label->style.centre, 1);
        EXPECT_EQ(label->style.proportional, 0);
        EXPECT_EQ(label->style.font, 2);
    }

    struct Heading {
        const char* name;
        float x;
    };
    // Each heading stands half a slot to the left of a label. The label in slot 5 is at 0.7 and
    // its heading at 0.65; slots 0 and 7 give 0.15 and 0.85 in the same way.
    for (const Heading heading :
         {Heading{"MY CAR", 0.15f}, Heading{"MY GRAGE", 0.65f}, Heading{"OTHER", 0.85f}}) {
        const sim::DrawnText* text = FindText(draws, heading.name);
        ASSERT_NE(text, nullptr) << heading.name;
        EXPECT_NEAR(text->x, heading.x, kPosition) << heading.name;
        EXPECT_NEAR(text->y, 0.144f, kPosition);
        EXPECT_EQ(text->style.scaleX, 0.3f);
        EXPECT_EQ(text->style.scaleY, 0.5f);
        EXPECT_EQ(text->style.centre, 0);
        EXPECT_EQ(Alpha(*text), 200);
    }
    const auto lines = Sprites(draws, "hud_line");
    ASSERT_EQ(lines.size(), 3u);
    const float lineX[] = {0.15f, 0.65f, 0.85f};
    // Each line shares the x of its heading, and the lines come in the order of the headings, so
    // index j picks the same section in both.
    for (std::size_t j = 0; j < lines.size(); ++j) {
        ExpectSprite(*lines[j], "helicopterhud", "hud_line", lineX[j], 0.304f, 0.001f, 0.1f * kAspect, 200);
    }
}

// Colour is checked without its fourth part, the alpha, because that differs from text to text
// with the distance from the marker.
TEST(TabBar, EveryTextIsWhiteWithItsShadowAndEdge) {
    const auto run = sim::RunScenarioText(player::MenuShown());
    ASSERT_TRUE(run.ok()) << run.Report();
    for (const sim::DrawnText* text : Texts(run.world().lastFrameDrawList())) {
        EXPECT_EQ(text->style.colour[0], 255);
        EXPECT_EQ(text->style.colour[1], 255);
        EXPECT_EQ(text->style.colour[2], 255);
        EXPECT_EQ(text->style.wrapStart, 0.0f);
        EXPECT_EQ(text->style.wrapEnd, 1.0f);
        EXPECT_EQ(text->style.dropShadow, (std::array<int32_t, 5>{15, 15, 0, 0, 0})) << text->text;
        EXPECT_EQ(text->style.edge, (std::array<int32_t, 5>{5, 0, 0, 0, 255})) << text->text;
    }
}

// Reads the trace of the last frame instead of its draw list, since only the calls show in which
// order the style is set and that the text is drawn after it.
TEST(TabBar, ATextSetsItsWholeStyleThenDrawsInThisOrder) {
    const auto run = sim::RunScenarioText(player::MenuShown());
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto calls = run.trace().DescribeFrame(run.frames());
    const std::vector<std::string> lights = {"SetTextFont(2)",
                                             "SetTextScale(0.6, 0.8)",
                                             "SetTextColour(255, 255, 255, 200)",
                                             "SetTextWrap(0, 1)",
                                             "SetTextCentre(1)",
                                             "SetTextProportional(0)",
                                             "SetTextDropShadow(15, 15, 0, 0, 0)",
                                             "SetTextEdge(5, 0, 0, 0, 255)",
                                             "BeginTextEntry(\"STRING\")",
                                             "AddTextComponentString(\"LIGHTS\")",
                                             "DrawTextAt(0.2, 0.28)"};
    // The first font call of the frame begins the first text, LIGHTS. The length check that
    // follows keeps the range of 11 calls inside the trace.
    auto first = std::find(calls.begin(), calls.end(), "SetTextFont(2)");
    ASSERT_NE(first, calls.end());
    ASSERT_GE(calls.end() - first, static_cast<long>(lights.size()));
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(lights.size())), lights);
}

// Runs until the menu is drawn at `alpha`; false if that never comes.
bool RunUntilDrawnAt(sim::Session& session, int alpha) {
    // The alpha must be met exactly: a value that the fade steps over, such as 130 between 117 and
    // 133, is never found. The bound of 60 frames ends the search then.
    for (int i = 0; i < 60; ++i) {
        session.Execute("run 1\n");
        if (menu_reading::MenuAlpha(session.world().lastFrameDrawList()) == alpha) {
            return true;
        }
    }
    return false;
}

TEST(TabBar, LabelsAndHeadingsSlideWithTheOpacity) {
    // Closed in the frame that drew 146, the menu is drawn at 156, 125, then 100.
    sim::Session session;
    session.Execute(player::kAtTheWheel + player::kOpenMenu);
    // The opening fade draws 40, 72, 97, 117 and 133. It never draws 100, so the second wait below
    // can only be met by the closing fade.
    ASSERT_TRUE(RunUntilDrawnAt(session, 133));
    session.Execute("tap 80\n");
    // Closing takes off a fifth in each frame, truncated: 156 - 31 is 125, and 125 - 25 is 100.
    ASSERT_TRUE(RunUntilDrawnAt(session, 100));
    const sim::DrawList& draws = session.world().lastFrameDrawList();
    // At alpha 100 the slide is a quarter screen to the right.
    EXPECT_NEAR(FindText(draws, "LIGHTS")->x, 0.45f, kPosition);
    // The slide of 0.25 is added to the place at rest: 1.0 becomes 1.25, which is off the screen,
    // and the heading at 0.65 becomes 0.9.
    EXPECT_NEAR(FindText(draws, "SETTINGS")->x, 1.25f, kPosition);
    EXPECT_NEAR(FindText(draws, "MY GRAGE")->x, 0.9f, kPosition);
    EXPECT_NEAR(Sprites(draws, "hud_line")[1]->x, 0.9f, kPosition);
    EXPECT_EQ(Alpha(*FindText(draws, "LIGHTS")), 100);
    // Bands and marker stay.
    const auto sprites = Sprites(draws);
    ExpectSprite(*sprites[0], "mphud", "missionpassedgradient", 0.5f, 0.3f, 1.0f, 0.22f, 100);
    ExpectSprite(*sprites[2], "helicopterhud", "hud_lock", 0.2f, 0.3f, 0.1f, 0.1f * kAspect, 100);
}

// A fifth of a slot is 0.02 on the screen, so both labels move left by that much. LIGHTS is then
// 0.2 of a slot from the marker and loses 4 of its 200; DOORS is 0.8 away and loses 16.
TEST(TabBar, OneFrameAfterMovingRight) {
    const auto run = sim::RunScenarioText(player::MenuShown() + Tap(kRight) + Frames(1));
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::DrawList& draws = run.world().lastFrameDrawList();
    // The strip stands a fifth of the way (51 of 255) toward DOORS.
    EXPECT_EQ(Alpha(*FindText(draws, "LIGHTS")), 196);
    EXPECT_EQ(Alpha(*FindText(draws, "DOORS")), 184);
    EXPECT_NEAR(FindText(draws, "LIGHTS")->x, 0.18f, kPosition);
    EXPECT_NEAR(FindText(draws, "DOORS")->x, 0.28f, kPosition);
}

// The strip's position, frame by frame, in 1/255 of a tab.
std::vector<int> Scrolls(sim::Session& session, int frames) {
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
        session.Execute("run 1\n");
        // The scroll is worked out from what was drawn, not from the menu's own variables. A frame
        // from which it cannot be read gives -1.
        out.push_back(sim::ReadMenuPicture(session.world().lastFrameDrawList()).TabScroll().value_or(-1));
    }
    return out;
}

// Each frame adds a fifth of what is left, truncated: 255 / 5 is 51, then 204 / 5 gives 40 and 91.
// At 251 only 4 are left and the step would be 0, so the strip jumps to 255. The last entry shows
// that it stays there.
TEST(TabBar, ScrollsOneTabInTwentyTwoFrames) {
    sim::Session session;
    session.Execute(player::MenuShown() + Tap(kRight));
    EXPECT_EQ(Scrolls(session, 23),
              (std::vector<int>{51,  91,  123, 149, 170, 187, 200, 211, 219, 226, 231, 235,
                                239, 242, 244, 246, 247, 248, 249, 250, 251, 255, 255}));
}

TEST(TabBar, ScrollsBackAcrossAllTabsAfterAWrap) {
    sim::Session session;
    session.Execute(player::MenuShown() + Tap(kLeft) + Frames(40));
    // Left from the first tab wraps to the ninth, so the strip rests at 8 * 255, or 2040. The
    // assertion makes sure it has settled, as the values below depend on that start.
    ASSERT_EQ(sim::ReadMenuPicture(session.world().lastFrameDrawList()).TabScroll(), 2040);
    session.Execute(Tap(kRight));
    const std::vector<int> scrolls = Scrolls(session, 32);
    // The strip runs back through all the tabs between instead of jumping: 2040 loses 408, then
    // 1632 loses 326 and 1306 loses 261.
    EXPECT_EQ(std::vector<int>(scrolls.begin(), scrolls.begin() + 3), (std::vector<int>{1632, 1306, 1045}));
    EXPECT_EQ(scrolls[29], 4);
    EXPECT_EQ(scrolls[30], 0) << "the 31st frame lands on the first tab";
    EXPECT_EQ(scrolls[31], 0);
}

TEST(TabBar, TheMarkerAndLinesFollowTheScreenShape) {
    const auto run = sim::RunScenarioText("screen 1280 1024\n" + player::MenuShown());
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::DrawList& draws = run.world().lastFrameDrawList();
    // Only the height depends on the shape of the screen: 0.1 times 1280 / 1024 is 0.125.
    EXPECT_NEAR(Sprites(draws, "hud_lock")[0]->height, 0.125f, kPosition);
    EXPECT_NEAR(Sprites(draws, "hud_line")[0]->height, 0.125f, kPosition);
}

} // namespace
