// A contact sheet: the pictures of a run side by side, each with its name and
// caption, under a title.
#pragma once

#include "sim/render/image.h"
#include "sim/render/textures.h"
#include "sim/world/world.h"

#include <string>
#include <vector>

namespace sim::render {

struct SheetPicture {
    std::string name;
    std::string caption;
    DrawList draws;
    int screenWidth = 0;
    int screenHeight = 0;
};

inline constexpr int kSheetColumns = 4;
inline constexpr int kThumbnailWidth = 640; // pixels; the height keeps the screen's shape

// The sheet's size in pixels for COUNT pictures.
void ContactSheetSize(int count, int* width, int* height);

Image RenderContactSheet(const std::string& title, const std::vector<SheetPicture>& pictures,
                         Textures& textures);

} // namespace sim::render
