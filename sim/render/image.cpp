/*
 * Owns one cairo image surface, reads single pixels back from it and saves it as a PNG. The
 * surface pointer is the only state; a moved-from image holds null, and the queries accept that. A
 * failed creation does not throw: it stays in the surface's status, which At and WritePng check
 * through ok() before they touch the pixels.
 */
#include "sim/render/image.h"

#include "sim/files/output_file.h"

#include <cstring>
#include <utility>

namespace sim::render {

Image::Image(int width, int height)
    : pixels(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {}

Image::~Image() {
    if (pixels != nullptr) {
        cairo_surface_destroy(pixels);
    }
}

Image::Image(Image&& other) noexcept : pixels(std::exchange(other.pixels, nullptr)) {}

// The swap hands the old surface to `other`, whose destructor releases it.
Image& Image::operator=(Image&& other) noexcept {
    std::swap(pixels, other.pixels);
    return *this;
}

int Image::width() const { return pixels != nullptr ? cairo_image_surface_get_width(pixels) : 0; }
int Image::height() const { return pixels != nullptr ? cairo_image_surface_get_height(pixels) : 0; }
bool Image::ok() const { return pixels != nullptr && cairo_surface_status(pixels) == CAIRO_STATUS_SUCCESS; }

std::string Image::problem() const {
    if (pixels == nullptr) {
        return "no surface";
    }
    const cairo_status_t status = cairo_surface_status(pixels);
    if (status == CAIRO_STATUS_INVALID_SIZE) {
        return "too large (a picture has at most 32767 pixels a side)";
    }
    return cairo_status_to_string(status);
}

Pixel Image::At(int x, int y) const {
    if (!ok() || x < 0 || y < 0 || x >= width() || y >= height()) {
        return {};
    }
    // Drawing still pending in cairo must reach memory before the bytes are read directly.
    cairo_surface_flush(pixels);
    const unsigned char* row = cairo_image_surface_get_data(pixels) +
                               static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(pixels);
    // A pixel is one 32-bit word in native byte order with alpha in the top byte, so reading it
    // whole lets the shifts below work on either endianness.
    uint32_t word = 0;
    std::memcpy(&word, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof word);
    const auto channel = [&](int shift) { return static_cast<uint32_t>((word >> shift) & 0xFFu); };
    const uint32_t a = channel(24);
    // cairo keeps colours premultiplied by alpha.
    const auto straight = [&](int shift) {
        // Adding a / 2 rounds to the nearest value: a stored 64 under alpha 128 gives (16320 + 64)
        // / 128 = 128. Alpha 0 is caught first, as it would divide by zero.
        return static_cast<uint8_t>(a == 0 ? 0 : (channel(shift) * 255u + a / 2) / a);
    };
    return {straight(16), straight(8), straight(0), static_cast<uint8_t>(a)};
}

bool Image::WritePng(const std::filesystem::path& path, std::string* error) const {
    if (!ok()) {
        *error = "cannot make " + path.string() + ": " + problem();
        return false;
    }
    OutputFile file(CleanupSlot::TemporaryPicture);
    if (!file.Open(path, error)) {
        return false;
    }
    // cairo takes a plain function pointer, so the lambda captures nothing and gets the file
    // through `closure`.
    const auto write = [](void* closure, const unsigned char* data, unsigned int length) {
        auto* out = static_cast<OutputFile*>(closure);
        out->stream().write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
        return out->ok() ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    };
    const cairo_status_t status = cairo_surface_write_to_png_stream(pixels, write, &file);
    // Handles a cairo failure while the stream is still good. If the stream itself failed, control
    // goes on to Commit, which then gives the result.
    if (status != CAIRO_STATUS_SUCCESS && file.ok()) {
        file.Abandon();
        *error = "cannot write " + path.string() + ": " + cairo_status_to_string(status);
        return false;
    }
    return file.Commit(error);
}

} // namespace sim::render
