/*
 * Draws a frame with cairo in two steps: the draw list is first turned into paint items in pixels,
 * then each item goes to the painter for its kind. RenderFrame gives DrawFrame an image of its
 * own, while other callers can pass a context they have already moved and scaled.
 */
#include "sim/render/frame.h"

#include "sim/render/game_view.h"
#include "sim/render/text.h"

#include <cmath>
#include <variant>

namespace sim::render {

void PaintImageWithCairo(cairo_t* cr, const PaintImage& image, Textures& textures) {
    cairo_save(cr);
    cairo_translate(cr, image.centreX, image.centreY);
    // Cairo applies the latest transform first, so the image is sized, turned, mirrored and then
    // moved. Signs left in the size below would mirror before the turn and reverse its direction.
    cairo_scale(cr, image.width < 0.0 ? -1.0 : 1.0, image.height < 0.0 ? -1.0 : 1.0);
    cairo_rotate(cr, image.turn);
    cairo_scale(cr, std::fabs(image.width), std::fabs(image.height));
    textures.Draw(cr, std::string(image.dictionary.str()), std::string(image.texture.str()),
                  {image.tint.r, image.tint.g, image.tint.b, image.tint.a});
    cairo_restore(cr);
}

void DrawSprite(cairo_t* cr, const DrawnSprite& sprite, double screenWidth, double screenHeight,
                Textures& textures) {
    PaintImage image;
    if (ToPaintImage(sprite, screenWidth, screenHeight, &image)) {
        PaintImageWithCairo(cr, image, textures);
    }
}

void PaintWithCairo(cairo_t* cr, const PaintList& list, Textures& textures) {
    // In the order the frame drew them: later things cover earlier ones.
    for (const PaintItem& item : list) {
        // An item that matches no branch is skipped silently, so a new kind of item needs a branch
        // here.
        if (const auto* backdrop = std::get_if<PaintBackdrop>(&item)) {
            DrawGameView(cr, backdrop->width, backdrop->height);
        } else if (const auto* image = std::get_if<PaintImage>(&item)) {
            PaintImageWithCairo(cr, *image, textures);
        } else if (const auto* text = std::get_if<PaintText>(&item)) {
            PaintTextWithCairo(cr, *text);
        }
    }
}

void DrawFrame(cairo_t* cr, const DrawList& draws, double screenWidth, double screenHeight,
               Textures& textures) {
    cairo_save(cr);
    // Keeps sprites that reach past the screen edge out of neighbouring cells when several frames
    // share one surface.
    cairo_rectangle(cr, 0, 0, screenWidth, screenHeight);
    cairo_clip(cr);
    PaintWithCairo(cr, ToPaintList(draws, screenWidth, screenHeight), textures);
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
