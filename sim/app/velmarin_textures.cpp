// velmarin-textures FOLDER
//
// Writes the pictures' stand-in textures and game view as PNG files for painters
// that cannot run cairo (the playground's canvas): FOLDER/<dictionary>/<texture>.png
// for each stand-in, FOLDER/unknown.png (what any other texture shows) and
// FOLDER/game-view.png, the scene behind the menu on a 1920 x 1080 screen, and
// FOLDER/index.json naming the stand-ins.
#include "sim/render/game_view.h"
#include "sim/render/image.h"
#include "sim/render/textures.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

constexpr int kTextureSize = 256; // pixels a side; painters stretch it over the sprite

bool WriteTexture(sim::render::Textures& textures, const std::string& dictionary, const std::string& texture,
                  const std::filesystem::path& file) {
    sim::render::Image image(kTextureSize, kTextureSize);
    cairo_t* cr = cairo_create(image.surface());
    cairo_translate(cr, kTextureSize / 2.0, kTextureSize / 2.0);
    cairo_scale(cr, kTextureSize, kTextureSize);
    textures.Draw(cr, dictionary, texture, {});
    cairo_destroy(cr);
    std::string error;
    if (!image.WritePng(file, &error)) {
        std::cerr << "velmarin-textures: " << error << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    if (argc != 2) {
        std::cerr << "usage: velmarin-textures FOLDER\n";
        return 64;
    }
    const fs::path folder = argv[1];
    std::error_code ec;
    sim::render::Textures textures;
    fs::create_directories(folder, ec);
    std::ofstream index(folder / "index.json", std::ios::binary);
    index << "{\"textures\": [";
    bool first = true;
    for (const sim::render::TextureName& name : sim::render::StandInTextures()) {
        index << (first ? "" : ", ") << '"' << name.dictionary << '/' << name.texture << '"';
        first = false;
    }
    index << "]}\n";
    if (!index.flush()) {
        std::cerr << "velmarin-textures: cannot write " << (folder / "index.json").string() << "\n";
        return 2;
    }
    for (const sim::render::TextureName& name : sim::render::StandInTextures()) {
        fs::create_directories(folder / name.dictionary, ec);
        if (!WriteTexture(textures, name.dictionary, name.texture,
                          folder / name.dictionary / (name.texture + ".png"))) {
            return 2;
        }
    }
    if (!WriteTexture(textures, "", "", folder / "unknown.png")) {
        return 2;
    }
    sim::render::Image view(1920, 1080);
    cairo_t* cr = cairo_create(view.surface());
    sim::render::DrawGameView(cr, 1920, 1080);
    cairo_destroy(cr);
    std::string error;
    if (!view.WritePng(folder / "game-view.png", &error)) {
        std::cerr << "velmarin-textures: " << error << "\n";
        return 2;
    }
    return 0;
}
