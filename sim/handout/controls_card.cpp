#include "sim/handout/controls_card.h"

#include "sim/gamepad/control_table.h"
#include "sim/handout/guide_controls.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {

constexpr double kPadding = 12;   // inside a label box
constexpr double kTagWidth = 78;  // the coloured tag in front of a line
constexpr double kBoxGap = 14;    // between two boxes of a column
constexpr double kTitleLine = 30; // a label's first line
constexpr const char* kFont = "DejaVu Sans";

enum class Shape : uint8_t { Circle, Rounded, Stick };

// A button of the pad as drawn: the names of the controls table it stands for
// (a stick stands for its directions and its click).
struct ButtonShape {
    const char* shown;
    std::vector<const char*> names;
    CardRect box;
    Shape shape;
    double r, g, b; // its colour when the plug-in uses it
};

const std::vector<ButtonShape>& Buttons() {
    static const std::vector<ButtonShape> buttons = {
        {"LT", {"LT"}, {670, 300, 110, 30}, Shape::Rounded, 0.5, 0.5, 0.5},
        {"RT", {"RT"}, {1140, 300, 110, 30}, Shape::Rounded, 0.5, 0.5, 0.5},
        {"LB", {"LB"}, {650, 338, 150, 30}, Shape::Rounded, 0.75, 0.78, 0.82},
        {"RB", {"RB"}, {1120, 338, 150, 30}, Shape::Rounded, 0.75, 0.78, 0.82},
        {"Left stick",
         {"left stick (left)", "left stick (right)", "L3"},
         {708, 418, 104, 104},
         Shape::Stick,
         0.62,
         0.65,
         0.70},
        {"Right stick",
         {"right stick up", "right stick down", "right stick left", "right stick right",
          "R3 (right stick click)"},
         {1008, 558, 104, 104},
         Shape::Stick,
         0.62,
         0.65,
         0.70},
        {"D-pad up", {"D-pad up"}, {843, 553, 34, 38}, Shape::Rounded, 0.70, 0.72, 0.76},
        {"D-pad down", {"D-pad down"}, {843, 629, 34, 38}, Shape::Rounded, 0.70, 0.72, 0.76},
        {"D-pad left", {"D-pad left"}, {803, 593, 38, 34}, Shape::Rounded, 0.70, 0.72, 0.76},
        {"D-pad right", {"D-pad right"}, {879, 593, 38, 34}, Shape::Rounded, 0.70, 0.72, 0.76},
        {"Back", {"Back (View)"}, {878, 460, 34, 20}, Shape::Rounded, 0.70, 0.72, 0.76},
        {"Start", {"Start (Menu)"}, {1008, 460, 34, 20}, Shape::Rounded, 0.70, 0.72, 0.76},
        {"Y", {"Y"}, {1138, 400, 44, 44}, Shape::Circle, 0.93, 0.78, 0.25},
        {"A", {"A"}, {1138, 496, 44, 44}, Shape::Circle, 0.45, 0.78, 0.35},
        {"X", {"X"}, {1090, 448, 44, 44}, Shape::Circle, 0.35, 0.58, 0.95},
        {"B", {"B"}, {1186, 448, 44, 44}, Shape::Circle, 0.90, 0.35, 0.32},
    };
    return buttons;
}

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

const ButtonShape* ShapeNamed(const std::string& shown) {
    for (const ButtonShape& shape : Buttons()) {
        if (shown == shape.shown) {
            return &shape;
        }
    }
    return nullptr;
}

const ButtonShape* ShapeCovering(const std::string& name) {
    for (const ButtonShape& shape : Buttons()) {
        if (std::find(shape.names.begin(), shape.names.end(), name) != shape.names.end()) {
            return &shape;
        }
    }
    return nullptr;
}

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

void SetFont(cairo_t* cr, bool bold, double size) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double Width(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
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

CardLayout LayOutControlsCard(const std::vector<PluginControl>& controls, const std::string& version,
                              const PluginTimings* timings) {
    CardLayout layout;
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

    for (const ButtonShape& drawn : Buttons()) {
        layout.buttons.push_back({drawn.names.front(), drawn.box, false});
    }

    double columnBottom[2] = {0, 0};
    for (const LabelPlace& place : kLabelPlaces) {
        const ButtonShape* button = ShapeNamed(place.button);
        CardLabel label;
        const double boxWidth = place.column == Column::Fixed ? place.fixedW : kColumnWidth;
        const double textWidth = boxWidth - 2 * kPadding - kTagWidth;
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
                uses.push_back({DirectionRank(direction), KindOf(control.use),
                                UseText(control, direction, shownLayout)});
                if (control.use == ControlUse::Modifier) {
                    uses.push_back({0, CardLineKind::Modifier,
                                    timings == nullptr
                                        ? std::string("tap it twice: the game has it while you hold it")
                                        : "tap it twice, within " + std::to_string(timings->doubleTapFrames) +
                                              " frames: the game has it while you hold it"});
                }
                if (control.use == ControlUse::Driving && !control.whileHeld && timings != nullptr) {
                    uses.push_back({0, CardLineKind::Driving,
                                    "long: " + std::to_string(timings->exitLongFrames) + " frames or more, " +
                                        Seconds(timings->exitLongFrames, 60) + " at 60 fps"});
                }
            }
        }
        if (label.controls.empty()) {
            continue;
        }
        std::stable_sort(uses.begin(), uses.end(),
                         [](const LabelUse& a, const LabelUse& b) { return a.rank < b.rank; });
        std::sort(label.controls.begin(), label.controls.end());
        label.lines.push_back(
            {CardLineKind::Button, std::string(place.button) + "   " + Indices(label.controls)});
        for (const LabelUse& use : uses) {
            AddLine(label, use.kind, use.text, textWidth);
        }
        const double height =
            2 * kPadding + kTitleLine + kCardLineHeight * static_cast<double>(label.lines.size() - 1);
        if (place.column == Column::Fixed) {
            label.box = {place.fixedX, place.wantY, boxWidth, height};
        } else {
            const int side = place.column == Column::Left ? 0 : 1;
            const double top = std::max(place.wantY - height / 2, columnBottom[side] + kBoxGap);
            label.box = {side == 0 ? kLeftX : kRightX, top, boxWidth, height};
            columnBottom[side] = top + height;
        }
        // The leader leaves the box on the side that faces the pad, level with the
        // anchor where it can, else from the nearest point of that side.
        const CardRect& box = label.box;
        if (place.column == Column::Left) {
            label.from = {box.x + box.w, std::clamp(place.anchor.y, box.y + 16, box.y + box.h - 16)};
        } else if (place.column == Column::Right) {
            label.from = {box.x, std::clamp(place.anchor.y, box.y + 16, box.y + box.h - 16)};
        } else if (place.anchor.y > box.y + box.h) {
            label.from = {std::clamp(place.anchor.x, box.x + 16, box.x + box.w - 16), box.y + box.h};
        } else {
            label.from = {std::clamp(place.anchor.x, box.x + 16, box.x + box.w - 16), box.y};
        }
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

namespace {

void RoundedRect(cairo_t* cr, const CardRect& r, double radius) {
    const double k = std::min(radius, std::min(r.w, r.h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.x + r.w - k, r.y + k, k, -M_PI / 2, 0);
    cairo_arc(cr, r.x + r.w - k, r.y + r.h - k, k, 0, M_PI / 2);
    cairo_arc(cr, r.x + k, r.y + r.h - k, k, M_PI / 2, M_PI);
    cairo_arc(cr, r.x + k, r.y + k, k, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Colour(cairo_t* cr, CardLineKind kind, double alpha = 1.0) {
    switch (kind) {
    case CardLineKind::Modifier:
        cairo_set_source_rgba(cr, 0.40, 0.64, 1.0, alpha);
        break;
    case CardLineKind::Combo:
        cairo_set_source_rgba(cr, 0.98, 0.70, 0.25, alpha);
        break;
    case CardLineKind::Menu:
        cairo_set_source_rgba(cr, 0.35, 0.85, 0.85, alpha);
        break;
    case CardLineKind::Driving:
        cairo_set_source_rgba(cr, 0.55, 0.85, 0.45, alpha);
        break;
    case CardLineKind::Button:
        cairo_set_source_rgba(cr, 0.93, 0.94, 0.96, alpha);
        break;
    }
}

const char* TagOf(CardLineKind kind, const std::string& modifier) {
    static std::string combo;
    switch (kind) {
    case CardLineKind::Modifier:
        return "MOD";
    case CardLineKind::Combo:
        combo = "hold " + modifier;
        return combo.c_str();
    case CardLineKind::Menu:
        return "MENU";
    case CardLineKind::Driving:
        return "DRIVE";
    case CardLineKind::Button:
        return "";
    }
    return "";
}

void Text(cairo_t* cr, const std::string& text, double x, double baseline, bool bold, double size) {
    SetFont(cr, bold, size);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

void Tag(cairo_t* cr, CardLineKind kind, const std::string& modifier, double x, double baseline) {
    const std::string tag = TagOf(kind, modifier);
    Colour(cr, kind);
    RoundedRect(cr, {x, baseline - 17, kTagWidth - 10, 22}, 6);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.08, 0.09, 0.10);
    SetFont(cr, true, 14);
    cairo_move_to(cr, x + (kTagWidth - 10 - Width(cr, tag)) / 2, baseline - 1);
    cairo_show_text(cr, tag.c_str());
}

void DrawPad(cairo_t* cr, const CardLayout& layout) {
    // The body: a wide rounded bar with two grips below it.
    cairo_set_source_rgb(cr, 0.23, 0.25, 0.29);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 190);
    cairo_move_to(cr, 745, 520);
    cairo_line_to(cr, 700, 720);
    cairo_stroke(cr);
    cairo_move_to(cr, 1175, 520);
    cairo_line_to(cr, 1220, 720);
    cairo_stroke(cr);
    RoundedRect(cr, {630, 360, 660, 330}, 120);
    cairo_fill(cr);

    for (const CardButton& button : layout.buttons) {
        const ButtonShape* look = ShapeCovering(button.name);
        const CardRect& r = button.box;
        const double dim = button.used ? 1.0 : 0.45;
        if (look->shape == Shape::Circle) {
            cairo_arc(cr, r.x + r.w / 2, r.y + r.h / 2, r.w / 2, 0, 2 * M_PI);
        } else if (look->shape == Shape::Stick) {
            cairo_arc(cr, r.x + r.w / 2, r.y + r.h / 2, r.w / 2, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.12, 0.13, 0.15);
            cairo_fill(cr);
            cairo_arc(cr, r.x + r.w / 2, r.y + r.h / 2, r.w / 2 - 12, 0, 2 * M_PI);
        } else {
            RoundedRect(cr, r, 8);
        }
        cairo_set_source_rgb(cr, look->r * dim, look->g * dim, look->b * dim);
        cairo_fill(cr);
        // Its name on it, where there is room.
        std::string shown = look->shown;
        if (look->shape == Shape::Stick) {
            shown = shown == "Left stick" ? "L" : "R";
        } else if (shown.rfind("D-pad", 0) == 0 || shown == "Back" || shown == "Start") {
            shown = "";
        }
        if (!shown.empty()) {
            cairo_set_source_rgb(cr, 0.08, 0.09, 0.10);
            SetFont(cr, true, look->shape == Shape::Rounded ? 17 : 22);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, shown.c_str(), &extents);
            cairo_move_to(cr, r.x + (r.w - extents.x_advance) / 2, r.y + r.h / 2 + extents.height / 2);
            cairo_show_text(cr, shown.c_str());
        }
    }
}

} // namespace

render::Image RenderControlsCard(const CardLayout& layout) {
    render::Image image(kCardWidth, kCardHeight);
    if (!image.ok()) {
        return image;
    }
    cairo_t* cr = cairo_create(image.surface());
    cairo_set_source_rgb(cr, 0.085, 0.09, 0.105);
    cairo_paint(cr);

    cairo_set_source_rgb(cr, 0.96, 0.96, 0.97);
    Text(cr, layout.title, 40, 58, true, 34);
    cairo_set_source_rgb(cr, 0.72, 0.74, 0.78);
    Text(cr, layout.subtitle, 40, 96, false, 20);

    DrawPad(cr, layout);

    std::string modifier = "X";
    for (const CardLabel& label : layout.labels) {
        for (const CardLine& line : label.lines) {
            if (line.kind == CardLineKind::Modifier) {
                modifier = label.buttons.front();
            }
        }
    }

    for (const CardLabel& label : layout.labels) {
        // The leader, under the box and over the pad, ends in a ring on the button.
        cairo_set_source_rgba(cr, 0.95, 0.95, 0.95, 0.85);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, label.from.x, label.from.y);
        cairo_line_to(cr, label.anchor.x, label.anchor.y);
        cairo_stroke(cr);
        cairo_arc(cr, label.anchor.x, label.anchor.y, 5, 0, 2 * M_PI);
        cairo_fill(cr);

        cairo_set_source_rgb(cr, 0.15, 0.16, 0.19);
        RoundedRect(cr, label.box, 10);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.36, 0.38, 0.43);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);

        double baseline = label.box.y + kPadding + 22;
        for (std::size_t i = 0; i < label.lines.size(); ++i) {
            const CardLine& line = label.lines[i];
            if (i == 0) {
                Colour(cr, CardLineKind::Button);
                Text(cr, line.text, label.box.x + kPadding, baseline, true, kCardFontSize + 2);
                baseline += kTitleLine;
                continue;
            }
            if (line.kind != CardLineKind::Button) {
                Tag(cr, line.kind, modifier, label.box.x + kPadding, baseline);
            }
            cairo_set_source_rgb(cr, 0.88, 0.89, 0.91);
            Text(cr, line.text, label.box.x + kPadding + kTagWidth, baseline, false, kCardFontSize);
            baseline += kCardLineHeight;
        }
    }

    // The legend: what each tag means, one tag a row.
    const std::pair<CardLineKind, std::string> keys[] = {
        {CardLineKind::Driving, "on its own, while you drive"},
        {CardLineKind::Modifier, "the modifier"},
        {CardLineKind::Combo, "while you hold " + modifier + " (the menu closed)"},
        {CardLineKind::Menu, "while the menu is open (" + modifier + " held or not)"},
    };
    double baseline = layout.legend.y + 20;
    for (const auto& [kind, text] : keys) {
        Tag(cr, kind, modifier, layout.legend.x, baseline);
        cairo_set_source_rgb(cr, 0.80, 0.81, 0.84);
        Text(cr, text, layout.legend.x + kTagWidth, baseline, false, 18);
        baseline += 26;
    }
    cairo_destroy(cr);
    cairo_surface_flush(image.surface());
    return image;
}

} // namespace sim
