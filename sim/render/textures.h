// The menu's textures. The game's own files are not ours to ship, so each texture
// the menu uses has a stand-in drawn here that shows what it is for; a folder of
// PNG files that a player took from their own game (FOLDER/<dictionary>/<texture>.png)
// is used instead wherever it has the file.
#pragma once

#include <cairo.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sim::render {

struct Tint {
    double r = 1.0;
    double g = 1.0;
    double b = 1.0;
    double a = 1.0;
};

struct TextureName {
    std::string dictionary;
    std::string texture;
};

// Every texture that has a stand-in of its own (any other shows as a checker).
std::vector<TextureName> StandInTextures();

class Textures {
  public:
    explicit Textures(std::filesystem::path folder = {});
    ~Textures();
    Textures(const Textures&) = delete;
    Textures& operator=(const Textures&) = delete;

    // Draws the texture over the square from (-0.5, -0.5) to (0.5, 0.5) of the
    // context's user space, its colours multiplied by the tint.
    void Draw(cairo_t* cr, const std::string& dictionary, const std::string& texture, const Tint& tint);

  private:
    cairo_surface_t* FromFolder(const std::string& dictionary, const std::string& texture);

    std::filesystem::path folder;
    std::map<std::string, cairo_surface_t*> loaded; // "dictionary/texture"; nullptr: no usable file
};

} // namespace sim::render
