/*
 * Lays the pictures out in a grid of equal cells, left to right and then down, each frame redrawn
 * small above its name and caption. ContactSheetSize and RenderContactSheet work out columns and
 * cell height separately, so a change to the layout has to be made in both or cells will miss the
 * sheet.
 */
#include "sim/render/contact_sheet.h"

#include "sim/render/frame.h"

#include <algorithm>

namespace sim::render {

namespace {

constexpr int kGap = 28;
constexpr int kTitleHeight = 84;
constexpr int kCaptionHeight = 64;
// 640 * 9 / 16 = 360, so a 16:9 screen fills its cell exactly.
constexpr double kThumbnailMaxHeight = kThumbnailWidth * 9.0 / 16.0;

void Label(cairo_t* cr, const std::string& text, double x, double baseline, double size, bool bold,
           double grey) {
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                           bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, size);
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_move_to(cr, x, baseline);
    cairo_show_text(cr, text.c_str());
}

} // namespace

void ContactSheetSize(int count, int* width, int* height) {
    const int columns = std::clamp(count, 1, kSheetColumns);
    // Rounds up: 5 pictures in 4 columns give (5 + 3) / 4 = 2 rows, a sheet of 2700 by 988. No
    // pictures still give one column and one row.
    const int rows = std::max(1, (count + columns - 1) / columns);
    const int cellHeight = static_cast<int>(kThumbnailMaxHeight) + kCaptionHeight;
    *width = kGap + columns * (kThumbnailWidth + kGap);
    *height = kTitleHeight + rows * (cellHeight + kGap);
}

Image RenderContactSheet(const std::string& title, const std::vector<SheetPicture>& pictures,
                         Textures& textures) {
    const int count = static_cast<int>(pictures.size());
    const int columns = std::clamp(count, 1, kSheetColumns);
    const int cellHeight = static_cast<int>(kThumbnailMaxHeight) + kCaptionHeight;
    int width = 0;
    int height = 0;
    ContactSheetSize(count, &width, &height);
    Image sheet(width, height);
    if (!sheet.ok()) {
        return sheet;
    }
    cairo_t* cr = cairo_create(sheet.surface());
    cairo_set_source_rgb(cr, 0.11, 0.12, 0.14);
    cairo_paint(cr);
    Label(cr, title, kGap, kTitleHeight * 0.62, 30, true, 0.95);

    for (int i = 0; i < count; ++i) {
        const SheetPicture& picture = pictures[static_cast<std::size_t>(i)];
        // Picture index 5 is in column 1 of row 1: x = 28 + 668 = 696 and y = 84 + 452 = 536.
        const double x = kGap + (i % columns) * (kThumbnailWidth + kGap);
        const double y = kTitleHeight + (i / columns) * (cellHeight + kGap);
        // A picture without a size would divide by zero below; its cell stays blank but keeps its
        // captions.
        if (picture.screenWidth > 0 && picture.screenHeight > 0) {
            // The frame drawn afresh at thumbnail size, fitted into the cell.
            const double scale = std::min(kThumbnailWidth / static_cast<double>(picture.screenWidth),
                                          kThumbnailMaxHeight / picture.screenHeight);
            // Restored before the captions, which are placed in sheet pixels.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, scale, scale);
            DrawFrame(cr, picture.draws, picture.screenWidth, picture.screenHeight, textures);
            cairo_restore(cr);
        }
        // Measured from the full cell height, so captions line up across a row whatever the shape
        // of the screens.
        const double captionTop = y + kThumbnailMaxHeight;
        Label(cr, picture.name, x, captionTop + 26, 19, true, 0.92);
        Label(cr, picture.caption, x, captionTop + 52, 17, false, 0.72);
    }
    cairo_destroy(cr);
    return sheet;
}

} // namespace sim::render
