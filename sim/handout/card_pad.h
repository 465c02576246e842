// The controls card's pad and type, shared by its layout (controls_card.cpp) and
// its drawing (controls_card_drawing.cpp): the buttons as drawn, the label boxes'
// measures and the font.
#pragma once

#include "sim/handout/controls_card.h"

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace sim::card {

constexpr double kPadding = 12;   // inside a label box
constexpr double kTagWidth = 78;  // the coloured tag in front of a line
constexpr double kBoxGap = 14;    // between two boxes of a column
constexpr double kTitleLine = 30; // a label's first line
inline constexpr const char* kFont = "DejaVu Sans";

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

// Every button of the pad, in drawing order.
const std::vector<ButtonShape>& Buttons();

// The button drawn as `shown`, or the one standing for the controls table's `name`; none: nullptr.
const ButtonShape* ShapeNamed(const std::string& shown);
const ButtonShape* ShapeCovering(const std::string& name);

// The card's font in bold or not at a size, and the width of a text in the font set.
void SetFont(cairo_t* cr, bool bold, double size);
double Width(cairo_t* cr, const std::string& text);

} // namespace sim::card
