#include "sim/render/paint.h"

#include <algorithm>
#include <cmath>

namespace sim::render {

namespace {
constexpr double kPi = 3.14159265358979323846;

double Channel(int32_t value) { return std::clamp(value, 0, 255) / 255.0; }
} // namespace

bool ToPaintImage(const DrawnSprite& sprite, double screenWidth, double screenHeight, PaintImage* out) {
    const double width = sprite.width * screenWidth;
    const double height = sprite.height * screenHeight;
    if (!sprite.dictionaryLoaded || !std::isfinite(width) || !std::isfinite(height) || width == 0.0 ||
        height == 0.0 || !std::isfinite(sprite.x) || !std::isfinite(sprite.y) ||
        !std::isfinite(sprite.heading)) {
        return false;
    }
    out->dictionary = sprite.dictionary;
    out->texture = sprite.texture;
    out->centreX = sprite.x * screenWidth;
    out->centreY = sprite.y * screenHeight;
    out->width = width;
    out->height = height;
    out->turn = sprite.heading * kPi / 180.0;
    out->tint = {Channel(sprite.colour[0]), Channel(sprite.colour[1]), Channel(sprite.colour[2]),
                 Channel(sprite.colour[3])};
    return true;
}

PaintText LayOutText(const DrawnText& text, double screenWidth, double screenHeight) {
    const TextStyle& style = text.style;
    const double alpha = Channel(style.colour[3]);
    PaintText result;
    PaintText* out = &result;
    // The game's natives measure in pixels of the 1280 x 720 screen its resolution
    // query reports, whatever the display.
    const double pixel = screenHeight / 720.0;
    out->text = text.text;
    out->x = text.x * screenWidth;
    out->y = text.y * screenHeight;
    out->emWidth = std::max(0.0f, style.scaleX) * kEmPerScale * screenHeight;
    out->emHeight = std::max(0.0f, style.scaleY) * kEmPerScale * screenHeight;
    out->centre = style.centre != 0;
    // A centred line may be as wide as the wrap; a left-anchored one may run to its end.
    const double start = style.wrapStart;
    const double end = style.wrapEnd;
    out->room = !(end > start) ? 0.0
                : out->centre  ? (end - start) * screenWidth
                               : (end - text.x) * screenWidth;
    out->fill = {Channel(style.colour[0]), Channel(style.colour[1]), Channel(style.colour[2]), alpha};
    // The shadow falls `distance` pixels down and to the right, in its own colour and
    // alpha, so an alpha of 0 shows none. The edge (SetTextEdge) draws nothing in the
    // game, so nothing here reads it.
    out->shadowColour = {Channel(style.dropShadow[1]), Channel(style.dropShadow[2]),
                         Channel(style.dropShadow[3]), Channel(style.dropShadow[4])};
    out->shadow = style.dropShadowSet && out->shadowColour.a > 0.0 && style.dropShadow[0] > 0;
    out->shadowOffset = out->shadow ? style.dropShadow[0] * pixel : 0.0;
    return result;
}

bool ToPaintText(const DrawnText& text, double screenWidth, double screenHeight, PaintText* out) {
    if (Channel(text.style.colour[3]) <= 0.0 || text.text.empty()) {
        return false;
    }
    *out = LayOutText(text, screenWidth, screenHeight);
    return true;
}

PaintList ToPaintList(const DrawList& draws, double screenWidth, double screenHeight) {
    PaintList list;
    list.reserve(draws.size() + 1);
    list.emplace_back(PaintBackdrop{screenWidth, screenHeight});
    for (const DrawItem& item : draws) {
        if (const auto* sprite = std::get_if<DrawnSprite>(&item)) {
            PaintImage image;
            if (ToPaintImage(*sprite, screenWidth, screenHeight, &image)) {
                list.emplace_back(std::move(image));
            }
        } else if (const auto* drawn = std::get_if<DrawnText>(&item)) {
            PaintText text;
            if (ToPaintText(*drawn, screenWidth, screenHeight, &text)) {
                list.emplace_back(std::move(text));
            }
        }
    }
    return list;
}

} // namespace sim::render
