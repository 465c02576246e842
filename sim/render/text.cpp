#include "sim/render/text.h"

#include <algorithm>
#include <cmath>

namespace sim::render {

namespace {

double Channel(int32_t value) { return std::clamp(value, 0, 255) / 255.0; }

// Selects the font at the text's size.
void SetFont(cairo_t* cr, const TextStyle& style, double screenHeight) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, std::max(0.0f, style.scaleX) * kEmPerScale * screenHeight,
                            std::max(0.0f, style.scaleY) * kEmPerScale * screenHeight);
    cairo_set_font_matrix(cr, &size);
}

double Advance(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

// The room a line has, in pixels; 0 or less for no limit.
double Room(const DrawnText& text, double screenWidth) {
    const double start = text.style.wrapStart;
    const double end = text.style.wrapEnd;
    if (!(end > start)) {
        return 0.0;
    }
    return text.style.centre != 0 ? (end - start) * screenWidth : (end - text.x) * screenWidth;
}

// Draws the text's lines as a path at the pen offset (dx, dy).
void LinesPath(cairo_t* cr, const std::vector<std::string>& lines, const DrawnText& text, double screenWidth,
               double screenHeight, double dx, double dy) {
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double baseline = text.y * screenHeight + font.ascent;
    for (const std::string& line : lines) {
        double x = text.x * screenWidth;
        if (text.style.centre != 0) {
            x -= Advance(cr, line) / 2.0;
        }
        cairo_move_to(cr, x + dx, baseline + dy);
        cairo_text_path(cr, line.c_str());
        baseline += font.height;
    }
}

} // namespace

std::vector<std::string> WrapText(cairo_t* cr, const DrawnText& text, double screenWidth,
                                  double screenHeight) {
    cairo_save(cr);
    SetFont(cr, text.style, screenHeight);
    const double room = Room(text, screenWidth);
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start <= text.text.size()) {
        std::size_t end = text.text.find(' ', start);
        if (end == std::string::npos) {
            end = text.text.size();
        }
        const std::string word = text.text.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && room > 0.0 && Advance(cr, longer) > room) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    lines.push_back(line);
    cairo_restore(cr);
    return lines;
}

void DrawText(cairo_t* cr, const DrawnText& text, double screenWidth, double screenHeight) {
    const TextStyle& style = text.style;
    const double alpha = Channel(style.colour[3]);
    if (alpha <= 0.0 || text.text.empty()) {
        return;
    }
    const std::vector<std::string> lines = WrapText(cr, text, screenWidth, screenHeight);
    const double pixel = screenHeight / 1080.0; // the effects are sized for a 1080-line screen
    const double shadowOffset = std::max(1.0, style.dropShadow[0] * 0.15 * pixel);
    const double edgeWidth = style.edgeSet ? std::max(0, style.edge[0]) * 0.5 * pixel : 0.0;
    cairo_save(cr);
    SetFont(cr, style, screenHeight);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double left = text.x * screenWidth;
    double right = left;
    for (const std::string& line : lines) {
        const double advance = Advance(cr, line);
        const double lineLeft = text.x * screenWidth - (style.centre != 0 ? advance / 2.0 : 0.0);
        left = std::min(left, lineLeft);
        right = std::max(right, lineLeft + advance);
    }
    // Only the text's box is touched; that also keeps the group below small.
    const double margin = font.height * 0.5 + shadowOffset + edgeWidth;
    cairo_rectangle(cr, left - margin, text.y * screenHeight - margin, right - left + 2 * margin,
                    font.height * static_cast<double>(lines.size()) + 2 * margin);
    cairo_clip(cr);
    // Drawn as one group so that shadow, edge and fill fade together.
    cairo_push_group(cr);
    if (style.dropShadowSet) {
        // The shadow falls down and to the right, a little over a pixel per ten
        // units of distance, in its colour. Its alpha argument is not used: the
        // shadow is shown at half the text's strength whenever it is switched on.
        LinesPath(cr, lines, text, screenWidth, screenHeight, shadowOffset, shadowOffset);
        cairo_set_source_rgba(cr, Channel(style.dropShadow[1]), Channel(style.dropShadow[2]),
                              Channel(style.dropShadow[3]), 0.5);
        cairo_fill(cr);
    }
    LinesPath(cr, lines, text, screenWidth, screenHeight, 0.0, 0.0);
    if (edgeWidth > 0.0) {
        // The edge is an outline around every glyph: a stroke half a pixel wide
        // per unit of its size, half of which stands outside the glyph.
        cairo_set_line_width(cr, edgeWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_source_rgba(cr, Channel(style.edge[1]), Channel(style.edge[2]), Channel(style.edge[3]),
                              Channel(style.edge[4]));
        cairo_stroke_preserve(cr);
    }
    cairo_set_source_rgb(cr, Channel(style.colour[0]), Channel(style.colour[1]), Channel(style.colour[2]));
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

} // namespace sim::render
