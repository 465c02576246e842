#include "sim/render/frame.h"

#include "sim/render/game_view.h"
#include "sim/render/text.h"

#include <algorithm>
#include <cmath>
#include <variant>

namespace sim::render {

void DrawSprite(cairo_t* cr, const DrawnSprite& sprite, double screenWidth, double screenHeight,
                Textures& textures) {
    const double width = sprite.width * screenWidth;
    const double height = sprite.height * screenHeight;
    if (!sprite.dictionaryLoaded || !std::isfinite(width) || !std::isfinite(height) || width == 0.0 ||
        height == 0.0 || !std::isfinite(sprite.x) || !std::isfinite(sprite.y) ||
        !std::isfinite(sprite.heading)) {
        return;
    }
    const auto channel = [&](int i) {
        return std::clamp(sprite.colour[static_cast<std::size_t>(i)], 0, 255) / 255.0;
    };
    cairo_save(cr);
    cairo_translate(cr, sprite.x * screenWidth, sprite.y * screenHeight);
    cairo_scale(cr, width < 0.0 ? -1.0 : 1.0, height < 0.0 ? -1.0 : 1.0);
    cairo_rotate(cr, sprite.heading * M_PI / 180.0);
    cairo_scale(cr, std::fabs(width), std::fabs(height));
    textures.Draw(cr, sprite.dictionary, sprite.texture, {channel(0), channel(1), channel(2), channel(3)});
    cairo_restore(cr);
}

void DrawFrame(cairo_t* cr, const DrawList& draws, double screenWidth, double screenHeight,
               Textures& textures) {
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, screenWidth, screenHeight);
    cairo_clip(cr);
    DrawGameView(cr, screenWidth, screenHeight);
    // In the order the frame drew them: later things cover earlier ones.
    for (const DrawItem& item : draws) {
        if (const auto* sprite = std::get_if<DrawnSprite>(&item)) {
            DrawSprite(cr, *sprite, screenWidth, screenHeight, textures);
        } else if (const auto* text = std::get_if<DrawnText>(&item)) {
            DrawText(cr, *text, screenWidth, screenHeight);
        }
    }
    cairo_restore(cr);
}

Image RenderFrame(const DrawList& draws, int screenWidth, int screenHeight, Textures& textures) {
    Image image(screenWidth, screenHeight);
    if (!image.ok()) {
        return image;
    }
    cairo_t* cr = cairo_create(image.surface());
    DrawFrame(cr, draws, screenWidth, screenHeight, textures);
    cairo_destroy(cr);
    return image;
}

} // namespace sim::render
