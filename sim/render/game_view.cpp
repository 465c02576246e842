/*
 * Paints a still landscape as the backdrop of a frame: sky, hills, then ground and road, each
 * layer over the one before. Positions and widths are fractions of the given size, so the view
 * looks alike in a thumbnail and at full size. The layers share only the horizon height, where
 * sky, hills and ground meet.
 */
#include "sim/render/game_view.h"

#include <cmath>
#include <initializer_list>

namespace sim::render {

namespace {

constexpr double kHorizon = 0.56; // of the height

void Sky(cairo_t* cr, double w, double h) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h * kHorizon);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.10, 0.13, 0.20);
    cairo_pattern_add_color_stop_rgb(sky, 0.7, 0.27, 0.31, 0.40);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, 0.47, 0.44, 0.45);
    cairo_rectangle(cr, 0, 0, w, h * kHorizon);
    cairo_set_source(cr, sky);
    cairo_fill(cr);
    // The context holds its own reference to its source, so the pattern can be released here.
    cairo_pattern_destroy(sky);
}

// Low hills along the horizon, one smooth ridge.
void Hills(cairo_t* cr, double w, double h) {
    const double base = h * kHorizon;
    cairo_move_to(cr, 0, base);
    const int steps = 48;
    for (int i = 0; i <= steps; ++i) {
        const double t = static_cast<double>(i) / steps;
        // The two waves add at most 0.032 either way, so the rise stays between 0.003 and 0.067 of
        // the height and the ridge never dips below the horizon.
        const double rise = 0.035 + 0.020 * std::sin(t * 7.0 + 0.6) + 0.012 * std::sin(t * 19.0);
        cairo_line_to(cr, t * w, base - rise * h);
    }
    cairo_line_to(cr, w, base);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.13, 0.15, 0.19);
    cairo_fill(cr);
}

void Ground(cairo_t* cr, double w, double h) {
    const double top = h * kHorizon;
    cairo_pattern_t* verge = cairo_pattern_create_linear(0, top, 0, h);
    cairo_pattern_add_color_stop_rgb(verge, 0.0, 0.16, 0.17, 0.15);
    cairo_pattern_add_color_stop_rgb(verge, 1.0, 0.09, 0.11, 0.08);
    cairo_rectangle(cr, 0, top, w, h - top);
    cairo_set_source(cr, verge);
    cairo_fill(cr);
    cairo_pattern_destroy(verge);

    // The road narrows toward a vanishing point on the horizon.
    const double vx = w * 0.5;
    // SIDE is -1 or 1 and T runs from 0 at the horizon to 1 at the bottom. The half width grows
    // from 0.02 to 0.64 of the width, so the road runs off both lower corners.
    const auto edge = [&](double side, double t) { return vx + side * (0.02 + 0.62 * t) * w; };
    cairo_move_to(cr, edge(-1, 0), top);
    cairo_line_to(cr, edge(1, 0), top);
    cairo_line_to(cr, edge(1, 1), h);
    cairo_line_to(cr, edge(-1, 1), h);
    cairo_close_path(cr);
    cairo_pattern_t* asphalt = cairo_pattern_create_linear(0, top, 0, h);
    cairo_pattern_add_color_stop_rgb(asphalt, 0.0, 0.24, 0.24, 0.26);
    cairo_pattern_add_color_stop_rgb(asphalt, 1.0, 0.15, 0.15, 0.17);
    cairo_set_source(cr, asphalt);
    cairo_fill(cr);
    cairo_pattern_destroy(asphalt);

    // Edge lines and the dashed centre line, thicker as they come closer.
    cairo_set_source_rgba(cr, 0.80, 0.78, 0.70, 0.55);
    // 0.93 puts the lines just inside the road. The 0.02 and 0.64 below repeat the half widths
    // from edge and must change with them.
    for (double side : {-0.93, 0.93}) {
        cairo_move_to(cr, vx + side * 0.02 * w, top);
        cairo_line_to(cr, vx + side * 0.64 * w, h);
        cairo_set_line_width(cr, 0.004 * w);
        cairo_stroke(cr);
    }
    for (int dash = 0; dash < 12; ++dash) {
        // Perspective: equal steps along the road shrink toward the horizon.
        const double near = 1.0 / (1.0 + dash * 0.55);
        const double far = 1.0 / (1.0 + (dash + 0.5) * 0.55);
        const double y0 = top + (h - top) * near;
        const double y1 = top + (h - top) * far;
        const double half = 0.004 * w * near;
        cairo_move_to(cr, vx - half, y0);
        cairo_line_to(cr, vx + half, y0);
        // Scaling by far / near makes the upper end 0.004 * w * far, so each dash tapers with
        // distance.
        cairo_line_to(cr, vx + half * far / near, y1);
        cairo_line_to(cr, vx - half * far / near, y1);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
}

} // namespace

void DrawGameView(cairo_t* cr, double width, double height) {
    cairo_save(cr);
    // The road is wider than the view at the bottom, and the clip cuts it off at the sides.
    cairo_rectangle(cr, 0, 0, width, height);
    cairo_clip(cr);
    Sky(cr, width, height);
    Hills(cr, width, height);
    Ground(cr, width, height);
    cairo_restore(cr);
}

} // namespace sim::render
