#include "sim/render/textures.h"

#include <cmath>
#include <initializer_list>

namespace sim::render {

namespace {

// --- the stand-ins, white (or dark) shapes in the unit square -------------------------

// "missionpassedgradient": a dark band, clear at its top edge and densest at its
// bottom, softened at its left and right ends. The item list draws it upside
// down, so the panel is densest under the tab bar and fades out downward.
void GradientBand(cairo_t* cr) {
    cairo_pattern_t* fall = cairo_pattern_create_linear(0, -0.5, 0, 0.5);
    cairo_pattern_add_color_stop_rgba(fall, 0.00, 0.02, 0.03, 0.05, 0.0);
    cairo_pattern_add_color_stop_rgba(fall, 0.45, 0.02, 0.03, 0.05, 0.55);
    cairo_pattern_add_color_stop_rgba(fall, 1.00, 0.02, 0.03, 0.05, 0.92);
    cairo_rectangle(cr, -0.5, -0.5, 1.0, 1.0);
    cairo_set_source(cr, fall);
    cairo_fill(cr);
    cairo_pattern_destroy(fall);
    // Soft ends: take some of the band away near its left and right edges.
    cairo_pattern_t* ends = cairo_pattern_create_linear(-0.5, 0, 0.5, 0);
    cairo_pattern_add_color_stop_rgba(ends, 0.00, 0, 0, 0, 1.0);
    cairo_pattern_add_color_stop_rgba(ends, 0.03, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(ends, 0.97, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(ends, 1.00, 0, 0, 0, 1.0);
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    cairo_rectangle(cr, -0.5, -0.5, 1.0, 1.0);
    cairo_set_source(cr, ends);
    cairo_fill(cr);
    cairo_pattern_destroy(ends);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

// "hud_lock": four corner brackets framing a square.
void BracketFrame(cairo_t* cr) {
    const double edge = 0.46;
    const double arm = 0.26;
    cairo_set_line_width(cr, 0.045);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            cairo_move_to(cr, sx * edge, sy * (edge - arm));
            cairo_line_to(cr, sx * edge, sy * edge);
            cairo_line_to(cr, sx * (edge - arm), sy * edge);
        }
    }
    cairo_stroke(cr);
}

// "hud_line": a thin bar, fading at both ends.
void ThinBar(cairo_t* cr) {
    cairo_pattern_t* bar = cairo_pattern_create_linear(0, -0.5, 0, 0.5);
    cairo_pattern_add_color_stop_rgba(bar, 0.0, 1, 1, 1, 0.0);
    cairo_pattern_add_color_stop_rgba(bar, 0.2, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(bar, 0.8, 1, 1, 1, 0.9);
    cairo_pattern_add_color_stop_rgba(bar, 1.0, 1, 1, 1, 0.0);
    cairo_rectangle(cr, -0.5, -0.5, 1.0, 1.0);
    cairo_set_source(cr, bar);
    cairo_fill(cr);
    cairo_pattern_destroy(bar);
}

// "hud_outline": an empty box.
void EmptyBox(cairo_t* cr) {
    cairo_set_line_width(cr, 0.09);
    cairo_rectangle(cr, -0.38, -0.38, 0.76, 0.76);
    cairo_stroke(cr);
}

// "hud_dest": a filled mark that sits inside the empty box.
void FilledMark(cairo_t* cr) {
    cairo_rectangle(cr, -0.22, -0.22, 0.44, 0.44);
    cairo_fill(cr);
}

// "hudarrow": a triangle pointing up.
void Triangle(cairo_t* cr) {
    cairo_move_to(cr, 0.0, -0.42);
    cairo_line_to(cr, 0.40, 0.34);
    cairo_line_to(cr, -0.40, 0.34);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// "hud_corner": an L corner opening to the lower right.
void Corner(cairo_t* cr) {
    cairo_set_line_width(cr, 0.16);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr, 0.36, -0.30);
    cairo_line_to(cr, -0.30, -0.30);
    cairo_line_to(cr, -0.30, 0.36);
    cairo_stroke(cr);
}

// "targetlost": a crossed circle.
void CrossedCircle(cairo_t* cr) {
    cairo_set_line_width(cr, 0.07);
    cairo_arc(cr, 0, 0, 0.40, 0, 2 * M_PI);
    cairo_stroke(cr);
    const double d = 0.40 * std::sqrt(0.5);
    cairo_move_to(cr, -d, -d);
    cairo_line_to(cr, d, d);
    cairo_move_to(cr, d, -d);
    cairo_line_to(cr, -d, d);
    cairo_stroke(cr);
}

// Anything else: a loud checker, so that an unknown texture name shows.
void Unknown(cairo_t* cr) {
    cairo_set_source_rgb(cr, 1.0, 0.0, 1.0);
    cairo_rectangle(cr, -0.5, -0.5, 0.5, 0.5);
    cairo_rectangle(cr, 0.0, 0.0, 0.5, 0.5);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.0, 0.0, 0.0);
    cairo_rectangle(cr, 0.0, -0.5, 0.5, 0.5);
    cairo_rectangle(cr, -0.5, 0.0, 0.5, 0.5);
    cairo_fill(cr);
}

struct StandIn {
    const char* dictionary;
    const char* texture;
    void (*draw)(cairo_t* cr); // in white, unless the texture has a colour of its own
};

const StandIn kStandIns[] = {
    {"mphud", "missionpassedgradient", &GradientBand}, {"helicopterhud", "hud_lock", &BracketFrame},
    {"helicopterhud", "hud_line", &ThinBar},           {"helicopterhud", "hud_outline", &EmptyBox},
    {"helicopterhud", "hud_dest", &FilledMark},        {"helicopterhud", "hudarrow", &Triangle},
    {"helicopterhud", "hud_corner", &Corner},          {"helicopterhud", "targetlost", &CrossedCircle},
};

// A name that can only mean a file inside its own folder.
bool PlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos;
}

// Multiplies the group being drawn by the tint's colour (the alpha comes later).
void MultiplyColour(cairo_t* cr, const Tint& tint, cairo_pattern_t* shape) {
    if (tint.r >= 1.0 && tint.g >= 1.0 && tint.b >= 1.0) {
        return;
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
    cairo_set_source_rgb(cr, tint.r, tint.g, tint.b);
    cairo_rectangle(cr, -0.5, -0.5, 1.0, 1.0);
    cairo_fill(cr);
    // Multiplying with an opaque colour made the whole square opaque: keep only
    // what the texture covered.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
    cairo_set_source(cr, shape);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

} // namespace

std::vector<TextureName> StandInTextures() {
    std::vector<TextureName> names;
    for (const StandIn& standIn : kStandIns) {
        names.push_back({standIn.dictionary, standIn.texture});
    }
    return names;
}

Textures::Textures(std::filesystem::path textureFolder) : folder(std::move(textureFolder)) {}

Textures::~Textures() {
    for (auto& [name, surface] : loaded) {
        if (surface != nullptr) {
            cairo_surface_destroy(surface);
        }
    }
}

cairo_surface_t* Textures::FromFolder(const std::string& dictionary, const std::string& texture) {
    if (folder.empty() || !PlainName(dictionary) || !PlainName(texture)) {
        return nullptr;
    }
    const std::string key = dictionary + "/" + texture;
    auto it = loaded.find(key);
    if (it != loaded.end()) {
        return it->second;
    }
    cairo_surface_t* surface = nullptr;
    const std::filesystem::path file = folder / dictionary / (texture + ".png");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) {
        surface = cairo_image_surface_create_from_png(file.string().c_str());
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
            cairo_image_surface_get_width(surface) == 0 || cairo_image_surface_get_height(surface) == 0) {
            cairo_surface_destroy(surface); // not a PNG we can read: the stand-in it is
            surface = nullptr;
        }
    }
    loaded[key] = surface;
    return surface;
}

void Textures::Draw(cairo_t* cr, const std::string& dictionary, const std::string& texture,
                    const Tint& tint) {
    cairo_save(cr);
    // Nothing is drawn outside the sprite; the clip also keeps the groups small.
    cairo_rectangle(cr, -0.5, -0.5, 1.0, 1.0);
    cairo_clip(cr);
    cairo_push_group(cr);
    if (cairo_surface_t* file = FromFolder(dictionary, texture)) {
        const double w = cairo_image_surface_get_width(file);
        const double h = cairo_image_surface_get_height(file);
        cairo_translate(cr, -0.5, -0.5);
        cairo_scale(cr, 1.0 / w, 1.0 / h);
        cairo_set_source_surface(cr, file, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
    } else {
        const StandIn* found = nullptr;
        for (const StandIn& standIn : kStandIns) {
            if (dictionary == standIn.dictionary && texture == standIn.texture) {
                found = &standIn;
            }
        }
        cairo_set_source_rgb(cr, 1.0, 1.0, 1.0);
        (found != nullptr ? found->draw : &Unknown)(cr);
    }
    cairo_pattern_t* shape = cairo_pop_group(cr);
    cairo_push_group(cr);
    cairo_set_source(cr, shape);
    cairo_paint(cr);
    MultiplyColour(cr, tint, shape);
    cairo_pattern_destroy(shape);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, tint.a);
    cairo_restore(cr);
}

} // namespace sim::render
