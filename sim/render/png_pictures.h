// The picture writer of velmarin-sim: each picture line of a scenario becomes
// DIR/NAME.png, and a contact sheet lays them out side by side in DIR/NAME.png.
#pragma once

#include "sim/render/contact_sheet.h"
#include "sim/render/textures.h"
#include "sim/scenario/pictures.h"

#include <filesystem>
#include <string>
#include <vector>

namespace sim::render {

class PngPictures final : public PictureWriter {
  public:
    // `folder` is made when the first picture is written; `textureFolder` may be
    // empty (stand-ins for every texture).
    PngPictures(std::filesystem::path folder, std::filesystem::path textureFolder);

    bool Picture(const std::string& name, const std::string& caption, const DrawList& draws,
                 int32_t screenWidth, int32_t screenHeight, std::string* error) override;
    bool ContactSheet(const std::string& name, const std::string& caption, std::string* error) override;

    const std::filesystem::path& folder() const { return pictureFolder; }
    // Every file written, in order (a name written again is listed once).
    const std::vector<std::filesystem::path>& written() const { return files; }

  private:
    bool Write(const Image& image, const std::string& name, std::string* error);

    std::filesystem::path pictureFolder;
    Textures textures;
    std::vector<SheetPicture> pictures;
    std::vector<std::filesystem::path> files;
};

} // namespace sim::render
