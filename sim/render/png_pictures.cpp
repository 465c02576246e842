/*
 * Renders draw lists into PNG files in one folder and remembers them for contact sheets. Picture
 * checks the size, renders, writes the file and then stores the draw list; ContactSheet renders
 * from those stored lists, not from the files, so a Picture must have succeeded first. Both save
 * through Write and share one set of textures.
 */
#include "sim/render/png_pictures.h"

#include "sim/render/frame.h"

#include <algorithm>

namespace sim::render {

namespace fs = std::filesystem;

namespace {

// The largest picture made: a screen size beyond it is a mistake, not a monitor.
constexpr int32_t kMaxSide = 16384;

} // namespace

PngPictures::PngPictures(fs::path folder, fs::path textureFolder)
    : pictureFolder(std::move(folder)), textures(std::move(textureFolder)) {}

bool PngPictures::Write(const Image& image, const std::string& name, std::string* error) {
    std::error_code ec;
    // Runs on each write; a folder that already exists is not an error.
    fs::create_directories(pictureFolder, ec);
    if (ec) {
        *error = "cannot make the picture folder " + pictureFolder.string() + ": " + ec.message();
        return false;
    }
    const fs::path file = pictureFolder / (name + ".png");
    if (!image.WritePng(file, error)) {
        return false;
    }
    // Reached only after the file was written. A name written again keeps its first place in the
    // list.
    if (std::find(files.begin(), files.end(), file) == files.end()) {
        files.push_back(file);
    }
    return true;
}

bool PngPictures::Picture(const std::string& name, const std::string& caption, const DrawList& draws,
                          int32_t screenWidth, int32_t screenHeight, std::string* error) {
    // Checked before rendering, so that no surface is made for a refused size: a side of 16384
    // passes, 16385 does not.
    if (screenWidth < 1 || screenHeight < 1 || screenWidth > kMaxSide || screenHeight > kMaxSide) {
        *error = "no picture of a " + std::to_string(screenWidth) + " x " + std::to_string(screenHeight) +
                 " screen";
        return false;
    }
    const Image image = RenderFrame(draws, screenWidth, screenHeight, textures);
    if (!image.ok()) {
        *error = "cannot make the picture " + name + " of " + std::to_string(screenWidth) + " x " +
                 std::to_string(screenHeight) + " pixels: " + image.problem();
        return false;
    }
    if (!Write(image, name, error)) {
        return false;
    }
    // Stored only once the file is written, so a failed rewrite leaves the earlier entry for the
    // sheet.
    SheetPicture picture{name, caption, draws, screenWidth, screenHeight};
    auto same =
        std::find_if(pictures.begin(), pictures.end(), [&](const SheetPicture& p) { return p.name == name; });
    // A repeated name is replaced in place: pictures a, b, a leave the order a, b, with the newer
    // draws under a.
    if (same != pictures.end()) {
        *same = std::move(picture);
    } else {
        pictures.push_back(std::move(picture));
    }
    return true;
}

bool PngPictures::ContactSheet(const std::string& name, const std::string& caption, std::string* error) {
    if (pictures.empty()) {
        *error = "no pictures yet to lay out on a contact sheet";
        return false;
    }
    // Sheets and pictures share the folder and the extension, so an equal name would mean the same
    // file.
    if (std::any_of(pictures.begin(), pictures.end(),
                    [&](const SheetPicture& p) { return p.name == name; })) {
        *error = "the contact sheet would overwrite the picture " + name;
        return false;
    }
    const Image sheet = RenderContactSheet(caption.empty() ? name : caption, pictures, textures);
    // A surface cairo could not make has no size to report, so the message works it out from the
    // picture count.
    if (!sheet.ok()) {
        int width = 0;
        int height = 0;
        ContactSheetSize(static_cast<int>(pictures.size()), &width, &height);
        *error = "cannot make the contact sheet " + name + " of " + std::to_string(pictures.size()) +
                 " pictures, " + std::to_string(width) + " x " + std::to_string(height) +
                 " pixels: " + sheet.problem();
        return false;
    }
    // The sheet joins the written files but not `pictures`, so a later sheet does not contain it.
    return Write(sheet, name, error);
}

} // namespace sim::render
