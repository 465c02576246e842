// A frame's draw list as paint primitives: what a painter puts on a screen of W x H
// pixels, in order, with every layout rule already applied (sprites placed by their
// centre and sized in screen fractions, the text scale turned into an em square,
// the shadow's offset). The cairo pictures and the playground's canvas
// both paint these, so the rules live here once; a painter only measures its font
// to break lines, by the rule written at PaintText.
#pragma once

#include "sim/world/world.h"

#include <string>
#include <variant>
#include <vector>

namespace sim::render {

// A text of scale (sx, sy) on a screen H pixels high has an em square
// sx * kEmPerScale * H pixels wide and sy * kEmPerScale * H pixels high.
inline constexpr double kEmPerScale = 0.05;

struct PaintColour {
    double r = 1.0; // 0 to 1
    double g = 1.0;
    double b = 1.0;
    double a = 1.0;

    bool operator==(const PaintColour&) const = default;
};

// The game view behind everything: the whole screen.
struct PaintBackdrop {
    double width = 0.0;
    double height = 0.0;

    bool operator==(const PaintBackdrop&) const = default;
};

// A texture stretched over a box centred on (centreX, centreY), turned clockwise by
// `turn` radians, then mirrored across its centre where width or height is
// negative; its colours multiplied by the tint, faded by the tint's alpha.
struct PaintImage {
    PooledString dictionary;
    PooledString texture;
    double centreX = 0.0;
    double centreY = 0.0;
    double width = 0.0;
    double height = 0.0;
    double turn = 0.0;
    PaintColour tint;

    bool operator==(const PaintImage&) const = default;
};

// A text. Lines break at blanks so that no line is wider than `room` pixels (0:
// no limit; a word longer than the room stands alone); each line's left end, or
// with `centre` its centre, is at x; the first line's top is at y, its baseline
// the font's ascent lower, and each next line one font height lower. Drawn as one
// layer faded by fill.a: the shadow (the lines again, shadowOffset down and right,
// in shadowColour), then the fill.
struct PaintText {
    PooledString text;
    double x = 0.0;
    double y = 0.0;
    double emWidth = 0.0;
    double emHeight = 0.0;
    bool centre = false;
    double room = 0.0;
    PaintColour fill;
    bool shadow = false;
    double shadowOffset = 0.0;
    PaintColour shadowColour;

    bool operator==(const PaintText&) const = default;
};

using PaintItem = std::variant<PaintBackdrop, PaintImage, PaintText>;
using PaintList = std::vector<PaintItem>;

// One sprite or text; false where the game shows nothing (a sprite from an unloaded
// dictionary, of no size or at no finite place; a clear or empty text).
bool ToPaintImage(const DrawnSprite& sprite, double screenWidth, double screenHeight, PaintImage* out);
bool ToPaintText(const DrawnText& text, double screenWidth, double screenHeight, PaintText* out);
// The text laid out whether it shows or not.
PaintText LayOutText(const DrawnText& text, double screenWidth, double screenHeight);

// The backdrop, then every draw of the frame that shows, in the order drawn.
PaintList ToPaintList(const DrawList& draws, double screenWidth, double screenHeight);

} // namespace sim::render
