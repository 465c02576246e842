// A picture in memory: a cairo image surface of 8-bit ARGB pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace sim::render {

struct Pixel {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    uint8_t a = 0;
    bool operator==(const Pixel&) const = default;
};

class Image {
  public:
    Image(int width, int height);
    ~Image();
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    int width() const;
    int height() const;
    bool ok() const;             // cairo could make the surface
    std::string problem() const; // why not: "too large (at most 32767 pixels a side)", cairo's reason
    // The pixel's colour, not premultiplied; a pixel outside the picture is {}.
    Pixel At(int x, int y) const;
    // Every write checked; the file appears under PATH only once written whole.
    bool WritePng(const std::filesystem::path& path, std::string* error) const;

    cairo_surface_t* surface() const { return pixels; }

  private:
    cairo_surface_t* pixels = nullptr;
};

} // namespace sim::render
