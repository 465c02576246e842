// A run stopped by a signal it can catch leaves neither its game folder nor a
// temporary trace behind, and keeps the trace that was there; a later run removes
// the game folders of runs whose process is gone, and no other.
#include "cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using cli::Folder;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct StopCase {
    int signal;
    // The test process itself ignores the signal, as one started from a shell's
    // background job does: the run it starts must still get it at its default.
    bool ignoredHere;
};

class Stopped : public ::testing::TestWithParam<StopCase> {};

TEST_P(Stopped, ByASignalLeavesNothingAndKeepsTheOldTrace) {
    const int signal = GetParam().signal;
    struct sigaction was {};
    if (GetParam().ignoredHere) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(signal, &ignore, &was);
    }
    Folder folder("signal-" + std::to_string(signal));
    cli::Write(folder / "long.scn",
               "setting [Settings]\nvehicle car kind car\nenter car driver\nrun 1000000000\n");
    cli::Write(folder / "t.jsonl", "the trace of a good run\n");
    const auto before = folder.Files();
    cli::Launch launch;
    launch.args = {"--trace", "t.jsonl", "long.scn"};
    launch.stdoutPath = "/dev/null";
    bool sawTemporary = false;
    launch.whileRunning = [&](pid_t child) {
        ASSERT_TRUE(cli::WaitForGameFolder(folder));
        for (int i = 0; i < 500 && !sawTemporary; ++i) {
            sawTemporary = folder.Files().size() > before.size();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100)); // well into the run
        kill(child, signal);
    };
    launch.deadline = std::chrono::seconds(60);
    const cli::Outcome run = cli::Run(folder, launch);
    if (GetParam().ignoredHere) {
        sigaction(signal, &was, nullptr);
    }
    EXPECT_TRUE(sawTemporary) << "the trace is written beside its target while the run lasts";
    EXPECT_EQ(run.signal, signal) << "the signal still ends the process";
    EXPECT_EQ(folder.Files(), before);
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cli, Stopped,
                         ::testing::Values(StopCase{SIGINT, false}, StopCase{SIGTERM, false},
                                           StopCase{SIGHUP, false}, StopCase{SIGQUIT, false},
                                           StopCase{SIGINT, true}, StopCase{SIGQUIT, true}),
                         [](const ::testing::TestParamInfo<StopCase>& param) {
                             return std::string(sigabbrev_np(param.param.signal)) +
                                    (param.param.ignoredHere ? "IgnoredByTheTest" : "");
                         });

TEST(Cli, AGameFolderWhoseProcessIsGoneIsRemovedAndNoOther) {
    Folder folder("stale");
    cli::Write(folder / "m.scn", "run 1\n");
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    const std::string stale = "velmarin-game-" + std::to_string(gone) + "-0123456789abcdef";
    const std::string alive = "velmarin-game-" + std::to_string(getpid()) + "-0123456789abcdef";
    const std::string older = "velmarin-game-0123456789abcdef"; // named as before: no owner to ask
    const std::string other = "velmarin-game-" + std::to_string(gone) + "-mine"; // not ours at all
    for (const std::string& name : {stale, alive, older, other}) {
        fs::create_directories(folder.temporary() / name);
        cli::Write(folder.temporary() / name / "Tovrane Velmarin.ini", "[Settings]\r\n");
    }
    const cli::Outcome run = cli::Run(folder, {"--quiet", "m.scn"});
    EXPECT_EQ(run.status, 0) << run.err;
    auto left = folder.LeftInTemporary();
    std::sort(left.begin(), left.end());
    EXPECT_THAT(left, ElementsAre(older, alive, other));
}

} // namespace
