// The bounded soak: a fixed list of seeds, 50,000 frames of random legal play each
// (a million frames in all), every invariant checked after every frame. The same
// test runs in the sanitizer build (scripts/test), where a stray read or write, an
// overflow or an unaligned access stops it too.
#include "sim/soak/soak.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr int64_t kFramesPerSeed = 50000;

class Soak : public testing::TestWithParam<uint64_t> {};

TEST_P(Soak, EveryInvariantHoldsInEveryFrame) {
    soak::SoakOptions options;
    options.seed = GetParam();
    options.frames = kFramesPerSeed;
    options.minimizeSeconds = 60;
    const soak::SoakResult result = soak::Soak(options);
    EXPECT_TRUE(result.ok()) << "seed " << options.seed << ", after frame " << result.failedFrame << ": "
                             << result.violation.Describe() << "\nreplay (" << result.replayFrames
                             << " frames; velmarin-soak --replay FILE):\n"
                             << result.replay;
    EXPECT_EQ(result.frames, kFramesPerSeed);
    // The play reached the plug-in's work: driving, the menu and the feed.
    EXPECT_GT(result.coverage.drivingFrames, kFramesPerSeed / 4);
    EXPECT_GT(result.coverage.menuOpenFrames, kFramesPerSeed / 50);
    EXPECT_GT(result.coverage.notificationsPosted, 10); // fewer once the menu turns them off
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak,
                         testing::Values(1u, 2u, 3u, 5u, 8u, 13u, 21u, 34u, 55u, 89u, 144u, 233u, 377u, 610u,
                                         987u, 1597u, 2584u, 4181u, 6765u, 10946u),
                         [](const testing::TestParamInfo<uint64_t>& seed) {
                             return std::to_string(seed.param);
                         });

// The same checks against a game that varies its answers from the seed (vary), with
// walks through the menu and a driver's habits: every invariant still holds, the driving frames counted as
// the game told the plug-in (a ped still getting in is in no vehicle yet).
class VariedSoak : public testing::TestWithParam<uint64_t> {};

TEST_P(VariedSoak, EveryInvariantHoldsInEveryFrame) {
    soak::SoakOptions options;
    options.seed = GetParam();
    options.frames = kFramesPerSeed;
    options.minimizeSeconds = 60;
    options.style.variedGame = true;
    options.style.menuTours = 40;
    options.style.habits = 80;
    const soak::SoakResult result = soak::Soak(options);
    EXPECT_TRUE(result.ok()) << "seed " << options.seed
                             << " (--varied --menu-walks 40 --habits 80), after frame " << result.failedFrame
                             << ": " << result.violation.Describe() << "\nreplay (" << result.replayFrames
                             << " frames; velmarin-soak --replay FILE):\n"
                             << result.replay;
    EXPECT_EQ(result.frames, kFramesPerSeed);
    EXPECT_GT(result.coverage.drivingFrames, kFramesPerSeed / 4);
    EXPECT_GT(result.coverage.menuOpenFrames, kFramesPerSeed / 50);
    EXPECT_GT(result.coverage.notificationsPosted, 0);
}

INSTANTIATE_TEST_SUITE_P(Seeds, VariedSoak, testing::Values(1u, 2u, 3u, 4u, 5u, 6u),
                         [](const testing::TestParamInfo<uint64_t>& seed) {
                             return std::to_string(seed.param);
                         });

// The style's play: a vary line in the set-up, handles kept clear of the ones
// replacements take, and walks through the menu while the player drives.
TEST(SoakPlay, AStyleVariesTheGameAndWalksThroughTheMenu) {
    soak::PlayStyle style;
    style.variedGame = true;
    style.menuTours = 1000;
    soak::RandomPlay random(42, style);
    const std::string setup = random.Setup();
    EXPECT_NE(setup.find("\nvary 42\n"), std::string::npos) << setup;
    std::string play = setup;
    for (int i = 0; i < 3000; ++i) {
        play += random.Next().commands;
    }
    // A walk: the open combo, tab and item steps, select, back.
    EXPECT_NE(play.find("hold 99\ntap 27\n"), std::string::npos);
    EXPECT_NE(play.find("tap 19\n"), std::string::npos);
    EXPECT_NE(play.find("tap 80\n"), std::string::npos);
    for (std::size_t at = play.find(" handle "); at != std::string::npos;
         at = play.find(" handle ", at + 1)) {
        const long long handle = std::stoll(play.substr(at + 8));
        EXPECT_FALSE(handle >= 0x01000000 && handle < 0x01010000) << handle;
    }
    soak::RandomPlay plain(42);
    EXPECT_EQ(plain.Setup().find("vary"), std::string::npos);

    // A driver's habits: a signalled turn held around the hard-turn line, and out
    // of the vehicle after an exit press.
    soak::PlayStyle habits;
    habits.habits = 1000;
    soak::RandomPlay driver(43, habits);
    std::string drive = driver.Setup();
    for (int i = 0; i < 3000; ++i) {
        drive += driver.Next().commands;
    }
    EXPECT_NE(drive.find("hold 75\nleave\n"), std::string::npos);
    EXPECT_TRUE(drive.find("axis 63 17") != std::string::npos ||
                drive.find("axis 64 17") != std::string::npos);
}

// A play written out as a scenario and read back runs the same frames to the same end.
TEST(SoakPlay, ReadsBackFromItsScenarioText) {
    soak::RandomPlay random(7);
    soak::Play play;
    play.setup = random.Setup();
    while (play.Frames() < 3000) {
        play.steps.push_back(random.Next());
    }
    const soak::Play again = soak::ParsePlay(play.Text());
    EXPECT_EQ(again.Frames(), play.Frames());
    EXPECT_EQ(again.Text(), play.Text());
    const soak::PlayOutcome first = soak::RunPlay(play, sim::DefaultPluginPath());
    const soak::PlayOutcome second = soak::RunPlay(again, sim::DefaultPluginPath());
    EXPECT_TRUE(first.violation.empty()) << first.violation.Describe();
    EXPECT_EQ(first.frames, play.Frames());
    EXPECT_EQ(second.frames, first.frames);
    EXPECT_EQ(second.coverage.drivingFrames, first.coverage.drivingFrames);
    EXPECT_EQ(second.coverage.notificationsPosted, first.coverage.notificationsPosted);
}

// The same seed is the same play, so a seed named in a failure is the failure.
TEST(SoakPlay, SameSeedSamePlay) {
    soak::RandomPlay a(99);
    soak::RandomPlay b(99);
    soak::RandomPlay c(100);
    EXPECT_EQ(a.Setup(), b.Setup());
    std::string playA, playB, playC;
    c.Setup();
    for (int i = 0; i < 500; ++i) {
        playA += a.Next().commands;
        playB += b.Next().commands;
        playC += c.Next().commands;
    }
    EXPECT_EQ(playA, playB);
    EXPECT_NE(playA, playC);
}

} // namespace
