/*
 * Breaks laid-out texts into lines and paints them with cairo. DrawText converts a draw to its
 * paint form, and PaintTextWithCairo wraps it, clips to its box and paints shadow and fill. The
 * measuring and path helpers rely on SetFont having run on the context; wrapping and painting both
 * use it, so lines break by the widths they are drawn with. Each does so between save and restore,
 * which leaves the caller's font as it was.
 */
#include "sim/render/text.h"

#include <algorithm>
#include <cmath>

namespace sim::render {

namespace {

// Selects the font at the text's size.
void SetFont(cairo_t* cr, const PaintText& text) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // A matrix instead of a single font size, because the em square's width and height can differ.
    cairo_matrix_t size;
    cairo_matrix_init_scale(&size, text.emWidth, text.emHeight);
    cairo_set_font_matrix(cr, &size);
}

double Advance(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The advance counts blanks at the ends of a line, which the ink width would leave out.
    return extents.x_advance;
}

// Draws the text's lines as a path at the pen offset (dx, dy).
void LinesPath(cairo_t* cr, const std::vector<std::string>& lines, const PaintText& text, double dx,
               double dy) {
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double baseline = text.y + font.ascent;
    // The lines gather in one path, left for the caller to colour and fill. Each centred line is
    // shifted by half its own advance.
    for (const std::string& line : lines) {
        double x = text.x;
        if (text.centre) {
            x -= Advance(cr, line) / 2.0;
        }
        cairo_move_to(cr, x + dx, baseline + dy);
        cairo_text_path(cr, line.c_str());
        baseline += font.height;
    }
}

// The lines of a text whose font is selected.
std::vector<std::string> Lines(cairo_t* cr, const PaintText& text) {
    const double room = text.room;
    std::vector<std::string> lines;
    std::string line;
    const std::string_view all = text.text.str();
    std::size_t start = 0;
    // With <=, an empty text still passes once, and a blank at the end yields a last empty word.
    // After the final word, start is size + 1 and the loop stops.
    while (start <= all.size()) {
        std::size_t end = all.find(' ', start);
        if (end == std::string::npos) {
            end = all.size();
        }
        const std::string word(all.substr(start, end - start));
        const std::string longer = line.empty() ? word : line + " " + word;
        // With room 100, a line of 70 that would grow to 110 is closed and the word starts the
        // next one. An empty line takes its word unmeasured, so an overlong word causes no empty
        // line before it.
        if (!line.empty() && room > 0.0 && Advance(cr, longer) > room) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    // The last line is still open here; pushing it even when empty means the result has at least
    // one line.
    lines.push_back(line);
    return lines;
}

} // namespace

std::vector<std::string> WrapText(cairo_t* cr, const PaintText& text) {
    cairo_save(cr);
    SetFont(cr, text);
    std::vector<std::string> lines = Lines(cr, text);
    cairo_restore(cr);
    return lines;
}

std::vector<std::string> WrapText(cairo_t* cr, const DrawnText& text, double screenWidth,
                                  double screenHeight) {
    return WrapText(cr, LayOutText(text, screenWidth, screenHeight));
}

void PaintTextWithCairo(cairo_t* cr, const PaintText& text) {
    const std::vector<std::string> lines = WrapText(cr, text);
    const double shadowOffset = text.shadowOffset;
    cairo_save(cr);
    // WrapText restored the context's font on return, so it is selected again for measuring and
    // drawing.
    SetFont(cr, text);
    cairo_font_extents_t font;
    cairo_font_extents(cr, &font);
    double left = text.x;
    double right = left;
    for (const std::string& line : lines) {
        const double advance = Advance(cr, line);
        const double lineLeft = text.x - (text.centre ? advance / 2.0 : 0.0);
        left = std::min(left, lineLeft);
        right = std::max(right, lineLeft + advance);
    }
    // Only the text's box is touched; that also keeps the group below small.
    const double margin = font.height * 0.5 + shadowOffset;
    // The margin leaves space for the shadow and for glyph parts outside their advance: a font
    // height of 20 and a shadow offset of 2 give 12 pixels on each side.
    cairo_rectangle(cr, left - margin, text.y - margin, right - left + 2 * margin,
                    font.height * static_cast<double>(lines.size()) + 2 * margin);
    cairo_clip(cr);
    // Drawn as one group so that shadow and fill fade together.
    cairo_push_group(cr);
    // The shadow goes first so that the fill covers it.
    if (text.shadow) {
        LinesPath(cr, lines, text, shadowOffset, shadowOffset);
        cairo_set_source_rgba(cr, text.shadowColour.r, text.shadowColour.g, text.shadowColour.b,
                              text.shadowColour.a);
        cairo_fill(cr);
    }
    LinesPath(cr, lines, text, 0.0, 0.0);
    // The fill is opaque inside the group, so the shadow does not show through the letters. Its
    // alpha is applied once, to the whole group, so a shadow alpha of 0.5 under a fill alpha of
    // 0.5 ends at 0.25.
    cairo_set_source_rgb(cr, text.fill.r, text.fill.g, text.fill.b);
    cairo_fill(cr);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, text.fill.a);
    cairo_restore(cr);
}

void DrawText(cairo_t* cr, const DrawnText& text, double screenWidth, double screenHeight) {
    PaintText paint;
    if (ToPaintText(text, screenWidth, screenHeight, &paint)) {
        PaintTextWithCairo(cr, paint);
    }
}

} // namespace sim::render
