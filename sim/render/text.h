// Texts of the draw list, drawn with DejaVu Sans.
//
// The game's text scale is a pair (horizontal, vertical). A picture draws a text
// of scale (sx, sy) on a screen H pixels high with a font whose em square is
// sx * kEmPerScale * H pixels wide and sy * kEmPerScale * H pixels high: the
// size follows the screen height alone, so a text covers the same share of the
// screen at any resolution and the horizontal scale narrows or widens the glyphs.
// The text's y is the top of its first line (the font's ascent above the
// baseline); its x the left end of each line, or the centre with centring on.
#pragma once

#include "sim/world/world.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace sim::render {

inline constexpr double kEmPerScale = 0.05;

// The lines the text breaks into: at blanks, so that no line runs past the wrap
// end (left-anchored) or is wider than the wrap width (centred); a word longer
// than the room stands alone on its line.
std::vector<std::string> WrapText(cairo_t* cr, const DrawnText& text, double screenWidth,
                                  double screenHeight);

// Draws the text of a frame `screenWidth` x `screenHeight` pixels.
void DrawText(cairo_t* cr, const DrawnText& text, double screenWidth, double screenHeight);

} // namespace sim::render
