// The controls card: every control the plug-in reads has a label on its button,
// no label overlaps another or the pad, every text fits its box, every leader
// reaches its own button without crossing another leader or button.
#include "sim/gamepad/control_table.h"
#include "sim/handout/controls_card.h"
#include "sim/handout/guide_controls.h"
#include "sim/handout/plugin_controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using sim::CardLabel;
using sim::CardLayout;
using sim::CardPoint;
using sim::CardRect;

// A failed read is reported with EXPECT, because gtest's ASSERT macros return without a value and
// can't be used in a function that returns one. The calling test therefore goes on with whatever
// was read, possibly an empty list.
std::vector<sim::PluginControl> Controls() {
    std::vector<sim::PluginControl> controls;
    std::string error;
    EXPECT_TRUE(sim::ReadPluginControls(&controls, &error)) << error;
    return controls;
}

sim::PluginTimings Timings() {
    sim::PluginTimings timings;
    std::string error;
    EXPECT_TRUE(sim::MeasurePluginTimings(&timings, &error)) << error;
    return timings;
}

// The card as the package draws it: with the measured timings.
const CardLayout& Layout() {
    // Both are built once, on the first call, and shared by the tests. The order matters, since
    // the layout is given the address of the timings. Being static, the layout also keeps its
    // elements in place, so pointers to its buttons stay valid and can be compared between calls.
    static const sim::PluginTimings timings = Timings();
    static const CardLayout layout = sim::LayOutControlsCard(Controls(), "1.4", &timings);
    return layout;
}

// Names must match exactly. The result points into the layout passed in, so it is null when no
// button has the name, and comparing it by address only makes sense with buttons of that same
// layout.
const sim::CardButton* Button(const CardLayout& layout, const std::string& name) {
    for (const sim::CardButton& button : layout.buttons) {
        if (button.name == name) {
            return &button;
        }
    }
    return nullptr;
}

// The drawn button a controls table name stands on: a stick's directions and
// click are its own button.
const sim::CardButton* ButtonOfName(const CardLayout& layout, const std::string& name) {
    // A substring test, so every name that mentions the stick ends at one box: "R3 (right stick
    // click)" gives the button drawn as "right stick up". Other names are looked up unchanged.
    if (name.find("left stick") != std::string::npos) {
        return Button(layout, "left stick (left)");
    }
    if (name.find("right stick") != std::string::npos) {
        return Button(layout, "right stick up");
    }
    return Button(layout, name);
}

// Moves each side outwards by the given amount, so width and height change by twice that. A
// negative amount shrinks: a box 100 wide grown by -0.5 is 99 wide.
CardRect Grown(const CardRect& r, double by) { return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by}; }

// The edges count as inside.
bool Contains(const CardRect& r, const CardPoint& p) {
    return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h;
}

// The sign tells on which side of the line from o through a the point b lies, and zero means all
// three are in line. With o (0,0), a (1,0) and b (0,1) it is 1; with b (0,-1) it is -1.
double Cross(const CardPoint& o, const CardPoint& a, const CardPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Each segment must have the other's ends on opposite sides, which makes both products negative.
// The comparison is strict, so segments that merely touch at an end, or lie along one line, don't
// count as crossing.
bool SegmentsCross(const CardPoint& a, const CardPoint& b, const CardPoint& c, const CardPoint& d) {
    return Cross(a, b, c) * Cross(a, b, d) < 0 && Cross(c, d, a) * Cross(c, d, b) < 0;
}

// Whether the segment passes through the rectangle (sampled finely enough for
// buttons of 20 pixels and more).
bool SegmentEnters(const CardPoint& a, const CardPoint& b, const CardRect& r) {
    // 401 points, both ends included. Even a line across the whole 1920 by 1080 card, about 2203
    // pixels, is sampled every 5.5 pixels.
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0;
        if (Contains(r, {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t})) {
            return true;
        }
    }
    return false;
}

TEST(ControlsCard, LabelsEveryControlOnItsButton) {
    const CardLayout& layout = Layout();
    for (const sim::PluginControl& control : Controls()) {
        for (int32_t index : {control.control, control.altControl, control.alsoControl}) {
            // A negative index marks a slot the control doesn't use.
            if (index < 0) {
                continue;
            }
            const std::string name = sim::ButtonOf(index);
            // A label counts only if it lists both the index and the button's name. The total must
            // be exactly one: 0 means the control is missing from the card, 2 that it is labelled
            // twice.
            int labelled = 0;
            for (const CardLabel& label : layout.labels) {
                if (std::count(label.controls.begin(), label.controls.end(), index) == 0) {
                    continue;
                }
                if (std::count(label.buttons.begin(), label.buttons.end(), name) == 0) {
                    continue;
                }
                ++labelled;
                const sim::CardButton* button = ButtonOfName(layout, name);
                // Ends the test here, because the lines below dereference the pointer.
                ASSERT_NE(button, nullptr) << name;
                EXPECT_TRUE(Contains(Grown(button->box, 2), label.anchor))
                    << "the label of " << name << " points at " << label.anchor.x << "," << label.anchor.y;
                EXPECT_TRUE(button->used) << name;
            }
            EXPECT_EQ(labelled, 1) << "control " << index << " (" << name << ") on the card";
        }
    }
    // One label per button, each naming its control indices in its first line.
    for (const CardLabel& label : layout.labels) {
        ASSERT_FALSE(label.lines.empty());
        for (int32_t index : label.controls) {
            EXPECT_NE(label.lines[0].text.find(std::to_string(index)), std::string::npos)
                << label.lines[0].text;
        }
        // The first line is the heading, so a second one is needed to say what the button does.
        EXPECT_GE(label.lines.size(), 2u) << label.lines[0].text;
    }
}

TEST(ControlsCard, ShowsEachUseOfAButtonWithItsKind) {
    const CardLayout& layout = Layout();
    // Looks through the labels that list the button for a use of the given kind whose text
    // contains the given words. An unknown button also gives false, so each EXPECT_FALSE below
    // relies on an EXPECT_TRUE for the same button and kind to show that such uses exist.
    const auto has = [&](const std::string& button, sim::CardLineKind kind, const std::string& text) {
        for (const CardLabel& label : layout.labels) {
            if (std::count(label.buttons.begin(), label.buttons.end(), button) == 0) {
                continue;
            }
            // Each use with its wrapped lines joined again.
            for (std::size_t i = 1; i < label.lines.size(); ++i) {
                if (label.lines[i].kind != kind) {
                    continue;
                }
                // A use starts on a line of its own kind, and the lines of kind Button after it
                // are its continuation. Joining them with a space lets a phrase be found wherever
                // the layout broke it.
                std::string use = label.lines[i].text;
                for (std::size_t j = i + 1;
                     j < label.lines.size() && label.lines[j].kind == sim::CardLineKind::Button; ++j) {
                    use += " " + label.lines[j].text;
                }
                if (use.find(text) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_TRUE(has("X", sim::CardLineKind::Modifier, "hold for the combos"));
    EXPECT_TRUE(has("X", sim::CardLineKind::Modifier, "tap it twice"));
    EXPECT_TRUE(has("D-pad up", sim::CardLineKind::Combo, "open the menu"));
    EXPECT_TRUE(has("D-pad up", sim::CardLineKind::Menu, "previous item"));
    EXPECT_TRUE(has("RB", sim::CardLineKind::Combo, "right indicator on / off (standard layout)"));
    EXPECT_TRUE(has("A", sim::CardLineKind::Combo, "right indicator on / off (alternative layout)"));
    EXPECT_TRUE(has("A", sim::CardLineKind::Menu, "select"));
    EXPECT_TRUE(has("RB", sim::CardLineKind::Menu, "select"));
    EXPECT_TRUE(has("Y", sim::CardLineKind::Driving, "get out"));
    // 20 frames / 60 per second = 0.333, shown as 0.33.
    EXPECT_TRUE(has("Y", sim::CardLineKind::Driving, "long: 20 frames or more, 0.33 s at 60 fps"));
    // X is held for the combos, opening the menu among them, not to work the menu.
    EXPECT_FALSE(has("X", sim::CardLineKind::Modifier, "and the menu"));
    EXPECT_TRUE(has("X", sim::CardLineKind::Modifier,
                    "tap it twice, within 14 frames: the game has it until 54 frames after you let go"));
    EXPECT_TRUE(has("right stick up", sim::CardLineKind::Combo, "up: open the hood"));
    EXPECT_TRUE(has("R3 (right stick click)", sim::CardLineKind::Combo, "click: shut all doors"));
    EXPECT_TRUE(has("left stick (left)", sim::CardLineKind::Driving, "steer left"));
    EXPECT_FALSE(has("D-pad up", sim::CardLineKind::Combo, "up: open the menu"))
        << "a D-pad arm has no direction";
}

TEST(ControlsCard, LabelsStayApartAndOnTheCard) {
    const CardLayout& layout = Layout();
    const CardRect card = {0, 0, sim::kCardWidth, sim::kCardHeight};
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        const CardLabel& label = layout.labels[i];
        EXPECT_TRUE(label.box.Inside(card)) << label.lines[0].text;
        EXPECT_FALSE(label.box.Overlaps(layout.legend)) << label.lines[0].text;
        // Starting at i + 1 tests each pair once and never a label against itself.
        for (std::size_t j = i + 1; j < layout.labels.size(); ++j) {
            EXPECT_FALSE(label.box.Overlaps(layout.labels[j].box))
                << label.lines[0].text << " and " << layout.labels[j].lines[0].text;
        }
        for (const sim::CardButton& button : layout.buttons) {
            // Labels must also keep clear of a 4 pixel margin around each button.
            EXPECT_FALSE(label.box.Overlaps(Grown(button.box, 4)))
                << label.lines[0].text << " over " << button.name;
        }
    }
    EXPECT_TRUE(layout.legend.Inside(card));
}

TEST(ControlsCard, EveryTextFitsItsBox) {
    for (const CardLabel& label : Layout().labels) {
        // A margin of 12 above and below, 30 for the heading, then one line height for each
        // further line: three lines need 54 plus two line heights. The label must have a line,
        // since size() - 1 is unsigned and would wrap round at zero.
        const double height =
            2 * 12 + 30 + sim::kCardLineHeight * static_cast<double>(label.lines.size() - 1);
        EXPECT_LE(height, label.box.h + 0.5) << label.lines[0].text;
        for (std::size_t i = 0; i < label.lines.size(); ++i) {
            // The heading has the full width between the side margins, while the lines under it
            // lose another 78. In a box 400 wide that leaves 376 and 298.
            const double room = i == 0 ? label.box.w - 2 * 12 : label.box.w - 2 * 12 - 78;
            EXPECT_LE(sim::CardTextWidth(label.lines[i].text, i == 0), room) << label.lines[i].text;
        }
    }
}

TEST(ControlsCard, LeadersReachTheirButtonsWithoutCrossing) {
    const CardLayout& layout = Layout();
    for (std::size_t i = 0; i < layout.labels.size(); ++i) {
        // Inside the box grown by half a pixel but outside the box shrunk by as much: for a left
        // edge at x = 100, a start from 99.5 up to just under 100.5 passes.
        const CardLabel& label = layout.labels[i];
        // The leader starts on the box's edge.
        EXPECT_TRUE(Contains(Grown(label.box, 0.5), label.from) &&
                    !Contains(Grown(label.box, -0.5), label.from))
            << label.lines[0].text;
        for (std::size_t j = i + 1; j < layout.labels.size(); ++j) {
            EXPECT_FALSE(
                SegmentsCross(label.from, label.anchor, layout.labels[j].from, layout.labels[j].anchor))
                << label.lines[0].text << " and " << layout.labels[j].lines[0].text;
        }
        for (const CardLabel& other : layout.labels) {
            // Its own box is skipped, because the leader starts on that box's edge and would be
            // found to enter it.
            if (&other != &label) {
                EXPECT_FALSE(SegmentEnters(label.from, label.anchor, Grown(other.box, 2)))
                    << "the leader of " << label.lines[0].text << " runs over " << other.lines[0].text;
            }
        }
        // The leader is judged by the first button its label lists, so the list must not be empty.
        // If no drawn button matches, this is null and no button is exempt below.
        const sim::CardButton* own = ButtonOfName(layout, label.buttons.front());
        for (const sim::CardButton& button : layout.buttons) {
            if (&button != own) {
                EXPECT_FALSE(SegmentEnters(label.from, label.anchor, Grown(button.box, 3)))
                    << "the leader of " << label.lines[0].text << " runs over " << button.name;
            }
        }
    }
}

TEST(ControlsCard, IsAFullHdPicture) {
    const sim::render::Image card = sim::RenderControlsCard(Layout());
    // The pixels are read only once the picture is known to have been made.
    ASSERT_TRUE(card.ok());
    EXPECT_EQ(card.width(), 1920);
    EXPECT_EQ(card.height(), 1080);
    // Each leader ends in a light ring on its button; the background is dark.
    for (const CardLabel& label : Layout().labels) {
        // The casts drop the fraction, so an anchor at 812.7 reads column 812.
        const sim::render::Pixel at =
            card.At(static_cast<int>(label.anchor.x), static_cast<int>(label.anchor.y));
        // A sum above 600 means the three channels average more than 200; the corner's limit of 90
        // below is an average under 30.
        EXPECT_GT(at.r + at.g + at.b, 600) << label.lines[0].text;
    }
    const sim::render::Pixel corner = card.At(5, 1075);
    EXPECT_LT(corner.r + corner.g + corner.b, 90);
}

} // namespace
