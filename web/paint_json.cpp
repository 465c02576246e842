/*
 * Turns a paint list into a JSON array, one object per item in the list's order, each with a
 * "kind" that tells the reader which fields follow. Everything is appended to the caller's string,
 * numbers through AppendJsonNumber and strings through JsonString, so no text is built for the
 * list as a whole.
 */
#include "web/paint_json.h"

#include "web/json_number.h"

#include "sim/trace/trace.h"

#include <string>
#include <variant>

namespace web {

namespace {

// A colour is an array in the order red, green, blue, alpha, without names, so the reader depends
// on that order.
void AppendColour(std::string& out, const sim::render::PaintColour& c) {
    out += '[';
    AppendJsonNumber(out, c.r);
    out += ',';
    AppendJsonNumber(out, c.g);
    out += ',';
    AppendJsonNumber(out, c.b);
    out += ',';
    AppendJsonNumber(out, c.a);
    out += ']';
}

// The name is raw JSON up to and including the colon, with any comma or brace before it, and is
// not escaped.
void AppendField(std::string& out, const char* name, double value) {
    out += name;
    AppendJsonNumber(out, value);
}

} // namespace

void AppendPaintJson(std::string& out, const sim::render::PaintList& list) {
    using namespace sim::render;
    out += "[";
    bool first = true;
    for (const PaintItem& item : list) {
        // The comma goes out before the kind is known, so each kind a list can hold needs a branch
        // below that writes an object.
        out += first ? "" : ",";
        first = false;
        if (const auto* backdrop = std::get_if<PaintBackdrop>(&item)) {
            AppendField(out, "{\"kind\":\"backdrop\",\"width\":", backdrop->width);
            AppendField(out, ",\"height\":", backdrop->height);
            out += "}";
        } else if (const auto* image = std::get_if<PaintImage>(&item)) {
            out += "{\"kind\":\"image\",\"dictionary\":";
            // JsonString brings its own quotes, which is why none are written around it.
            out += sim::JsonString(image->dictionary);
            out += ",\"texture\":";
            out += sim::JsonString(image->texture);
            AppendField(out, ",\"x\":", image->centreX);
            AppendField(out, ",\"y\":", image->centreY);
            AppendField(out, ",\"width\":", image->width);
            AppendField(out, ",\"height\":", image->height);
            AppendField(out, ",\"turn\":", image->turn);
            out += ",\"tint\":";
            AppendColour(out, image->tint);
            out += "}";
        } else if (const auto* text = std::get_if<PaintText>(&item)) {
            out += "{\"kind\":\"text\",\"text\":";
            out += sim::JsonString(text->text);
            AppendField(out, ",\"x\":", text->x);
            AppendField(out, ",\"y\":", text->y);
            AppendField(out, ",\"emWidth\":", text->emWidth);
            AppendField(out, ",\"emHeight\":", text->emHeight);
            out += ",\"centre\":";
            out += text->centre ? "true" : "false";
            AppendField(out, ",\"room\":", text->room);
            out += ",\"fill\":";
            AppendColour(out, text->fill);
            out += ",\"shadow\":";
            out += text->shadow ? "true" : "false";
            AppendField(out, ",\"shadowOffset\":", text->shadowOffset);
            out += ",\"shadowColour\":";
            AppendColour(out, text->shadowColour);
            out += "}";
        }
    }
    out += "]";
}

} // namespace web
