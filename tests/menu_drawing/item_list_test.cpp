// The item list as the game is asked to draw it: the panel, up to eight rows from
// the selected item down, fading with their distance, each with the marks of its
// kind, and the caption of an unfinished tab.
#include "tests/support/menu_reading.h"
#include "tests/support/player.h"

#include "menu/menu_model.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using menu_reading::Alpha;
using menu_reading::FindText;
using menu_reading::kAspect;
using menu_reading::RowY;
using menu_reading::SameFloat;
using menu_reading::ToggleBoxY;
using menu_reading::TwoWayMarkY;
using player::Frames;
using player::kDown;
using player::kRight;
using player::kSelect;
using player::kUp;
using player::Tap;
using player::Taps;

// What the item list drew: everything from its panel on.
sim::DrawList ListPart(const sim::DrawList& draws) {
    // The tab bar's bands use the same gradient texture but stand at x 0.5, while the list's panel
    // stands at 0.19, so the bound of 0.3 tells them apart.
    for (std::size_t i = 0; i < draws.size(); ++i) {
        const auto* sprite = std::get_if<sim::DrawnSprite>(&draws[i]);
        if (sprite != nullptr && sprite->texture == "missionpassedgradient" && sprite->x < 0.3f) {
            // The panel is drawn before its rows and marks, so a copy from it to the end holds the
            // whole list with the panel at the front. The cast turns the unsigned index into a
            // signed iterator offset.
            return sim::DrawList(draws.begin() + static_cast<long>(i), draws.end());
        }
    }
    // An empty result stands for a frame without the panel, so a caller must check for it before
    // it calls front().
    return {};
}

// The label is copied rather than pointed at, so a row stays valid when the draw list it was read
// from is gone. Several tests below hand Rows a temporary list.
struct RowSeen {
    std::string label;
    float y;
    int alpha;
};

// Turns each text of the list into one row, in drawing order. Index i is therefore the distance
// from the first row drawn, not the item's place in its tab.
std::vector<RowSeen> Rows(const sim::DrawList& list) {
    std::vector<RowSeen> out;
    for (const sim::DrawnText* text : menu_reading::Texts(list)) {
        out.push_back({std::string(text->text), text->y, Alpha(*text)});
    }
    return out;
}

// The marks drawn for the row whose text stands at y.
std::vector<const sim::DrawnSprite*> MarksOf(const sim::DrawList& list, float y) {
    std::vector<const sim::DrawnSprite*> out;
    for (const sim::DrawnSprite* sprite : menu_reading::Sprites(list)) {
        // A mark stands a little below the y of its text: a door label at 0.45 has its corners at
        // 0.4655, inside the band from 0.45 to 0.47. The panel is left out by its texture, since
        // its own y of 0.66 could fall in the band of a row and be counted as a mark.
        if (sprite->y > y && sprite->y < y + 0.02f && sprite->texture != "missionpassedgradient") {
            out.push_back(sprite);
        }
    }
    return out;
}

// The signs of width and heading are compared too, because a negative width is how a mirrored mark
// is told from a plain one. The checks do not stop at the first mismatch, and the texture name in
// the message tells which mark was wrong.
void ExpectMark(const sim::DrawnSprite& mark, const char* texture, float x, float y, float width,
                float height, float heading, int alpha) {
    EXPECT_EQ(mark.dictionary, "helicopterhud");
    EXPECT_EQ(mark.texture, texture);
    EXPECT_PRED_FORMAT2(SameFloat, mark.x, x) << texture;
    EXPECT_PRED_FORMAT2(SameFloat, mark.y, y) << texture;
    EXPECT_PRED_FORMAT2(SameFloat, mark.width, width) << texture;
    EXPECT_PRED_FORMAT2(SameFloat, mark.height, height) << texture;
    EXPECT_PRED_FORMAT2(SameFloat, mark.heading, heading) << texture;
    EXPECT_EQ(mark.colour, (std::array<int32_t, 4>{255, 255, 255, alpha})) << texture;
}

// With the first item selected and the scroll at 0, row i lies i rows from the selection, so its
// place and alpha both follow from i: 200, 175, 150 and so on down to 25 for the eighth row. By
// the same rule a ninth would have reached 0.
TEST(ItemList, LightsAtRest) {
    // The interior light switched on by its combo before the menu opens.
    const auto run =
        sim::RunScenarioText(player::kAtTheWheel + "hold 99\ntap 74\nrun 1\nrelease 99\nrun 1\n" +
                             player::kOpenMenu + player::kUntilShown);
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::DrawList list = ListPart(run.world().lastFrameDrawList());
    ASSERT_FALSE(list.empty());
    const auto& panel = std::get<sim::DrawnSprite>(list.front());
    EXPECT_EQ(panel.dictionary, "mphud");
    EXPECT_PRED_FORMAT2(SameFloat, panel.x, 0.19f);
    EXPECT_PRED_FORMAT2(SameFloat, panel.y, 0.66f);
    EXPECT_PRED_FORMAT2(SameFloat, panel.width, 0.2f);
    EXPECT_PRED_FORMAT2(SameFloat, panel.height, -0.5f) << "upside down";
    EXPECT_EQ(Alpha(panel), 200);

    const std::vector<RowSeen> rows = Rows(list);
    // The strings must match the drawn text letter for letter, as they are also the keys by which
    // FindText looks up each row below.
    const char* const labels[] = {"Left Indicator", "Right Indicator", "Interiror Light", "Neon Left",
                                  "Neon Right",     "Neon Front",      "Neon Back",       "Siren"};
    ASSERT_EQ(rows.size(), 8u) << "the ninth item is not drawn";
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(rows[i].label, labels[i]);
        EXPECT_PRED_FORMAT2(SameFloat, rows[i].y, RowY(i, 0)) << labels[i];
        EXPECT_EQ(rows[i].alpha, 200 - 25 * i) << labels[i];
        const sim::DrawnText* text = FindText(list, labels[i]);
        EXPECT_PRED_FORMAT2(SameFloat, text->x, 0.13f);
        EXPECT_PRED_FORMAT2(SameFloat, text->style.scaleX, 0.3f);
        EXPECT_PRED_FORMAT2(SameFloat, text->style.scaleY, 0.5f);
        EXPECT_EQ(text->style.centre, 0);
        EXPECT_EQ(text->style.proportional, 1);
        // A toggle's box, and its on mark only while it is on.
        const auto marks = MarksOf(list, rows[i].y);
        // Row 2 is the light that the scenario switched on, so it has two marks and the other rows
        // have one. The count is asserted because the marks are then read by index, box first.
        ASSERT_EQ(marks.size(), i == 2 ? 2u : 1u) << labels[i];
        ExpectMark(*marks[0], "hud_outline", 0.11f, ToggleBoxY(RowY(i, 0)), 0.02f, 0.02f * kAspect, 0.0f,
                   200 - 25 * i);
        // The on mark shares the centre and size of its box and fades with the row: 200 - 25 * 2
        // is 150.
        if (i == 2) {
            ExpectMark(*marks[1], "hud_dest", 0.11f, ToggleBoxY(RowY(i, 0)), 0.02f, 0.02f * kAspect, 0.0f,
                       150);
        }
    }
}

// Rows above the selection are not drawn. From the fourth of nine items six are left, so the list
// ends early at the last item instead of wrapping round to fill eight rows.
TEST(ItemList, AListFurtherDownStartsAtTheSelection) {
    const auto run = sim::RunScenarioText(player::MenuShown() + Taps(kDown, 3) + Frames(30));
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::vector<RowSeen> rows = Rows(ListPart(run.world().lastFrameDrawList()));
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows.front().label, "Neon Left");
    // At the top, as far as the eased scroll of three rows (765) reaches in single precision.
    EXPECT_PRED_FORMAT2(SameFloat, rows.front().y, RowY(3, 765));
    EXPECT_EQ(rows.back().label, "Search Light");
}

TEST(ItemList, DoorsAndWindowsShowCornersAndTheFocusedOneArrows) {
    sim::Session session;
    // Thirty frames are enough for the eased movement to finish, since a scroll of one tab takes
    // 22.
    session.Execute(player::MenuShown() + Tap(kRight) + Frames(30));
    sim::DrawList list = ListPart(session.world().lastFrameDrawList());
    // Eight two-way rows, each bracketed by a corner and its mirror image.
    std::vector<RowSeen> rows = Rows(list);
    ASSERT_EQ(rows.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        const RowSeen& row = rows[i];
        EXPECT_PRED_FORMAT2(SameFloat, row.y, RowY(i, 0)) << row.label;
        const auto marks = MarksOf(list, row.y);
        ASSERT_EQ(marks.size(), 2u) << row.label;
        ExpectMark(*marks[0], "hud_corner", 0.1f, TwoWayMarkY(RowY(i, 0)), 0.01f, 0.01f * kAspect, -45.0f,
                   row.alpha);
        // The right corner is the left one with its width negated, which mirrors it while the
        // heading stays at -45.
        ExpectMark(*marks[1], "hud_corner", 0.275f, TwoWayMarkY(RowY(i, 0)), -0.01f, 0.01f * kAspect, -45.0f,
                   row.alpha);
        EXPECT_PRED_FORMAT2(SameFloat, FindText(list, row.label)->style.scaleX, 0.3f);
        EXPECT_PRED_FORMAT2(SameFloat, FindText(list, row.label)->x, 0.13f);
    }

    // A single frame is enough here: the change from corners to arrows is not eased.
    session.Execute(Tap(kSelect) + Frames(1));
    // The list is replaced by a new frame, so rows and marks have to be read from it again;
    // pointers taken from the old list would no longer hold.
    list = ListPart(session.world().lastFrameDrawList());
    rows = Rows(list);
    auto marks = MarksOf(list, rows[0].y);
    ASSERT_EQ(marks.size(), 2u);
    ExpectMark(*marks[0], "hudarrow", 0.1f, TwoWayMarkY(RowY(0, 0)), 0.01f, 0.015f * kAspect, -90.0f, 200);
    ExpectMark(*marks[1], "hudarrow", 0.275f, TwoWayMarkY(RowY(0, 0)), -0.01f, 0.015f * kAspect, -90.0f, 200);
    const sim::DrawnText* focused = FindText(list, "Front Left Door");
    // Focus narrows the text from 0.3 to 0.2 and leaves its height at 0.5, while the arrows keep
    // the x positions of the corners they replace.
    EXPECT_PRED_FORMAT2(SameFloat, focused->style.scaleX, 0.2f);
    EXPECT_PRED_FORMAT2(SameFloat, focused->style.scaleY, 0.5f);
    EXPECT_EQ(menu_reading::Sprites(list, "hudarrow").size(), 2u) << "only the focused row";
    // Seven unfocused rows with two corners each make 14.
    EXPECT_EQ(menu_reading::Sprites(list, "hud_corner").size(), 14u);
    EXPECT_PRED_FORMAT2(SameFloat, FindText(list, "Front Right Door")->style.scaleX, 0.3f);
    EXPECT_TRUE(session.ok()) << session.error();
}

// Checks the order of the calls, which the draw list does not show: the text entry is begun and
// filled, then the scale is set and both corners are drawn, and the text itself is drawn last.
TEST(ItemList, ATwoWayRowBeginsItsTextBeforeItsMarks) {
    const auto run = sim::RunScenarioText(player::MenuShown() + Tap(kRight) + Frames(30));
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto calls = run.trace().DescribeFrame(run.frames());
    // The label's own call is the anchor. Eight calls are expected before it, and the check below
    // keeps label - 8 from running off the front of the trace.
    const auto label = std::find(calls.begin(), calls.end(), "AddTextComponentString(\"Front Left Door\")");
    ASSERT_NE(label, calls.end());
    ASSERT_GE(label - calls.begin(), 8);
    const std::vector<std::string> expected = {"SetTextFont(2)",
                                               "SetTextColour(255, 255, 255, 200)",
                                               "SetTextWrap(0, 1)",
                                               "SetTextCentre(0)",
                                               "SetTextProportional(1)",
                                               "SetTextDropShadow(15, 15, 0, 0, 0)",
                                               "SetTextEdge(5, 0, 0, 0, 255)",
                                               "BeginTextEntry(\"STRING\")",
                                               "AddTextComponentString(\"Front Left Door\")",
                                               "SetTextScale(0.3, 0.5)",
                                               "DrawSprite(\"helicopterhud\", \"hud_corner\", 0.1, 0.4655, "
                                               "0.01, 0.017777778, -45, 255, 255, 255, 200)",
                                               "DrawSprite(\"helicopterhud\", \"hud_corner\", 0.275, 0.4655, "
                                               "-0.01, 0.017777778, -45, 255, 255, 255, 200)",
                                               "DrawTextAt(0.13, 0.45)"};
    // Eight calls before the label, the label itself and four after it make the 13 expected
    // strings.
    EXPECT_EQ(std::vector<std::string>(label - 8, label + 5), expected);
}

TEST(ItemList, AnUnfinishedTabShowsItsCaptionAtTheMenuAlpha) {
    sim::Session session;
    // Reopened on ENGINE, the caption fades in with the menu, wherever the list stood.
    session.Execute(player::MenuShown() + Taps(kRight, 3) + Frames(30) + Tap(player::kBack) + Frames(25) +
                    player::kOpenMenu + Frames(3));
    for (int frame = 0; frame < 25; ++frame) {
        const sim::DrawList list = ListPart(session.world().lastFrameDrawList());
        // If the menu's opacity cannot be read, -1 takes its place and the comparison with the
        // caption's alpha fails instead of being skipped.
        const int alpha = menu_reading::MenuAlpha(session.world().lastFrameDrawList()).value_or(-1);
        const sim::DrawnText* caption = FindText(list, "In Development");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(Alpha(*caption), alpha);
        EXPECT_PRED_FORMAT2(SameFloat, caption->x, 0.19f);
        EXPECT_PRED_FORMAT2(SameFloat, caption->y, 0.5f);
        EXPECT_PRED_FORMAT2(SameFloat, caption->style.scaleX, 0.6f);
        EXPECT_PRED_FORMAT2(SameFloat, caption->style.scaleY, 0.8f);
        EXPECT_EQ(caption->style.centre, 1);
        EXPECT_EQ(caption->style.proportional, 1);
        const auto icon = menu_reading::Sprites(list, "targetlost");
        ASSERT_EQ(icon.size(), 1u);
        ExpectMark(*icon[0], "targetlost", 0.19f, 0.6f, 0.05f, 0.05f * kAspect, 0.0f, alpha);
        // The picture is checked before the next step, so the first pass looks at the frame the
        // opening scenario ended on. Twenty-five passes outlast the fade, which settles at 200
        // within 22 frames.
        session.Execute(Frames(1));
    }
}

// Up from the first door wraps to the last item, index 10, and 40 frames let the scroll settle
// there at 2550. Down wraps to item 0, and one frame takes off a fifth of the distance, 510, which
// leaves 2040, or eight rows.
TEST(ItemList, AWrapToTheFirstDoorGlidesBackFromAbove) {
    sim::Session session;
    session.Execute(player::MenuShown() + Tap(kRight) + Tap(kUp) + Frames(40) + Tap(kDown) + Frames(1));
    // The first frame steps the scroll from item 10 to 8: rows 0 to 7 stand above the panel.
    const std::vector<RowSeen> rows = Rows(ListPart(session.world().lastFrameDrawList()));
    ASSERT_EQ(rows.size(), 8u);
    for (int i = 0; i < 8; ++i) {
        EXPECT_PRED_FORMAT2(SameFloat, rows[i].y, RowY(i, 8 * 255)) << rows[i].label;
        // Row i is 8 - i rows from the scroll, so its alpha is 200 - 25 * (8 - i), which is 25 *
        // i: 0 for the first door and 175 for the eighth row.
        EXPECT_EQ(rows[i].alpha, 25 * i) << rows[i].label;
    }
    EXPECT_EQ(rows[0].label, "Front Left Door");
}

TEST(ItemList, RowsFarBelowALaggingScrollAreNotDrawnOpaque) {
    // Two quick presses of down on DOORS: the selection runs ahead of the scroll,
    // and the last row drawn lies more than eight rows below it.
    const auto run =
        sim::RunScenarioText(player::MenuShown() + Tap(kRight) + Frames(30) + Taps(kDown, 2) + Frames(1));
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::DrawList list = ListPart(run.world().lastFrameDrawList());
    const std::vector<RowSeen> rows = Rows(list);
    ASSERT_EQ(rows.size(), 8u);
    // The selection is item 2, so the eight rows are items 2 to 9.
    EXPECT_EQ(rows.front().label, "Rear Left Door");
    EXPECT_EQ(rows.back().label, "Force Close");
    // With the scroll still short of item 1, item 9 is more than eight rows away. At 8.5 rows the
    // plain fade would give 200 - 212.5, below zero, so the alpha has to stop at 0.
    EXPECT_EQ(rows.back().alpha, 0);
    // The marks take the alpha of their row, so they need the same lower bound as the texts.
    for (const sim::DrawnSprite* sprite : menu_reading::Sprites(list)) {
        EXPECT_GE(Alpha(*sprite), 0) << sprite->texture << " at " << sprite->y;
    }
    for (const RowSeen& row : rows) {
        EXPECT_GE(row.alpha, 0) << row.label;
    }
}

TEST(ItemList, AnEmptyListDrawsOnlyThePanel) {
    sim::Session session;
    session.Execute(player::kAtTheWheel);
    auto* bar = session.Global<MainMenu>("tabBar");
    ASSERT_NE(bar, nullptr);
    // The label decides which items are listed, so the renamed tab has none. It is changed before
    // the menu opens, so that the list is empty from its first frame.
    bar->tabs[0].label = "lights"; // a tab name that lists nothing
    session.Execute(player::kOpenMenu + player::kUntilShown);
    const sim::DrawList list = ListPart(session.world().lastFrameDrawList());
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(std::get<sim::DrawnSprite>(list.front()).texture, "missionpassedgradient");
    // Down and select have no item to act on; they must neither add a row nor stop the script,
    // which the check of the session at the end confirms.
    session.Execute(Tap(kDown) + Tap(kSelect) + Frames(2));
    EXPECT_EQ(ListPart(session.world().lastFrameDrawList()).size(), 1u);
    bar->tabs[0].label = "LIGHTS";
    EXPECT_TRUE(session.ok()) << session.error();
}

} // namespace
