// The bounded soak: a fixed list of seeds, 50,000 frames of random legal play each
// (a million frames in all), every invariant checked after every frame. The same
// test runs in the sanitizer build (scripts/test), where a stray read or write, an
// overflow or an unaligned access stops it too.
#include "sim/soak/soak.h"
#include "sim/world/variation.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <string>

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
    EXPECT_NE(drive.find("hold 75\nget-out"), std::string::npos); // the press starts the climb out
    EXPECT_TRUE(drive.find("axis 63 17") != std::string::npos ||
                drive.find("axis 64 17") != std::string::npos);
}

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++count;
    }
    return count;
}

// The player mostly walks up and climbs in and out, over the game's own duration
// or a short one down to a single frame, and now and then is put in or out at once.
TEST(SoakPlay, ThePlayerMostlyGetsInAndOutOverFrames) {
    soak::RandomPlay random(5);
    std::string play = random.Setup();
    for (int i = 0; i < 6000; ++i) {
        play += random.Next().commands;
    }
    const std::size_t walksIn = Count(play, "\nget-in ");
    const std::size_t climbsOut = Count(play, "\nget-out");
    EXPECT_GT(walksIn, Count(play, "\nenter "));
    EXPECT_GT(climbsOut, Count(play, "\nleave\n"));
    EXPECT_GT(Count(play, "\nleave\n"), 0u);
    EXPECT_GT(Count(play, "\nget-out\n"), 0u);
    for (const char* duration : {" driver frames 1\n", "\nget-out frames 1\n", " passenger "}) {
        EXPECT_GT(Count(play, duration), 0u) << duration;
    }
}

// The generator's own picture of the scene and the repairer's agree line for line:
// a generated play, getting in and out over frames, the game pulling the player
// out and replacing vehicles, has nothing the repairer would drop, and the stand-in
// host accepts all of it.
TEST(SoakPlay, EveryGeneratedLineIsOneTheRepairerKeepsAndTheHostAccepts) {
    soak::PlayStyle varied;
    varied.variedGame = true;
    varied.menuTours = 40;
    varied.habits = 80;
    for (const soak::PlayStyle& style : {soak::PlayStyle{}, varied}) {
        for (const uint64_t seed : {1u, 2u, 3u, 4u}) {
            soak::RandomPlay random(seed, style);
            soak::Play play;
            play.setup = random.Setup();
            while (play.Frames() < 20000) {
                play.steps.push_back(random.Next());
            }
            EXPECT_EQ(soak::Repaired(play).Text(), play.Text()) << "seed " << seed;
            const soak::PlayOutcome outcome = soak::RunPlay(play, sim::DefaultPluginPath());
            EXPECT_TRUE(outcome.violation.empty()) << "seed " << seed << ": " << outcome.violation.Describe();
            EXPECT_GT(outcome.coverage.gettingInFrames, 1000) << "seed " << seed;
            EXPECT_GT(outcome.coverage.gettingOutFrames, 500) << "seed " << seed;
        }
    }
}

// What the repairer drops of a cut play, and what it keeps: the scene followed
// through getting in and out frame by frame. Each play as cut is refused by the
// stand-in host; as repaired, it runs.
struct RepairCase {
    const char* name;
    const char* cut;
    const char* repaired;
};

const RepairCase kRepairCases[] = {
    {"get-out on foot", "vehicle car handle 7\nget-out\nrun 1\n", "vehicle car handle 7\nrun 1\n"},
    {"no second get-in or a get-out while getting in; out once seated",
     "vehicle car handle 7\nget-in car driver frames 3\nrun 2\nget-in car driver\nget-out\nrun 1\n"
     "get-out frames 1\nrun 1\nget-in car passenger 1 frames 1\nrun 1\n",
     "vehicle car handle 7\nget-in car driver frames 3\nrun 3\nget-out frames 1\nrun 1\n"
     "get-in car passenger 1 frames 1\nrun 1\n"},
    {"the seat kept for the player until leave ends getting in",
     "vehicle car handle 7\nped bob handle 8\nget-in car driver\nrun 1\nseat bob car driver\n"
     "seat bob car passenger 0\nrun 1\nleave\nseat bob car driver\nget-in car driver\nrun 1\n",
     "vehicle car handle 7\nped bob handle 8\nget-in car driver\nrun 1\nseat bob car passenger 0\nrun 1\n"
     "leave\nseat bob car driver\nrun 1\n"},
    {"delete ends getting in on foot",
     "vehicle car handle 7\nvehicle van handle 9\nget-in car driver\nrun 1\ndelete car\nget-out\n"
     "get-in van driver frames 2\nrun 1\nset car engine on\nrun 1\nget-out\nrun 1\n",
     "vehicle car handle 7\nvehicle van handle 9\nget-in car driver\nrun 1\ndelete car\n"
     "get-in van driver frames 2\nrun 2\nget-out\nrun 1\n"},
    {"enter ends getting in in its seat; getting out goes on for its frames",
     "vehicle car handle 7\nget-in car driver\nrun 1\nenter car passenger 2\nrun 1\nget-out frames 2\n"
     "run 1\nget-in car driver\nrun 1\nget-in car driver\nrun 1\n",
     "vehicle car handle 7\nget-in car driver\nrun 1\nenter car passenger 2\nrun 1\nget-out frames 2\n"
     "run 2\nget-in car driver\nrun 1\n"},
};

class RepairedCut : public testing::TestWithParam<RepairCase> {};

TEST_P(RepairedCut, DropsWhatTheCutMadeIllegalAndKeepsTheRest) {
    const RepairCase& c = GetParam();
    const soak::Play cut = soak::ParsePlay(c.cut);
    EXPECT_EQ(soak::Repaired(cut).Text(), c.repaired);
    EXPECT_EQ(soak::RunPlay(cut, sim::DefaultPluginPath()).violation.invariant, "scenario");
    const soak::PlayOutcome repaired = soak::RunPlay(soak::ParsePlay(c.repaired), sim::DefaultPluginPath());
    EXPECT_TRUE(repaired.violation.empty()) << repaired.violation.Describe();
}

INSTANTIATE_TEST_SUITE_P(Cuts, RepairedCut, testing::ValuesIn(kRepairCases),
                         [](const testing::TestParamInfo<RepairCase>& c) {
                             std::string name;
                             for (const char* p = c.param.name; *p != '\0'; ++p) {
                                 const bool word = std::isalnum(static_cast<unsigned char>(*p)) != 0;
                                 name += word ? *p : '_';
                             }
                             return name;
                         });

// A varied game pulls a seated player out as a frame begins: a get-out after that
// frame is dropped; with the game no longer varied by then it stays. The frame
// comes from the game's own draw, and the host's verdict on the cut shows it.
TEST(RepairedPlay, ForeseesTheVariedGamePullingThePlayerOut) {
    constexpr int32_t kSeed = 5;
    sim::Variation game;
    game.Start(kSeed, sim::kVaryPullOut);
    int pulledOut = 2; // a frame to settle in first
    while (game.SceneChangeAt(pulledOut, true) != sim::SceneChange::PullOut) {
        ++pulledOut;
    }
    const std::string scene = "vehicle car handle 7\nenter car driver\n";
    const std::string before = "run " + std::to_string(pulledOut - 1) + "\n";
    const std::string after = "run 1\nget-out\nrun 1\n";
    const soak::Play cut = soak::ParsePlay(scene + "vary 5 pull-out\n" + before + after);
    EXPECT_EQ(soak::RunPlay(cut, sim::DefaultPluginPath()).violation.invariant, "scenario");
    const soak::Play repaired = soak::Repaired(cut);
    EXPECT_EQ(repaired.Text(), scene + "vary 5 pull-out\nrun " + std::to_string(pulledOut + 1) + "\n");
    EXPECT_TRUE(soak::RunPlay(repaired, sim::DefaultPluginPath()).violation.empty());

    const soak::Play calm = soak::ParsePlay(scene + "vary 5 pull-out\n" + before + "vary off\n" + after);
    EXPECT_EQ(soak::Repaired(calm).Text(), calm.Text());
    EXPECT_TRUE(soak::RunPlay(calm, sim::DefaultPluginPath()).violation.empty());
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
