// Texts of the draw list, drawn with DejaVu Sans from their paint primitives
// (render/paint.h holds the layout: em square, anchor, wrap room, shadow).
#pragma once

#include "sim/render/paint.h"
#include "sim/world/world.h"

#include <cairo.h>

#include <string>
#include <vector>

namespace sim::render {

// The lines the text breaks into: at blanks, so that no line is wider than its
// room; a word longer than the room stands alone on its line.
std::vector<std::string> WrapText(cairo_t* cr, const PaintText& text);
std::vector<std::string> WrapText(cairo_t* cr, const DrawnText& text, double screenWidth,
                                  double screenHeight);

void PaintTextWithCairo(cairo_t* cr, const PaintText& text);
// Draws the text of a frame `screenWidth` x `screenHeight` pixels.
void DrawText(cairo_t* cr, const DrawnText& text, double screenWidth, double screenHeight);

} // namespace sim::render
