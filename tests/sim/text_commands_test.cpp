// A drawn text is BeginTextEntry("STRING"), its string component and DrawTextAt;
// other natives may come between them, and the style set before the draw goes
// with the text into the frame's draw list.
#include "probe.h"

#include <gtest/gtest.h>

namespace {

TEST(TextCommand, OtherNativesBetweenTheComponentAndTheDrawAreAllowed) {
    // A two-way menu row: string component, then its scale and two sprites, then the draw.
    const auto run = probe::Run(probe::Do(probe::kTextWithOthersBetween) + "run 2\n");
    ASSERT_TRUE(run.ok()) << run.Report();

    const sim::DrawList& draws = run.world().lastFrameDrawList();
    ASSERT_EQ(draws.size(), 3u);
    const auto* corner = std::get_if<sim::DrawnSprite>(&draws[0]);
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->texture, "hud_corner");
    EXPECT_EQ(corner->heading, -45.0f);
    EXPECT_EQ(corner->colour[3], 200);
    EXPECT_FALSE(corner->dictionaryLoaded) << "nothing requested the dictionary";

    const auto* text = std::get_if<sim::DrawnText>(&draws[2]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Front Left Door");
    EXPECT_EQ(text->x, 0.13f);
    EXPECT_EQ(text->y, 0.45f);
    EXPECT_EQ(text->style.scaleX, 0.3f) << "the scale set after the component still styles the text";
    EXPECT_EQ(text->style.scaleY, 0.5f);
}

TEST(Notification, PostedTextGoesOnTheFeedWithANewHandle) {
    const auto run =
        probe::Run(probe::Do(probe::kPostNotification) + "run 2\nexpect feed \"Probe \\\"says\\\" hi\" "
                                                         "\"Probe \\\"says\\\" hi\"\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    ASSERT_EQ(run.world().feed().size(), 2u);
    EXPECT_EQ(run.world().feed()[0].handle, *run.trace().CallsIn(1, "PostNotification")[0]->result);
    EXPECT_EQ(run.world().feed()[1].handle, *run.trace().CallsIn(2, "PostNotification")[0]->result);
    EXPECT_NE(run.world().feed()[0].handle, run.world().feed()[1].handle);
}

} // namespace
