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
using menu_reading::HeadingX;
using menu_reading::kAspect;
using menu_reading::SameFloat;
using menu_reading::Sprites;
using menu_reading::TabLabelX;
using menu_reading::Texts;
using player::Frames;
using player::kLeft;
using player::kRight;
using player::Tap;

// The index of a name is its slot in the strip, and it is the first argument to TabLabelX below,
// so the order here must be the order on the screen.
const char* const kTabs[] = {"LIGHTS",  "DOORS",  "WINDOWS", "ENGINE",  "CUSTOMS",
                             "MY CARS", "MANAGE", "CHEATS",  "SETTINGS"};

// Floats go through SameFloat, which puts both values in the failure message; strings and colour
// are compared directly. An alpha passed here is the whole expected opacity, as the colour is
// otherwise plain white.
void ExpectSprite(const sim::DrawnSprite& sprite, const char* dictionary, const char* texture, float x,
                  float y, float width, float height, int alpha) {
    EXPECT_EQ(sprite.dictionary, dictionary);
    EXPECT_EQ(sprite.texture, texture);
    EXPECT_PRED_FORMAT2(SameFloat, sprite.x, x) << texture;
    EXPECT_PRED_FORMAT2(SameFloat, sprite.y, y) << texture;
    EXPECT_PRED_FORMAT2(SameFloat, sprite.width, width) << texture;
    EXPECT_PRED_FORMAT2(SameFloat, sprite.height, height) << texture;
    EXPECT_PRED_FORMAT2(SameFloat, sprite.heading, 0.0f) << texture;
    EXPECT_EQ(sprite.colour, (std::array<int32_t, 4>{255, 255, 255, alpha})) << texture;
}

// A missing label is recorded as -1 instead of being left out, which keeps the vector at nine
// entries and each alpha in its tab's place.
std::vector<int> LabelAlphas(const sim::DrawList& draws) {
    std::vector<int> out;
    for (const char* tab : kTabs) {
        const sim::DrawnText* label = FindText(draws, tab);
        out.push_back(label != nullptr ? Alpha(*label) : -1);
    }
    return out;
}

// The expected places come from TabLabelX and HeadingX, which take the slot, the scroll in 1/255
// of a tab and the menu's alpha. At rest the scroll is 0 and the alpha 200, so nothing is shifted.
TEST(TabBar, AtRestOnLights) {
    const auto run = sim::RunScenarioText(player::MenuShown());
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::DrawList& draws = run.world().lastFrameDrawList();
    const auto sprites = Sprites(draws);
    // Without this check, the reads of sprites 0 to 2 could run past the end of a frame that drew
    // too little.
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
        // The pointer is null when no such text was drawn, so the test stops before reading
        // through it.
        ASSERT_NE(label, nullptr);
        EXPECT_PRED_FORMAT2(SameFloat, label->x, TabLabelX(i, 0, 200)) << kTabs[i];
        EXPECT_PRED_FORMAT2(SameFloat, label->y, 0.28f);
        EXPECT_PRED_FORMAT2(SameFloat, label->style.scaleX, 0.6f);
        EXPECT_PRED_FORMAT2(SameFloat, label->style.scaleY, 0.8f);
        EXPECT_EQ(label->style.centre, 1);
        EXPECT_EQ(label->style.proportional, 0);
        EXPECT_EQ(label->style.font, 2);
    }

    struct Heading {
        const char* name;
        float x;
    };
    // Over the first tab of their section: LIGHTS, MY CARS and MANAGE.
    for (const Heading heading :
         {Heading{"MY CAR", HeadingX(0, 0, 200)}, Heading{"MY GRAGE", HeadingX(5, 0, 200)},
          Heading{"OTHER", HeadingX(7, 0, 200)}}) {
        const sim::DrawnText* text = FindText(draws, heading.name);
        ASSERT_NE(text, nullptr) << heading.name;
        EXPECT_PRED_FORMAT2(SameFloat, text->x, heading.x) << heading.name;
        EXPECT_PRED_FORMAT2(SameFloat, text->y, 0.144f);
        EXPECT_PRED_FORMAT2(SameFloat, text->style.scaleX, 0.3f);
        EXPECT_PRED_FORMAT2(SameFloat, text->style.scaleY, 0.5f);
        EXPECT_EQ(text->style.centre, 0);
        EXPECT_EQ(Alpha(*text), 200);
    }
    const auto lines = Sprites(draws, "hud_line");
    ASSERT_EQ(lines.size(), 3u);
    // These are the same x positions as those of the headings, as a line stands at the x of its
    // heading. Both use the slots 0, 5 and 7.
    const float lineX[] = {HeadingX(0, 0, 200), HeadingX(5, 0, 200), HeadingX(7, 0, 200)};
    for (std::size_t j = 0; j < lines.size(); ++j) {
        ExpectSprite(*lines[j], "helicopterhud", "hud_line", lineX[j], 0.304f, 0.001f, 0.1f * kAspect, 200);
    }
}

// Covers headings, tab labels and list rows alike, since it walks through each text of the frame.
// The alpha is left out because it varies with distance.
TEST(TabBar, EveryTextIsWhiteWithItsShadowAndEdge) {
    const auto run = sim::RunScenarioText(player::MenuShown());
    ASSERT_TRUE(run.ok()) << run.Report();
    for (const sim::DrawnText* text : Texts(run.world().lastFrameDrawList())) {
        EXPECT_EQ(text->style.colour[0], 255);
        EXPECT_EQ(text->style.colour[1], 255);
        EXPECT_EQ(text->style.colour[2], 255);
        EXPECT_PRED_FORMAT2(SameFloat, text->style.wrapStart, 0.0f);
        EXPECT_PRED_FORMAT2(SameFloat, text->style.wrapEnd, 1.0f);
        EXPECT_EQ(text->style.dropShadow, (std::array<int32_t, 5>{15, 15, 0, 0, 0})) << text->text;
        EXPECT_EQ(text->style.edge, (std::array<int32_t, 5>{5, 0, 0, 0, 255})) << text->text;
    }
}

// The style calls apply to the text that is drawn next, so the whole block has to come before
// DrawTextAt. The draw list holds only the outcome; the order is visible in the trace alone.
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
    auto first = std::find(calls.begin(), calls.end(), "SetTextFont(2)");
    ASSERT_NE(first, calls.end());
    // Makes sure that at least 11 calls follow the first font call, so the range copied below
    // stays within the frame.
    ASSERT_GE(calls.end() - first, static_cast<long>(lights.size()));
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(lights.size())), lights);
}

// Runs until the menu is drawn at `alpha`; false if that never comes.
bool RunUntilDrawnAt(sim::Session& session, int alpha) {
    // Steps one frame at a time so that no drawn value is missed. A frame without a readable
    // opacity matches no number and is passed over, and after 60 frames the search gives up.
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
    // The session stops right after the frame at 133, so the tap that follows falls in the frame
    // that draws 146. Stopping elsewhere would give the closing fade other values, and 100 might
    // never be drawn.
    ASSERT_TRUE(RunUntilDrawnAt(session, 133));
    session.Execute("tap 80\n");
    ASSERT_TRUE(RunUntilDrawnAt(session, 100));
    const sim::DrawList& draws = session.world().lastFrameDrawList();
    // At alpha 100 the slide is a quarter screen to the right.
    EXPECT_PRED_FORMAT2(SameFloat, menu_reading::Slide(100), 0.25f);
    // The labels are not scrolled, so the slide is the only change: LIGHTS moves from 0.2 to 0.45
    // and SETTINGS from 1.0 to 1.25, beyond the right edge.
    EXPECT_PRED_FORMAT2(SameFloat, FindText(draws, "LIGHTS")->x, TabLabelX(0, 0, 100));
    EXPECT_PRED_FORMAT2(SameFloat, FindText(draws, "SETTINGS")->x, TabLabelX(8, 0, 100));
    EXPECT_PRED_FORMAT2(SameFloat, FindText(draws, "MY GRAGE")->x, HeadingX(5, 0, 100));
    // Index 1 is the second line, the one that belongs to MY GRAGE, so it must have moved exactly
    // as far as that heading.
    EXPECT_PRED_FORMAT2(SameFloat, Sprites(draws, "hud_line")[1]->x, HeadingX(5, 0, 100));
    EXPECT_EQ(Alpha(*FindText(draws, "LIGHTS")), 100);
    // Bands and marker stay.
    const auto sprites = Sprites(draws);
    ExpectSprite(*sprites[0], "mphud", "missionpassedgradient", 0.5f, 0.3f, 1.0f, 0.22f, 100);
    ExpectSprite(*sprites[2], "helicopterhud", "hud_lock", 0.2f, 0.3f, 0.1f, 0.1f * kAspect, 100);
}

// Ties place to opacity in each frame of the opening: the alpha is read from the picture and the
// expected x is worked out from that same alpha, so the two cannot drift apart by a frame.
TEST(TabBar, EveryLabelAndHeadingGlidesInFrameByFrame) {
    sim::Session session;
    // One frame is run before the loop, so that the first frame looked at is the one drawn at 40.
    session.Execute(player::kAtTheWheel + player::kOpenMenu + Frames(1));
    std::vector<int> alphas;
    for (int frame = 0; frame < 22; ++frame) {
        session.Execute(Frames(1));
        const sim::DrawList& draws = session.world().lastFrameDrawList();
        // A frame with no readable opacity would put -1 into the list of alphas and so fail the
        // comparison at the end.
        const int alpha = menu_reading::MenuAlpha(draws).value_or(-1);
        alphas.push_back(alpha);
        for (int i = 0; i < 9; ++i) {
            const sim::DrawnText* label = FindText(draws, kTabs[i]);
            ASSERT_NE(label, nullptr) << kTabs[i] << " at " << alpha;
            EXPECT_PRED_FORMAT2(SameFloat, label->x, TabLabelX(i, 0, alpha)) << kTabs[i] << " at " << alpha;
        }
        const auto lines = Sprites(draws, "hud_line");
        ASSERT_EQ(lines.size(), 3u);
        // The three arrays run side by side: entry j of each gives the slot, the name and the line
        // of one section.
        const int firstTabs[] = {0, 5, 7};
        const char* const headings[] = {"MY CAR", "MY GRAGE", "OTHER"};
        for (int j = 0; j < 3; ++j) {
            const float x = HeadingX(firstTabs[j], 0, alpha);
            EXPECT_PRED_FORMAT2(SameFloat, FindText(draws, headings[j])->x, x)
                << headings[j] << " at " << alpha;
            EXPECT_PRED_FORMAT2(SameFloat, lines[j]->x, x) << headings[j] << " at " << alpha;
        }
    }
    // A fifth of the way to 200 in each frame, truncated, then the snap.
    EXPECT_EQ(alphas, (std::vector<int>{40,  72,  97,  117, 133, 146, 156, 164, 171, 176, 180,
                                        184, 187, 189, 191, 192, 193, 194, 195, 196, 200, 200}));
}

// The tap alone does not show a step yet; the one frame after it does. With the scroll at 51,
// LIGHTS is 0.2 of a slot off and has 200 - 4, and DOORS is 0.8 off and has 200 - 16.
TEST(TabBar, OneFrameAfterMovingRight) {
    const auto run = sim::RunScenarioText(player::MenuShown() + Tap(kRight) + Frames(1));
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::DrawList& draws = run.world().lastFrameDrawList();
    // The strip stands a fifth of the way (51 of 255) toward DOORS.
    EXPECT_EQ(Alpha(*FindText(draws, "LIGHTS")), 196);
    EXPECT_EQ(Alpha(*FindText(draws, "DOORS")), 184);
    // The scroll of 51 moves both labels left by a fifth of a slot, so LIGHTS is at about 0.18 and
    // DOORS at about 0.28.
    EXPECT_PRED_FORMAT2(SameFloat, FindText(draws, "LIGHTS")->x, TabLabelX(0, 51, 200));
    EXPECT_PRED_FORMAT2(SameFloat, FindText(draws, "DOORS")->x, TabLabelX(1, 51, 200));
}

// The strip's position, frame by frame, in 1/255 of a tab.
std::vector<int> Scrolls(sim::Session& session, int frames) {
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
        session.Execute("run 1\n");
        out.push_back(sim::ReadMenuPicture(session.world().lastFrameDrawList()).TabScroll().value_or(-1));
    }
    return out;
}

// The step shrinks with the distance: 51 at the start, 40 from 51, then 32 from 91, each cut to a
// whole number. It is still 1 at 250 and would be 0 at 251, so the 22nd frame closes the last gap
// of 4 at once.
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
    // Eight tabs of 255 make 2040, the resting place of the ninth tab. The 40 frames before this
    // leave room for the long way there, as the same distance back takes 31.
    ASSERT_EQ(sim::ReadMenuPicture(session.world().lastFrameDrawList()).TabScroll(), 2040);
    session.Execute(Tap(kRight));
    const std::vector<int> scrolls = Scrolls(session, 32);
    // A fifth is taken off each time: 408 from 2040, 326 from 1632 and 261 from 1306. A shortcut
    // round the end of the strip would not pass through these values.
    EXPECT_EQ(std::vector<int>(scrolls.begin(), scrolls.begin() + 3), (std::vector<int>{1632, 1306, 1045}));
    // With 4 left a fifth is cut to 0, which would leave the strip standing just short of the
    // first tab; the jump in the next frame brings it to 0.
    EXPECT_EQ(scrolls[29], 4);
    EXPECT_EQ(scrolls[30], 0) << "the 31st frame lands on the first tab";
    EXPECT_EQ(scrolls[31], 0);
}

// The shape the game's resolution query answers, not the display's: the game
// answers 1280 x 720 on every display, so on a 5:4 one the marker is not square.
TEST(TabBar, TheMarkerAndLinesFollowTheScreenShapeTheGameReports) {
    const auto run = sim::RunScenarioText("resolution 1280 1024\n" + player::MenuShown());
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::DrawList& draws = run.world().lastFrameDrawList();
    // This is 1.25, so both heights are expected at 0.125, where the usual 1280 by 720 gives about
    // 0.178.
    const float aspect = 1280.0f / 1024.0f;
    EXPECT_PRED_FORMAT2(SameFloat, Sprites(draws, "hud_lock")[0]->height, 0.1f * aspect);
    EXPECT_PRED_FORMAT2(SameFloat, Sprites(draws, "hud_line")[0]->height, 0.1f * aspect);

    // The second run changes the display alone. The query must still give 1280 by 720, and the
    // marker must keep the height that goes with that answer.
    const auto display = sim::RunScenarioText("screen 1280 1024\n" + player::MenuShown());
    ASSERT_TRUE(display.ok()) << display.Report();
    EXPECT_EQ(display.trace().CallsIn(2, "GetScreenResolution").at(0)->Describe(),
              "GetScreenResolution(1280, 720)");
    EXPECT_PRED_FORMAT2(SameFloat, Sprites(display.world().lastFrameDrawList(), "hud_lock")[0]->height,
                        0.1f * (1280.0f / 720.0f));
}

} // namespace
