// A picture of one frame: the game view with the frame's draw list over it.
#pragma once

#include "sim/render/image.h"
#include "sim/render/paint.h"
#include "sim/render/textures.h"
#include "sim/world/world.h"

#include <cairo.h>

namespace sim::render {

// Draws a sprite: centred on its x and y, sized in screen fractions, turned by
// its heading (degrees, clockwise on the screen), tinted by its colour and alpha.
// A negative width or height mirrors it on the screen, after the turn, so that a
// pair of turned marks with opposite widths face each other. A sprite from a
// dictionary that is not loaded is not drawn, as in the game.
void DrawSprite(cairo_t* cr, const DrawnSprite& sprite, double screenWidth, double screenHeight,
                Textures& textures);

// Paints primitives into the context's user space (pixels).
void PaintImageWithCairo(cairo_t* cr, const PaintImage& image, Textures& textures);
void PaintWithCairo(cairo_t* cr, const PaintList& list, Textures& textures);

// Draws the frame into the square of user space from (0, 0) to the screen size.
void DrawFrame(cairo_t* cr, const DrawList& draws, double screenWidth, double screenHeight,
               Textures& textures);

// The frame as a picture of the screen's size in pixels.
Image RenderFrame(const DrawList& draws, int screenWidth, int screenHeight, Textures& textures);

} // namespace sim::render
