// How texts stand on a picture: hanging from their y, at their left end or
// centred, sized by the scale pair and the screen height, wrapped at the wrap end.
#include "picture_probe.h"

#include "sim/render/text.h"

#include <algorithm>

namespace {

using probe::Difference;
using probe::Text;

probe::Ink InkOf(const sim::DrawnText& text, int width = probe::kWidth, int height = probe::kHeight) {
    return Difference(probe::Render({text}, width, height), probe::Render({}, width, height));
}

TEST(TextPictures, ALeftTextStartsAtItsXAndHangsFromItsY) {
    const probe::Ink ink = InkOf(Text("Neon Left", 0.4f, 0.5f, 0.3f, 0.5f, 0));
    ASSERT_GT(ink.count, 0);
    EXPECT_NEAR(ink.left, 0.4 * probe::kWidth, 3);
    EXPECT_GE(ink.top, 0.5 * probe::kHeight - 2);
    EXPECT_LT(ink.bottom, 0.55 * probe::kHeight);
}

TEST(TextPictures, ACentredTextIsCentredOnItsX) {
    const probe::Ink ink = InkOf(Text("In Development", 0.19f, 0.5f, 0.6f, 0.8f, 1));
    ASSERT_GT(ink.count, 0);
    EXPECT_NEAR((ink.left + ink.right) / 2.0, 0.19 * probe::kWidth, 4);
}

TEST(TextPictures, TheSizeFollowsTheVerticalScaleAndTheScreenHeight) {
    // Capitals are about 0.73 of the em square, and the em square is
    // scaleY * 0.05 of the screen height.
    const auto capHeight = [](float scaleY, int height) {
        return InkOf(Text("HHHH", 0.3f, 0.3f, 0.5f, scaleY, 0), height * 16 / 9, height).height();
    };
    EXPECT_NEAR(capHeight(0.5f, 1080), 0.73 * 0.5 * sim::render::kEmPerScale * 1080, 2);
    EXPECT_NEAR(capHeight(1.0f, 1080), 2 * capHeight(0.5f, 1080), 3);
    EXPECT_NEAR(capHeight(0.5f, 2160), 2 * capHeight(0.5f, 1080), 3);
}

TEST(TextPictures, TheHorizontalScaleNarrowsTheGlyphs) {
    const probe::Ink wide = InkOf(Text("Front Left Door", 0.13f, 0.45f, 0.3f, 0.5f, 0));
    const probe::Ink narrow = InkOf(Text("Front Left Door", 0.13f, 0.45f, 0.2f, 0.5f, 0));
    EXPECT_NEAR((narrow.right - narrow.left) / static_cast<double>(wide.right - wide.left), 0.2 / 0.3, 0.05);
    EXPECT_EQ(narrow.height(), wide.height());
}

TEST(TextPictures, AlphaFadesTheTextAndZeroHidesIt) {
    sim::DrawnText text = Text("SETTINGS", 0.5f, 0.3f, 0.6f, 0.8f, 1);
    const int full = probe::Brightest(probe::Render({text}), 0.4, 0.28, 0.6, 0.34);
    text.style.colour[3] = 39;
    const int faint = probe::Brightest(probe::Render({text}), 0.4, 0.28, 0.6, 0.34);
    text.style.colour[3] = 0;
    EXPECT_GT(full, faint + 100);
    EXPECT_EQ(InkOf(text).count, 0);
}

// White text on the grey road: the pixels darker than the road around the letters.
probe::Ink Darkened(const sim::DrawnText& text) {
    const sim::render::Image picture = probe::Render({text});
    const sim::render::Image road = probe::Render({});
    probe::Ink ink;
    for (int y = 700; y < 880; ++y) {
        for (int x = 760; x < 1160; ++x) {
            if (probe::Brightness(picture.At(x, y)) + 20 < probe::Brightness(road.At(x, y))) {
                ++ink.count;
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
        }
    }
    return ink;
}

TEST(TextPictures, TheMenusTextsHaveNeitherEdgeNorShadow) {
    // The menus ask for an edge of 5 in black (the game draws no edge) and a shadow
    // 15 pixels away whose alpha is 0 (the game draws it clear).
    const sim::DrawnText menu = Text("WINDOWS", 0.5f, 0.7f, 0.6f, 0.8f, 1);
    ASSERT_TRUE(menu.style.edgeSet);
    ASSERT_TRUE(menu.style.dropShadowSet);
    EXPECT_EQ(Darkened(menu).count, 0);
    sim::DrawnText plain = menu;
    plain.style.edgeSet = false;
    plain.style.dropShadowSet = false;
    EXPECT_EQ(Difference(probe::Render({menu}), probe::Render({plain})).count, 0);
}

TEST(TextPictures, AShadowFallsItsDistanceInPixelsOfA720LineScreenInItsColour) {
    sim::DrawnText text = Text("WINDOWS", 0.5f, 0.7f, 0.6f, 0.8f, 1);
    text.style.edgeSet = false;
    text.style.dropShadow = {6, 0, 0, 0, 255};
    const probe::Ink near = Darkened(text);
    text.style.dropShadow = {12, 0, 0, 0, 255};
    const probe::Ink far = Darkened(text);
    ASSERT_GT(near.count, 300);
    // 6 more pixels of a 720-line screen are 9 on this 1080-line picture, down and right.
    EXPECT_NEAR(far.right - near.right, 9, 1);
    EXPECT_NEAR(far.bottom - near.bottom, 9, 1);
    text.style.dropShadow = {12, 0, 0, 0, 0};
    EXPECT_EQ(Darkened(text).count, 0) << "a clear shadow";
    text.style.dropShadow = {12, 255, 255, 255, 255};
    EXPECT_EQ(Darkened(text).count, 0) << "a white shadow darkens nothing";
}

TEST(TextPictures, ALongTextWrapsAtTheWrapEnd) {
    sim::DrawnText text = Text("Auto Turn Off Indicator", 0.5f, 0.4f, 0.3f, 0.5f, 0);
    const probe::Ink oneLine = InkOf(text);
    text.style.wrapEnd = 0.56f;
    const probe::Ink wrapped = InkOf(text);
    EXPECT_LE(wrapped.right, 0.56 * probe::kWidth + 3);
    EXPECT_GT(wrapped.height(), oneLine.height() + 10); // two or more lines, one under the other

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
    cairo_t* cr = cairo_create(surface);
    const auto lines = sim::render::WrapText(cr, text, probe::kWidth, probe::kHeight);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    EXPECT_GE(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines) {
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, "Auto Turn Off Indicator");
}

} // namespace
