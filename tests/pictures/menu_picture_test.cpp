// A picture of the menu open at rest on LIGHTS: the marker, the tab labels and
// the item panel are on it, and the game view far from the menu is untouched.
#include "picture_probe.h"

namespace {

using probe::Difference;

class MenuPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        draws = probe::LastFrame(probe::kMenuAtRest);
        ASSERT_FALSE(draws.empty());
        picture = std::make_unique<sim::render::Image>(probe::Render(draws));
        gameView = std::make_unique<sim::render::Image>(probe::Render({}));
        ASSERT_TRUE(picture->ok());
    }

    sim::DrawList draws;
    std::unique_ptr<sim::render::Image> picture;
    std::unique_ptr<sim::render::Image> gameView;
};

TEST_F(MenuPicture, TheMarkerFramesTheSlotOfTheSelectedTab) {
    const sim::render::Image noMarker = probe::Render(
        probe::Without(draws, [](const auto& item) { return probe::IsSprite(item, "hud_lock"); }));
    // The marker is 0.1 of the width wide and square, centred at (0.2, 0.3).
    const double half = 0.05;
    const double halfHeight = 0.05 * probe::kAspect;
    const probe::Ink marker = Difference(*picture, noMarker);
    ASSERT_GT(marker.count, 200);
    EXPECT_NEAR(marker.left, (0.2 - half) * probe::kWidth, 12);
    EXPECT_NEAR(marker.right, (0.2 + half) * probe::kWidth, 12);
    EXPECT_NEAR(marker.top, (0.3 - halfHeight) * probe::kHeight, 12);
    EXPECT_NEAR(marker.bottom, (0.3 + halfHeight) * probe::kHeight, 12);
    // A frame of brackets: its middle is left open for the label.
    EXPECT_EQ(Difference(*picture, noMarker, 0.19, 0.29, 0.21, 0.31).count, 0);
}

TEST_F(MenuPicture, TheSelectedTabLabelIsWhiteInTheMarker) {
    const sim::render::Image noLabel =
        probe::Render(probe::Without(draws, [](const auto& item) { return probe::IsText(item, "LIGHTS"); }));
    const probe::Ink label = Difference(*picture, noLabel);
    ASSERT_GT(label.count, 100);
    // Centred on x 0.2, hanging from y 0.28, inside the marker.
    EXPECT_NEAR(label.centreX(), 0.2 * probe::kWidth, 8);
    EXPECT_GE(label.top, 0.28 * probe::kHeight - 3);
    EXPECT_LT(label.bottom, 0.3 * probe::kHeight + 0.05 * probe::kAspect * probe::kHeight);
    // White at the menu's alpha of 200.
    EXPECT_GT(probe::Brightest(*picture, 0.17, 0.28, 0.23, 0.34), 200);
    // Further tabs fade: the last label, at alpha 39, is far dimmer.
    EXPECT_LT(probe::Brightest(*picture, 0.96, 0.28, 1.0, 0.34), 150);
}

TEST_F(MenuPicture, TheItemPanelDarkensTheGameViewBehindTheRows) {
    // Every pixel right of the rows' labels, from the panel's top down to
    // the last row, is darker than the game view.
    const double x0 = 0.22, y0 = 0.42, x1 = 0.28, y1 = 0.8;
    const probe::Ink panel = Difference(*picture, *gameView, x0, y0, x1, y1);
    EXPECT_EQ(panel.count,
              (static_cast<int>(x1 * probe::kWidth) - static_cast<int>(x0 * probe::kWidth)) *
                  (static_cast<int>(y1 * probe::kHeight) - static_cast<int>(y0 * probe::kHeight)));
    for (double y : {0.45, 0.6, 0.85}) {
        EXPECT_LT(probe::Brightness(picture->At(static_cast<int>(0.27 * probe::kWidth),
                                                static_cast<int>(y * probe::kHeight))),
                  probe::Brightness(gameView->At(static_cast<int>(0.27 * probe::kWidth),
                                                 static_cast<int>(y * probe::kHeight))))
            << "at y " << y;
    }
    // The first row's label is drawn on it.
    EXPECT_GT(probe::Brightest(*picture, 0.13, 0.45, 0.2, 0.48), 200);
}

TEST_F(MenuPicture, TheGameViewFarFromTheMenuIsUntouched) {
    EXPECT_EQ(Difference(*picture, *gameView, 0.0, 0.0, 1.0, 0.1).count, 0);   // the sky above the bar
    EXPECT_EQ(Difference(*picture, *gameView, 0.35, 0.45, 1.0, 1.0).count, 0); // the road right of the list
    EXPECT_EQ(Difference(*picture, *gameView, 0.0, 0.93, 1.0, 1.0).count, 0);  // below the panel
}

TEST(MenuPictures, FadingInTheLabelsStandFurtherRightAndDimmer) {
    // Six frames after opening the menu is on its way in: alpha below 200, the
    // labels slid to the right of their places.
    const sim::DrawList draws = probe::LastFrame(player::kAtTheWheel + player::kOpenMenu + player::Frames(6));
    const sim::render::Image picture = probe::Render(draws);
    const sim::render::Image noLabel =
        probe::Render(probe::Without(draws, [](const auto& item) { return probe::IsText(item, "LIGHTS"); }));
    const probe::Ink label = Difference(picture, noLabel);
    ASSERT_GT(label.count, 50);
    EXPECT_GT(label.centreX(), 0.3 * probe::kWidth);
    EXPECT_LT(probe::Brightest(picture, 0.0, 0.25, 1.0, 0.36), 200);
}

} // namespace
