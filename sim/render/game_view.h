// What the game would show behind the menu: a plain dusk sky over a road, dark
// and quiet so that the menu's translucent bands and fades can be seen on it.
#pragma once

#include <cairo.h>

namespace sim::render {

// Fills the frame (width x height pixels, in the context's user space).
void DrawGameView(cairo_t* cr, double width, double height);

} // namespace sim::render
