// Frames to draw, and ways to see what a picture shows: a picture is compared
// with the same frame drawn without some of its items (or with nothing), and
// the pixels that differ are the ink of what was left out.
#pragma once

#include "sim/render/frame.h"
#include "sim/render/image.h"
#include "sim/render/textures.h"
#include "sim/scenario/session.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <variant>

namespace probe {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr float kAspect = 1920.0f / 1080.0f;

// At the wheel, the menu opened and left to fade in fully on LIGHTS.
inline const std::string kMenuAtRest = player::kAtTheWheel + player::kOpenMenu + player::Frames(30);

// A folder of the test's own under the temporary directory (not made yet).
inline std::filesystem::path ScratchFolder(const std::string& prefix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return std::filesystem::temp_directory_path() /
           (prefix + name + "-" + std::to_string(std::random_device{}()));
}

inline sim::DrawList LastFrame(const std::string& lines) {
    sim::RunResult run = sim::RunScenarioText(lines);
    EXPECT_TRUE(run.ok()) << run.Report();
    return run.world().lastFrameDrawList();
}

inline sim::render::Image Render(const sim::DrawList& draws, int width = kWidth, int height = kHeight) {
    sim::render::Textures textures;
    return sim::render::RenderFrame(draws, width, height, textures);
}

inline sim::DrawList Without(sim::DrawList draws, const std::function<bool(const sim::DrawItem&)>& leaveOut) {
    draws.erase(std::remove_if(draws.begin(), draws.end(), leaveOut), draws.end());
    return draws;
}

inline bool IsText(const sim::DrawItem& item, const std::string& text) {
    const auto* drawn = std::get_if<sim::DrawnText>(&item);
    return drawn != nullptr && drawn->text == text;
}

inline bool IsSprite(const sim::DrawItem& item, const std::string& texture) {
    const auto* drawn = std::get_if<sim::DrawnSprite>(&item);
    return drawn != nullptr && drawn->texture == texture;
}

inline sim::DrawnSprite Sprite(const std::string& dictionary, const std::string& texture, float x, float y,
                               float width, float height, float heading, int32_t alpha) {
    sim::DrawnSprite sprite;
    sprite.dictionary = dictionary;
    sprite.texture = texture;
    sprite.x = x;
    sprite.y = y;
    sprite.width = width;
    sprite.height = height;
    sprite.heading = heading;
    sprite.colour = {255, 255, 255, alpha};
    sprite.dictionaryLoaded = true;
    return sprite;
}

// A text styled as the menu styles its texts.
inline sim::DrawnText Text(const std::string& text, float x, float y, float scaleX, float scaleY,
                           int32_t centre) {
    sim::DrawnText drawn;
    drawn.text = text;
    drawn.x = x;
    drawn.y = y;
    drawn.style.font = 2;
    drawn.style.scaleX = scaleX;
    drawn.style.scaleY = scaleY;
    drawn.style.colour = {255, 255, 255, 255};
    drawn.style.centre = centre;
    drawn.style.dropShadowSet = true;
    drawn.style.dropShadow = {15, 15, 0, 0, 0};
    drawn.style.edgeSet = true;
    drawn.style.edge = {5, 0, 0, 0, 255};
    return drawn;
}

// The pixels where two pictures differ, inside a box given in screen fractions.
struct Ink {
    int count = 0;
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    double sumX = 0.0;
    double sumY = 0.0;
    double centreX() const { return count > 0 ? sumX / count : -1.0; }
    double centreY() const { return count > 0 ? sumY / count : -1.0; }
    int height() const { return count > 0 ? bottom - top + 1 : 0; }
};

inline Ink Difference(const sim::render::Image& a, const sim::render::Image& b, double x0 = 0.0,
                      double y0 = 0.0, double x1 = 1.0, double y1 = 1.0) {
    Ink ink;
    const int w = a.width();
    const int h = a.height();
    for (int y = static_cast<int>(y0 * h); y < static_cast<int>(y1 * h); ++y) {
        for (int x = static_cast<int>(x0 * w); x < static_cast<int>(x1 * w); ++x) {
            const sim::render::Pixel p = a.At(x, y);
            const sim::render::Pixel q = b.At(x, y);
            const int delta = std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            if (delta > 6) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.sumX += x;
                ink.sumY += y;
            }
        }
    }
    return ink;
}

// How bright the brightest pixel of the box is (0 to 255, the mean of r, g, b).
inline int Brightest(const sim::render::Image& image, double x0, double y0, double x1, double y1) {
    int best = 0;
    for (int y = static_cast<int>(y0 * image.height()); y < static_cast<int>(y1 * image.height()); ++y) {
        for (int x = static_cast<int>(x0 * image.width()); x < static_cast<int>(x1 * image.width()); ++x) {
            const sim::render::Pixel p = image.At(x, y);
            best = std::max(best, (p.r + p.g + p.b) / 3);
        }
    }
    return best;
}

inline int Brightness(const sim::render::Pixel& p) { return (p.r + p.g + p.b) / 3; }

} // namespace probe
