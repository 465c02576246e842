// The controls card's pad: where each button sits, its shape and colour.
#include "sim/handout/card_pad.h"

#include <algorithm>

namespace sim::card {

const std::vector<ButtonShape>& Buttons() {
    // Built on the first call and kept until the program ends, so the pointers the two lookups
    // return stay valid and can be compared by address to tell whether two names share a button.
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

// Matches the short drawn name, not the controls table's: "Back" is found here, while "Back
// (View)" is found by ShapeCovering.
const ButtonShape* ShapeNamed(const std::string& shown) {
    for (const ButtonShape& shape : Buttons()) {
        if (shown == shape.shown) {
            return &shape;
        }
    }
    return nullptr;
}

// Several names can lead to one shape: "right stick up" and "R3 (right stick click)" both give the
// right stick. The match is exact, so a part of a name finds nothing.
const ButtonShape* ShapeCovering(const std::string& name) {
    for (const ButtonShape& shape : Buttons()) {
        // Comparing with a std::string compares the characters, not the pointers in the list.
        if (std::find(shape.names.begin(), shape.names.end(), name) != shape.names.end()) {
            return &shape;
        }
    }
    return nullptr;
}

// The font stays set on the context until the next call, and Width measures with it, so call this
// before measuring or drawing.
void SetFont(cairo_t* cr, bool bold, double size) {
    cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
}

double Width(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance, unlike the ink width, counts spaces at the ends, so it suits wrapping and
    // centring.
    return extents.x_advance;
}

} // namespace sim::card
