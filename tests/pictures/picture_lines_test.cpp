// The scenario's picture lines: what they write, and that a run with pictures is
// the same run, call for call and line for line, as one without.
#include "picture_probe.h"

#include "sim/render/png_pictures.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder path, runs scenario lines with or without a picture writer, and
// reads the written PNGs back as images that the probe functions can compare.
class PictureLines : public ::testing::Test {
  protected:
    // Only the path is chosen here. Its random number keeps runs of the same test apart, and a
    // test that needs the folder beforehand makes it itself.
    void SetUp() override { folder = probe::ScratchFolder("velmarin-pictures-"); }
    // Also fine when nothing was written: remove_all on a path that does not exist is no error.
    void TearDown() override { fs::remove_all(folder); }

    // Runs the lines with the call trace always switched on, so runs with and without a writer
    // differ in the writer alone. A null writer stands for a runner that cannot draw; a null trace
    // drops the recorded calls.
    sim::RunResult Run(const std::string& lines, sim::PictureWriter* writer, std::string* trace = nullptr) {
        std::ostringstream calls;
        sim::SessionOptions options;
        options.pictureWriter = writer;
        options.traceOut = &calls;
        sim::RunResult run = sim::RunScenarioText(lines, options);
        if (trace != nullptr) {
            *trace = calls.str();
        }
        return run;
    }

    // Paints the decoded PNG onto a new image of the same size, pixel for pixel, because
    // Difference compares Image objects and not cairo surfaces.
    static sim::render::Image Read(const fs::path& file) {
        cairo_surface_t* surface = cairo_image_surface_create_from_png(file.c_str());
        sim::render::Image image(cairo_image_surface_get_width(surface),
                                 cairo_image_surface_get_height(surface));
        cairo_t* cr = cairo_create(image.surface());
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return image;
    }

    fs::path folder;
};

TEST_F(PictureLines, APictureIsTheLastFrameAtTheScreenSize) {
    sim::render::PngPictures pictures(folder, {});
    const sim::RunResult run =
        Run("screen 1280 720\n" + probe::kMenuAtRest + "picture lights LIGHTS at rest\n", &pictures);
    ASSERT_TRUE(run.ok()) << run.Report();
    ASSERT_EQ(pictures.written(), (std::vector<fs::path>{folder / "lights.png"}));
    const sim::render::Image written = Read(folder / "lights.png");
    ASSERT_EQ(written.width(), 1280);
    ASSERT_EQ(written.height(), 720);
    // The picture line comes last in the scenario, so the run's last frame is still the one
    // pictured. Frames run after it would make this redraw a different picture.
    sim::render::Textures textures;
    const sim::render::Image again =
        sim::render::RenderFrame(run.world().lastFrameDrawList(), 1280, 720, textures);
    // Difference walks the first image's size and ignores pixels whose channels differ by 6 or
    // less in sum, hence the size checks before it.
    EXPECT_EQ(probe::Difference(written, again).count, 0);
    // Guards against a match of two empty pictures: the menu must really be on it.
    EXPECT_GT(probe::Difference(written, probe::Render({}, 1280, 720)).count, 1000);
}

TEST_F(PictureLines, PicturesChangeNeitherTheTraceNorTheStory) {
    // The same steps as withPictures without its picture and contact-sheet lines; change both
    // together, or the traces differ for another reason.
    const std::string drive = probe::kMenuAtRest + "tap 74\nrun 3\n";
    const std::string withPictures =
        probe::kMenuAtRest +
        "picture at-rest\ntap 74\npicture before-the-tap \"the tap is not yet run\"\nrun 3\n"
        "picture moving\ncontact-sheet sheet\n";
    std::string plainTrace;
    std::string picturedTrace;
    const sim::RunResult plain = Run(drive, nullptr, &plainTrace);
    sim::render::PngPictures pictures(folder, {});
    const sim::RunResult pictured = Run(withPictures, &pictures, &picturedTrace);
    ASSERT_TRUE(plain.ok()) << plain.Report();
    ASSERT_TRUE(pictured.ok()) << pictured.Report();
    // Three pictures and the contact sheet, which counts as written too.
    EXPECT_EQ(pictures.written().size(), 4u);
    EXPECT_EQ(picturedTrace, plainTrace);
    EXPECT_EQ(pictured.story(), plain.story());
    // And a runner that cannot draw runs the picture lines to the same end.
    std::string blindTrace;
    const sim::RunResult blind = Run(withPictures, nullptr, &blindTrace);
    ASSERT_TRUE(blind.ok()) << blind.Report();
    EXPECT_EQ(blindTrace, plainTrace);
    EXPECT_EQ(blind.story(), plain.story());
}

TEST_F(PictureLines, TheContactSheetLaysThePicturesSideBySide) {
    sim::render::PngPictures pictures(folder, {});
    const sim::RunResult run = Run(probe::kMenuAtRest + "picture one\ntap 74\nrun 25\npicture two\n"
                                                        "contact-sheet sheet \"Two tabs\"\n",
                                   &pictures);
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::render::Image sheet = Read(folder / "sheet.png");
    // Two thumbnails in one row, 640 pixels wide, with room for the captions.
    EXPECT_GT(sheet.width(), 2 * sim::render::kThumbnailWidth);
    // A thumbnail is 640 wide, so the width lies between 1280 and 1920: two columns and no third.
    EXPECT_LT(sheet.width(), 3 * sim::render::kThumbnailWidth);
    // A 1920 x 1080 picture scaled to 640 wide is 360 high; two rows would need at least 720.
    EXPECT_GT(sheet.height(), 360);
    EXPECT_LT(sheet.height(), 720);
}

TEST_F(PictureLines, APictureNameUsedAgainReplacesTheEarlierPicture) {
    sim::render::PngPictures pictures(folder, {});
    const sim::RunResult run =
        Run(probe::kMenuAtRest + "picture menu\ntap 80\nrun 40\npicture menu gone\n", &pictures);
    ASSERT_TRUE(run.ok()) << run.Report();
    // The reused name is listed once, not once per picture line.
    EXPECT_EQ(pictures.written().size(), 1u);
    // The menu has gone: the picture is the bare game view.
    EXPECT_EQ(probe::Difference(Read(folder / "menu.png"), probe::Render({})).count, 0);
}

// One faulty scenario: line may hold good lines before the mistake, and says is a part of the
// expected error, not all of it.
struct BadLine {
    const char* line;
    const char* says;
    std::size_t written; // pictures written before the mistake
};

// PictureLines already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class PictureLineMistakes : public PictureLines, public ::testing::WithParamInterface<BadLine> {};

TEST_P(PictureLineMistakes, StopTheScenarioWithAReason) {
    sim::render::PngPictures pictures(folder, {});
    const sim::RunResult run = Run(GetParam().line, &pictures);
    EXPECT_NE(run.error.find(GetParam().says), std::string::npos) << run.error;
    EXPECT_EQ(pictures.written().size(), GetParam().written);
}

// Most cases run a frame first, since otherwise the missing frame could be the error reported. In
// the overwrite case picture a is already written when the sheet asks for its name, hence the 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, PictureLineMistakes,
    ::testing::Values(BadLine{"picture too-early\n", "no frame has run yet", 0},
                      BadLine{"run 1\npicture ../outside\n", "a picture name is", 0},
                      BadLine{"run 1\npicture sub/dir\n", "a picture name is", 0},
                      BadLine{"run 1\npicture\n", "missing picture name", 0},
                      BadLine{"run 1\ncontact-sheet sheet\n", "no pictures yet", 0},
                      BadLine{"run 1\npicture a\ncontact-sheet a\n", "would overwrite the picture a", 1},
                      BadLine{"screen 0 0\nrun 1\npicture flat\n", "no picture of a 0 x 0 screen", 0}));

TEST_F(PictureLines, AFolderThatCannotBeMadeStopsTheRun) {
    fs::create_directories(folder);
    // The temporary stream closes at the end of this statement, leaving a plain file where the
    // writer needs a parent folder. The failure is expected in the run's error, not when the
    // writer is built.
    std::ofstream(folder / "taken") << "a file, not a folder";
    sim::render::PngPictures pictures(folder / "taken" / "pictures", {});
    const sim::RunResult run = Run("run 1\npicture one\n", &pictures);
    EXPECT_NE(run.error.find("cannot make the picture folder"), std::string::npos) << run.error;
}

} // namespace
