// The controls card laid out from the controls table and the plug-in's controls: a
// label box per button in two columns and a few fixed places, their lines, leaders
// and the legend (drawn in controls_card_drawing.cpp).
#include "sim/handout/controls_card.h"

#include "sim/gamepad/control_table.h"
#include "sim/handout/card_pad.h"
#include "sim/handout/guide_controls.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {

using namespace card;

enum class Column : uint8_t { Left, Right, Fixed };

// Where a label goes: a column (stacked top to bottom near the height it wants)
// or a fixed box; its leader runs from the box to the anchor on the button.
struct LabelPlace {
    const char* button;
    Column column;
    double wantY; // the height the box's middle should be at (columns) or its top (fixed)
    double fixedX, fixedW;
    CardPoint anchor;
};

const LabelPlace kLabelPlaces[] = {
    {"LB", Column::Left, 330, 0, 0, {650, 353}},
    {"Left stick", Column::Left, 450, 0, 0, {708, 470}},
    {"D-pad up", Column::Left, 575, 0, 0, {843, 572}},
    {"D-pad left", Column::Left, 705, 0, 0, {803, 610}},
    {"D-pad down", Column::Left, 850, 0, 0, {845, 660}},
    {"Back", Column::Fixed, 120, 585, 300, {895, 460}},
    {"X", Column::Fixed, 120, 900, 440, {1096, 456}},
    {"D-pad right", Column::Fixed, 872, 660, 420, {905, 627}},
    {"RB", Column::Right, 330, 0, 0, {1270, 353}},
    {"Y", Column::Right, 435, 0, 0, {1182, 422}},
    {"B", Column::Right, 545, 0, 0, {1230, 470}},
    {"A", Column::Right, 655, 0, 0, {1178, 530}},
    {"Right stick", Column::Right, 810, 0, 0, {1110, 625}},
};

constexpr double kLeftX = 40;
constexpr double kRightX = 1350;
constexpr double kColumnWidth = 530;

// "up" for "right stick up", "click" for the stick's click, "" for a plain button.
std::string Direction(const std::string& name) {
    if (name.find("stick") == std::string::npos) {
        return "";
    }
    for (const char* direction : {"up", "down", "left", "right"}) {
        const std::string suffix = std::string(" ") + direction;
        if (name.size() > suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
            return direction;
        }
        if (name.find(std::string("(") + direction + ")") != std::string::npos) {
            return direction;
        }
    }
    return name.find("click") != std::string::npos ? "click" : "";
}

std::string Seconds(int frames, int fps) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frames) / fps);
    return text;
}

cairo_t* Scratch() {
    static cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    static cairo_t* cr = cairo_create(surface);
    return cr;
}

std::vector<std::string> WrapTo(const std::string& text, double width) {
    cairo_t* cr = Scratch();
    SetFont(cr, false, kCardFontSize);
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && Width(cr, longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The text of one use of a control on a button.
std::string UseText(const PluginControl& control, const std::string& direction, int layout) {
    // A stick's direction says which way; the steering's own text says it already.
    std::string text = direction.empty() || control.use == ControlUse::Driving ? "" : direction + ": ";
    text += control.what;
    if (control.use == ControlUse::Combo && control.whileHeld) {
        text += ", while held";
    }
    if (layout == 1) {
        text += " (standard layout)";
    } else if (layout == 2) {
        text += " (alternative layout)";
    }
    return text;
}

CardLineKind KindOf(ControlUse use) {
    switch (use) {
    case ControlUse::Modifier:
        return CardLineKind::Modifier;
    case ControlUse::Combo:
        return CardLineKind::Combo;
    case ControlUse::Menu:
        return CardLineKind::Menu;
    case ControlUse::Driving:
        return CardLineKind::Driving;
    }
    return CardLineKind::Driving;
}

// Up, down, left, right, then the click; plain buttons keep the plug-in's order.
int DirectionRank(const std::string& direction) {
    const char* order[] = {"", "up", "down", "left", "right", "click"};
    for (int i = 0; i < 6; ++i) {
        if (direction == order[i]) {
            return i;
        }
    }
    return 0;
}

struct LabelUse {
    int rank;
    CardLineKind kind;
    std::string text;
};

void AddLine(CardLabel& label, CardLineKind kind, const std::string& text, double width) {
    const std::vector<std::string> wrapped = WrapTo(text, width);
    for (std::size_t i = 0; i < wrapped.size(); ++i) {
        label.lines.push_back({i == 0 ? kind : CardLineKind::Button, wrapped[i]});
    }
}

std::string Indices(const std::vector<int32_t>& controls) {
    std::string text;
    for (int32_t control : controls) {
        text += (text.empty() ? "" : " / ") + std::to_string(control);
    }
    return text;
}

} // namespace

double CardTextWidth(const std::string& text, bool bold) {
    cairo_t* cr = Scratch();
    SetFont(cr, bold, bold ? kCardFontSize + 2 : kCardFontSize);
    return Width(cr, text);
}

namespace {

// The card's title and the line under it, which names the modifier.
void WriteHeading(CardLayout& layout, const std::vector<PluginControl>& controls,
                  const std::string& version) {
    const PluginControl* modifier = nullptr;
    for (const PluginControl& control : controls) {
        if (control.use == ControlUse::Modifier) {
            modifier = &control;
        }
    }
    const std::string x = modifier != nullptr ? ButtonOf(modifier->control) : "the modifier";
    layout.title =
        "Velmarin" + (version.empty() ? std::string() : " " + version) + ": the controls while you drive";
    layout.subtitle =
        "The buttons of the game's standard gamepad layout; the game's control index beside each. "
        "Hold " +
        x + " for the combos, then press a second button.";
}

// What each control on `button` does, in the order the label shows them; the
// label gathers the controls' indices and the names of the buttons they are on.
std::vector<LabelUse> UsesOn(const ButtonShape* button, const std::vector<PluginControl>& controls,
                             const PluginTimings* timings, CardLabel& label) {
    std::vector<LabelUse> uses;
    for (const PluginControl& control : controls) {
        const bool twoLayouts = control.altControl != control.control;
        const int32_t indices[3] = {control.control, twoLayouts ? control.altControl : -1,
                                    control.alsoControl};
        for (int which = 0; which < 3; ++which) {
            if (indices[which] < 0) {
                continue;
            }
            const std::string name = ButtonOf(indices[which]);
            if (ShapeCovering(name) != button) {
                continue;
            }
            if (std::find(label.controls.begin(), label.controls.end(), indices[which]) ==
                label.controls.end()) {
                label.controls.push_back(indices[which]);
            }
            if (std::find(label.buttons.begin(), label.buttons.end(), name) == label.buttons.end()) {
                label.buttons.push_back(name);
            }
            const int shownLayout = twoLayouts ? (which == 1 ? 2 : 1) : 0;
            const std::string direction = Direction(name);
            uses.push_back(
                {DirectionRank(direction), KindOf(control.use), UseText(control, direction, shownLayout)});
            if (control.use == ControlUse::Modifier) {
                uses.push_back({0, CardLineKind::Modifier,
                                timings == nullptr
                                    ? std::string("tap it twice: the game has it for a while")
                                    : "tap it twice, within " + std::to_string(timings->doubleTapFrames) +
                                          " frames: the game has it until " +
                                          std::to_string(timings->rearmFrames) + " frames after you let go"});
            }
            if (control.use == ControlUse::Driving && !control.whileHeld && timings != nullptr) {
                uses.push_back({0, CardLineKind::Driving,
                                "long: " + std::to_string(timings->exitLongFrames) + " frames or more, " +
                                    Seconds(timings->exitLongFrames, 60) + " at 60 fps"});
            }
        }
    }
    std::stable_sort(uses.begin(), uses.end(),
                     [](const LabelUse& a, const LabelUse& b) { return a.rank < b.rank; });
    return uses;
}

// The label's box: where its place fixes it, or in its column, centred on the
// height it wants but below the boxes already in that column.
CardRect PlaceBox(const LabelPlace& place, double boxWidth, double height, double columnBottom[2]) {
    if (place.column == Column::Fixed) {
        return {place.fixedX, place.wantY, boxWidth, height};
    }
    const int side = place.column == Column::Left ? 0 : 1;
    const double top = std::max(place.wantY - height / 2, columnBottom[side] + kBoxGap);
    columnBottom[side] = top + height;
    return {side == 0 ? kLeftX : kRightX, top, boxWidth, height};
}

// The leader leaves the box on the side that faces the pad, level with the
// anchor where it can, else from the nearest point of that side.
CardPoint LeaderStart(const LabelPlace& place, const CardRect& box) {
    if (place.column == Column::Left) {
        return {box.x + box.w, std::clamp(place.anchor.y, box.y + 16, box.y + box.h - 16)};
    }
    if (place.column == Column::Right) {
        return {box.x, std::clamp(place.anchor.y, box.y + 16, box.y + box.h - 16)};
    }
    if (place.anchor.y > box.y + box.h) {
        return {std::clamp(place.anchor.x, box.x + 16, box.x + box.w - 16), box.y + box.h};
    }
    return {std::clamp(place.anchor.x, box.x + 16, box.x + box.w - 16), box.y};
}

} // namespace

CardLayout LayOutControlsCard(const std::vector<PluginControl>& controls, const std::string& version,
                              const PluginTimings* timings) {
    CardLayout layout;
    WriteHeading(layout, controls, version);
    for (const ButtonShape& drawn : Buttons()) {
        layout.buttons.push_back({drawn.names.front(), drawn.box, false});
    }

    double columnBottom[2] = {0, 0};
    for (const LabelPlace& place : kLabelPlaces) {
        const ButtonShape* button = ShapeNamed(place.button);
        CardLabel label;
        const std::vector<LabelUse> uses = UsesOn(button, controls, timings, label);
        if (label.controls.empty()) {
            continue;
        }
        const double boxWidth = place.column == Column::Fixed ? place.fixedW : kColumnWidth;
        const double textWidth = boxWidth - 2 * kPadding - kTagWidth;
        std::sort(label.controls.begin(), label.controls.end());
        label.lines.push_back(
            {CardLineKind::Button, std::string(place.button) + "   " + Indices(label.controls)});
        for (const LabelUse& use : uses) {
            AddLine(label, use.kind, use.text, textWidth);
        }
        const double height =
            2 * kPadding + kTitleLine + kCardLineHeight * static_cast<double>(label.lines.size() - 1);
        label.box = PlaceBox(place, boxWidth, height, columnBottom);
        label.from = LeaderStart(place, label.box);
        label.anchor = place.anchor;
        for (CardButton& drawn : layout.buttons) {
            if (ShapeCovering(drawn.name) == button) {
                drawn.used = true;
            }
        }
        layout.labels.push_back(label);
    }
    // The legend stands in the top right corner, above the right column.
    layout.legend = {kRightX, 112, kColumnWidth, 4 * 26};
    return layout;
}

} // namespace sim
