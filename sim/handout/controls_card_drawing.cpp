// The controls card drawn with cairo from its layout: the pad, the label boxes
// with their tagged lines, the leaders and the legend.
#include "sim/handout/card_pad.h"
#include "sim/handout/controls_card.h"

#include <cairo.h>

#include <cmath>
#include <string>

namespace sim {

namespace {

using namespace card;

// Only builds the path; the caller fills or strokes it.
void RoundedRect(cairo_t* cr, const CardRect& r, double radius) {
    // A corner can take at most half the shorter side, or the arcs would cross: a box of 34 by 20
    // allows 10, so a radius of 8 stays 8.
    const double k = std::min(radius, std::min(r.w, r.h) / 2);
    // Without a fresh sub-path, cairo would draw a line from the current point, such as the end of
    // the last text, to the first arc.
    cairo_new_sub_path(cr);
    // With y pointing down, the arcs run clockwise from the top right corner, and cairo joins them
    // with the straight sides.
    cairo_arc(cr, r.x + r.w - k, r.y + k, k, -M_PI / 2, 0);
    cairo_arc(cr, r.x + r.w - k, r.y + r.h - k, k, 0, M_PI / 2);
    cairo_arc(cr, r.x + k, r.y + r.h - k, k, M_PI / 2, M_PI);
    cairo_arc(cr, r.x + k, r.y + k, k, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void Colour(cairo_t* cr, CardLineKind kind, double alpha = 1.0) {
    switch (kind) {
    case CardLineKind::Modifier:
        cairo_set_source_rgba(cr, 0.40, 0.64, 1.0, alpha);
        break;
    case CardLineKind::Combo:
        cairo_set_source_rgba(cr, 0.98, 0.70, 0.25, alpha);
        break;
    case CardLineKind::Menu:
        cairo_set_source_rgba(cr, 0.35, 0.85, 0.85, alpha);
        break;
    case CardLineKind::Driving:
        cairo_set_source_rgba(cr, 0.55, 0.85, 0.45, alpha);
        break;
    case CardLineKind::Button:
        cairo_set_source_rgba(cr, 0.93, 0.94, 0.96, alpha);
        break;
    }
}

// The pointer for a combo leads into the static string, which outlives the call but changes at the
// next combo, so Tag copies the text at once.
const char* TagOf(CardLineKind kind, const std::string& modifier) {
    static std::string combo;
    switch (kind) {
    case CardLineKind::Modifier:
        return "MOD";
    case CardLineKind::Combo:
        combo = "hold " + modifier;
        return combo.c_str();
    case CardLineKind::Menu:
        return "MENU";
    case CardLineKind::Driving:
        return "DRIVE";
    case CardLineKind::Button:
        return "";
    }
    return "";
}

void Text(cairo_t* cr, const std::string& text, double x, double baseline, bool bold, double size) {
    SetFont(cr, bold, size);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

// The tag is 68 wide, 10 less than kTagWidth, which leaves a gap before the line's text. It
// reaches from 17 above the baseline to 5 below.
void Tag(cairo_t* cr, CardLineKind kind, const std::string& modifier, double x, double baseline) {
    const std::string tag = TagOf(kind, modifier);
    Colour(cr, kind);
    RoundedRect(cr, {x, baseline - 17, kTagWidth - 10, 22}, 6);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.08, 0.09, 0.10);
    // Set before the next line, since Width measures in the current font; a text 40 wide then
    // starts 14 from the tag's left edge.
    SetFont(cr, true, 14);
    cairo_move_to(cr, x + (kTagWidth - 10 - Width(cr, tag)) / 2, baseline - 1);
    cairo_show_text(cr, tag.c_str());
}

// Paints from the bottom up: grips, body, then each button with its name, so later shapes cover
// earlier ones.
void DrawPad(cairo_t* cr, const CardLayout& layout) {
    // The body: a wide rounded bar with two grips below it.
    cairo_set_source_rgb(cr, 0.23, 0.25, 0.29);
    // Round caps turn the two thick strokes into grips: half of 190 reaches past each end, so they
    // end at y 720 + 95 = 815.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 190);
    cairo_move_to(cr, 745, 520);
    cairo_line_to(cr, 700, 720);
    cairo_stroke(cr);
    cairo_move_to(cr, 1175, 520);
    cairo_line_to(cr, 1220, 720);
    cairo_stroke(cr);
    RoundedRect(cr, {630, 360, 660, 330}, 120);
    cairo_fill(cr);

    for (const CardButton& button : layout.buttons) {
        // The layout names each button by the first controls table name of its shape, so this
        // lookup finds the shape again.
        const ButtonShape* look = ShapeCovering(button.name);
        const CardRect& r = button.box;
        // An unused button keeps its hue but is darker: a red of 0.93 becomes about 0.42.
        const double dim = button.used ? 1.0 : 0.45;
        if (look->shape == Shape::Circle) {
            cairo_arc(cr, r.x + r.w / 2, r.y + r.h / 2, r.w / 2, 0, 2 * M_PI);
        } else if (look->shape == Shape::Stick) {
            // A stick is a dark disc with a smaller coloured one on it, 52 and 40 in radius for a
            // box of 104; the second path is left for the shared fill below.
            cairo_arc(cr, r.x + r.w / 2, r.y + r.h / 2, r.w / 2, 0, 2 * M_PI);
            cairo_set_source_rgb(cr, 0.12, 0.13, 0.15);
            cairo_fill(cr);
            cairo_arc(cr, r.x + r.w / 2, r.y + r.h / 2, r.w / 2 - 12, 0, 2 * M_PI);
        } else {
            RoundedRect(cr, r, 8);
        }
        cairo_set_source_rgb(cr, look->r * dim, look->g * dim, look->b * dim);
        cairo_fill(cr);
        // Its name on it, where there is room.
        std::string shown = look->shown;
        if (look->shape == Shape::Stick) {
            shown = shown == "Left stick" ? "L" : "R";
        } else if (shown.rfind("D-pad", 0) == 0 || shown == "Back" || shown == "Start") {
            shown = "";
        }
        if (!shown.empty()) {
            cairo_set_source_rgb(cr, 0.08, 0.09, 0.10);
            SetFont(cr, true, look->shape == Shape::Rounded ? 17 : 22);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, shown.c_str(), &extents);
            // The baseline goes half the ink height below the middle, which centres capitals
            // because they stand on the baseline.
            cairo_move_to(cr, r.x + (r.w - extents.x_advance) / 2, r.y + r.h / 2 + extents.height / 2);
            cairo_show_text(cr, shown.c_str());
        }
    }
}

// The modifier's button as the labels name it ("X" if no label is the modifier's).
std::string ModifierButton(const CardLayout& layout) {
    // Searches the lines, since only they carry the kind; if several labels have a modifier line,
    // the last one wins.
    std::string modifier = "X";
    for (const CardLabel& label : layout.labels) {
        for (const CardLine& line : label.lines) {
            if (line.kind == CardLineKind::Modifier) {
                modifier = label.buttons.front();
            }
        }
    }
    return modifier;
}

// A label: its leader, under the box and over the pad, ending in a ring on the
// button; the box; the button's line, then one tagged line per use.
void DrawLabel(cairo_t* cr, const CardLabel& label, const std::string& modifier) {
    cairo_set_source_rgba(cr, 0.95, 0.95, 0.95, 0.85);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, label.from.x, label.from.y);
    cairo_line_to(cr, label.anchor.x, label.anchor.y);
    cairo_stroke(cr);
    cairo_arc(cr, label.anchor.x, label.anchor.y, 5, 0, 2 * M_PI);
    cairo_fill(cr);

    cairo_set_source_rgb(cr, 0.15, 0.16, 0.19);
    RoundedRect(cr, label.box, 10);
    // Keeps the path so that the stroke below can outline the same box.
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.36, 0.38, 0.43);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);

    // Must agree with the height given in LayOutControlsCard: with three lines the box is 24 + 30
    // + 2 * 27 = 108 high and the baselines fall at 34, 64 and 91.
    double baseline = label.box.y + kPadding + 22;
    for (std::size_t i = 0; i < label.lines.size(); ++i) {
        const CardLine& line = label.lines[i];
        if (i == 0) {
            Colour(cr, CardLineKind::Button);
            Text(cr, line.text, label.box.x + kPadding, baseline, true, kCardFontSize + 2);
            baseline += kTitleLine;
            continue;
        }
        // Continuation lines of a wrapped text have the kind Button and get no tag, but keep the
        // same indent, so they line up under the first.
        if (line.kind != CardLineKind::Button) {
            Tag(cr, line.kind, modifier, label.box.x + kPadding, baseline);
        }
        cairo_set_source_rgb(cr, 0.88, 0.89, 0.91);
        Text(cr, line.text, label.box.x + kPadding + kTagWidth, baseline, false, kCardFontSize);
        baseline += kCardLineHeight;
    }
}

// The legend: what each tag means, one tag a row.
void DrawLegend(cairo_t* cr, const CardRect& legend, const std::string& modifier) {
    const std::pair<CardLineKind, std::string> keys[] = {
        {CardLineKind::Driving, "on its own, while you drive"},
        {CardLineKind::Modifier, "the modifier"},
        {CardLineKind::Combo, "while you hold " + modifier + " (the menu closed)"},
        {CardLineKind::Menu, "while the menu is open (" + modifier + " held or not)"},
    };
    // Four rows of 26 fill the height the layout gives the legend, so another row needs a change
    // there too.
    double baseline = legend.y + 20;
    for (const auto& [kind, text] : keys) {
        Tag(cr, kind, modifier, legend.x, baseline);
        cairo_set_source_rgb(cr, 0.80, 0.81, 0.84);
        Text(cr, text, legend.x + kTagWidth, baseline, false, 18);
        baseline += 26;
    }
}

} // namespace

// Later parts cover earlier ones, so the pad comes before the labels whose leaders cross it.
render::Image RenderControlsCard(const CardLayout& layout) {
    render::Image image(kCardWidth, kCardHeight);
    // An image that could not be made is returned as it is, for the caller to test with ok().
    if (!image.ok()) {
        return image;
    }
    cairo_t* cr = cairo_create(image.surface());
    cairo_set_source_rgb(cr, 0.085, 0.09, 0.105);
    cairo_paint(cr);

    cairo_set_source_rgb(cr, 0.96, 0.96, 0.97);
    Text(cr, layout.title, 40, 58, true, 34);
    cairo_set_source_rgb(cr, 0.72, 0.74, 0.78);
    Text(cr, layout.subtitle, 40, 96, false, 20);

    DrawPad(cr, layout);
    // Found once from the finished labels, so the combo tags and the legend name the same button.
    const std::string modifier = ModifierButton(layout);
    for (const CardLabel& label : layout.labels) {
        DrawLabel(cr, label, modifier);
    }
    DrawLegend(cr, layout.legend, modifier);
    cairo_destroy(cr);
    // Makes cairo finish any pending drawing before the pixels are read directly.
    cairo_surface_flush(image.surface());
    return image;
}

} // namespace sim
