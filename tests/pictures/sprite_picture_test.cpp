// How sprites stand on a picture: by their centre, in screen fractions, turned
// by their heading, mirrored by a negative size, faded by their alpha.
#include "picture_probe.h"

#include <cairo.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using probe::Difference;
using probe::Sprite;

const sim::render::Image& GameView() {
    static const sim::render::Image view = probe::Render({});
    return view;
}

probe::Ink InkOf(const sim::DrawnSprite& sprite) { return Difference(probe::Render({sprite}), GameView()); }

TEST(SpritePictures, ASpriteCoversItsBoxAroundItsCentre) {
    // A filled mark 0.1 wide and square, its centre at (0.3, 0.6); the mark
    // fills the middle 0.44 of its box.
    const probe::Ink ink =
        InkOf(Sprite("helicopterhud", "hud_dest", 0.3f, 0.6f, 0.1f, 0.1f * probe::kAspect, 0.0f, 255));
    ASSERT_GT(ink.count, 0);
    EXPECT_NEAR(ink.centreX(), 0.3 * probe::kWidth, 1.0);
    EXPECT_NEAR(ink.centreY(), 0.6 * probe::kHeight, 1.0);
    EXPECT_NEAR(ink.right - ink.left + 1, 0.44 * 0.1 * probe::kWidth, 3);
    EXPECT_NEAR(ink.height(), 0.44 * 0.1 * probe::kWidth, 3); // square on screen
}

struct Facing {
    const char* what;
    float width;
    float heading;
    int dx; // the side of its centre the triangle's bulk lies on: its base side
    int dy;
};

class ArrowFacing : public ::testing::TestWithParam<Facing> {};

// The arrow texture points up. A heading turns it clockwise on the screen; a
// negative width mirrors it on the screen after the turn, so the item list's
// pair of arrows (-90, widths 0.01 and -0.01) points out to both sides.
TEST_P(ArrowFacing, TheTriangleLiesWhereItsHeadingAndMirrorPut) {
    const Facing& c = GetParam();
    const probe::Ink ink = InkOf(
        Sprite("helicopterhud", "hudarrow", 0.5f, 0.5f, c.width, 0.08f * probe::kAspect, c.heading, 255));
    ASSERT_GT(ink.count, 0);
    const double cx = 0.5 * probe::kWidth;
    const double cy = 0.5 * probe::kHeight;
    // Which side of the centre the ink lies on: -1, 0 (within 4 pixels) or 1.
    const auto side = [](double d) { return d > 4 ? 1 : d < -4 ? -1 : 0; };
    EXPECT_EQ(side(ink.centreX() - cx), c.dx) << c.what << ": ink centre x " << ink.centreX();
    EXPECT_EQ(side(ink.centreY() - cy), c.dy) << c.what << ": ink centre y " << ink.centreY();
}

INSTANTIATE_TEST_SUITE_P(Headings, ArrowFacing,
                         ::testing::Values(Facing{"up", 0.08f, 0.0f, 0, 1},
                                           Facing{"right", 0.08f, 90.0f, -1, 0},
                                           Facing{"left", 0.08f, -90.0f, 1, 0},
                                           Facing{"left, mirrored: right", -0.08f, -90.0f, -1, 0},
                                           Facing{"up, mirrored: still up", -0.08f, 0.0f, 0, 1}));

TEST(SpritePictures, TheListCornersBracketTheRowFromBothSides) {
    // The row's corner pair as the item list draws it: the left one opens to the
    // right (its ink left of its centre), the mirrored one the other way.
    const probe::Ink left =
        InkOf(Sprite("helicopterhud", "hud_corner", 0.4f, 0.5f, 0.05f, 0.05f * probe::kAspect, -45.0f, 255));
    const probe::Ink right =
        InkOf(Sprite("helicopterhud", "hud_corner", 0.6f, 0.5f, -0.05f, 0.05f * probe::kAspect, -45.0f, 255));
    EXPECT_LT(left.centreX(), 0.4 * probe::kWidth - 4);
    EXPECT_GT(right.centreX(), 0.6 * probe::kWidth + 4);
    EXPECT_NEAR(left.centreY(), 0.5 * probe::kHeight, 2);
    EXPECT_NEAR(right.centreY(), 0.5 * probe::kHeight, 2);
}

TEST(SpritePictures, ANegativeHeightTurnsTheGradientUpsideDown) {
    // The band is densest at its lower edge; the item list's panel (height -0.5)
    // is densest at its upper edge, under the tab bar.
    for (float height : {0.5f, -0.5f}) {
        const sim::render::Image picture =
            probe::Render({Sprite("mphud", "missionpassedgradient", 0.5f, 0.5f, 0.4f, height, 0.0f, 255)});
        const int upper =
            probe::Brightness(picture.At(960, 300)) - probe::Brightness(GameView().At(960, 300));
        const int lower =
            probe::Brightness(picture.At(960, 780)) - probe::Brightness(GameView().At(960, 780));
        if (height > 0) {
            EXPECT_LT(lower, upper) << "the band darkens its lower edge more";
        } else {
            EXPECT_LT(upper, lower) << "the panel darkens its upper edge more";
        }
    }
}

TEST(SpritePictures, AlphaFadesASprite) {
    const auto strength = [](int32_t alpha) {
        const sim::render::Image picture = probe::Render(
            {Sprite("helicopterhud", "hud_dest", 0.5f, 0.5f, 0.2f, 0.2f * probe::kAspect, 0.0f, alpha)});
        return probe::Brightness(picture.At(960, 540)) - probe::Brightness(GameView().At(960, 540));
    };
    EXPECT_EQ(strength(0), 0);
    EXPECT_GT(strength(60), 0);
    EXPECT_GT(strength(255), strength(60) + 50);
}

TEST(SpritePictures, NothingComesFromADictionaryThatIsNotLoaded) {
    sim::DrawnSprite sprite = Sprite("helicopterhud", "hud_dest", 0.5f, 0.5f, 0.2f, 0.2f, 0.0f, 255);
    sprite.dictionaryLoaded = false;
    EXPECT_EQ(InkOf(sprite).count, 0);
}

class TextureFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        folder = probe::ScratchFolder("velmarin-textures-");
        fs::create_directories(folder / "helicopterhud");
    }
    void TearDown() override { fs::remove_all(folder); }

    // A plain red square as a player's extracted texture.
    void WriteRedTexture(const std::string& texture) {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        ASSERT_EQ(
            cairo_surface_write_to_png(surface, (folder / "helicopterhud" / (texture + ".png")).c_str()),
            CAIRO_STATUS_SUCCESS);
        cairo_surface_destroy(surface);
    }

    sim::render::Pixel CentreWith(const std::string& texture) {
        sim::render::Textures textures(folder);
        const sim::render::Image picture =
            sim::render::RenderFrame({Sprite("helicopterhud", texture, 0.5f, 0.5f, 0.2f, 0.2f, 0.0f, 255)},
                                     probe::kWidth, probe::kHeight, textures);
        return picture.At(960, 540);
    }

    fs::path folder;
};

TEST_F(TextureFolder, AFileInTheFolderIsDrawnInPlaceOfTheStandIn) {
    WriteRedTexture("hud_dest");
    EXPECT_EQ(CentreWith("hud_dest"), (sim::render::Pixel{255, 0, 0, 255}));
}

TEST_F(TextureFolder, WithoutAReadableFileTheStandInIsDrawn) {
    std::ofstream(folder / "helicopterhud" / "hud_dest.png") << "not a picture";
    const sim::render::Pixel standIn = CentreWith("hud_dest");
    EXPECT_GT(standIn.g, 200); // the white filled mark, not red
    EXPECT_GT(CentreWith("hud_outline").g, 0);
}

} // namespace
