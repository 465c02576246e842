// A run stopped by a signal it can catch leaves neither its game folder nor a
// temporary trace behind, and keeps the trace that was there; a later run removes
// the game folders of runs whose process is gone, and no other.
#include "cli.h"

#include "probe.h"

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

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << sigabbrev_np(c.signal) << (c.ignoredHere ? " ignored by the test" : "");
}

const std::string kLong = "setting [Settings]\nvehicle car kind car\nenter car driver\nrun 1000000000\n";

// Writes a run that lasts (long.scn) and the trace of an earlier good run
// (t.jsonl), which a run stopped half-way must keep as it is.
void WriteLongRun(const Folder& folder) {
    cli::Write(folder / "long.scn", kLong);
    cli::Write(folder / "t.jsonl", "the trace of a good run\n");
}

// The long run, quiet, writing its trace over t.jsonl.
cli::Launch QuietLongRun() {
    cli::Launch launch;
    launch.args = {"--quiet", "--trace", "t.jsonl", "long.scn"};
    launch.deadline = std::chrono::seconds(60);
    return launch;
}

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
    WriteLongRun(folder);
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
                                           StopCase{SIGUSR1, false}, StopCase{SIGUSR2, false},
                                           StopCase{SIGALRM, false}, StopCase{SIGXCPU, false},
                                           StopCase{SIGXFSZ, false}, StopCase{SIGINT, true},
                                           StopCase{SIGQUIT, true}),
                         [](const ::testing::TestParamInfo<StopCase>& param) {
                             return std::string(sigabbrev_np(param.param.signal)) +
                                    (param.param.ignoredHere ? "IgnoredByTheTest" : "");
                         });

// The process id in the name of the run's game folder: the run itself, which
// goes on in a child of the process started.
pid_t RunProcess(const Folder& folder) {
    for (const auto& entry : fs::directory_iterator(folder.temporary())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("velmarin-game-", 0) == 0) {
            return static_cast<pid_t>(std::stol(name.substr(14)));
        }
    }
    return 0;
}

bool Eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Waits until the long run has made its game folder and, beside t.jsonl (one of
// FILES_BEFORE files), its temporary trace; then *RUN is the run's process id.
void AwaitTemporaryTrace(const Folder& folder, std::size_t filesBefore, pid_t* run) {
    ASSERT_TRUE(cli::WaitForGameFolder(folder));
    ASSERT_TRUE(Eventually([&] { return folder.Files().size() > filesBefore; })) << "no temporary trace";
    *run = RunProcess(folder);
}

// timeout, or a second Ctrl-C: a copy of the signal while the first one's cleanup
// runs must not end the process half-way through it.
TEST(Cli, StoppedTwiceInARowLeavesNothing) {
    Folder folder("signal-twice");
    WriteLongRun(folder);
    const auto before = folder.Files();
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int signal = attempt % 2 == 0 ? SIGTERM : SIGINT;
        cli::Launch launch = QuietLongRun();
        launch.whileRunning = [&](pid_t child) {
            ASSERT_TRUE(cli::WaitForGameFolder(folder));
            std::this_thread::sleep_for(std::chrono::milliseconds(50 + 15 * attempt));
            const pid_t run = RunProcess(folder);
            kill(child, signal); // the way timeout and a terminal send it: to both processes
            kill(run, signal);
            kill(child, signal);
            kill(run, signal);
        };
        const cli::Outcome run = cli::Run(folder, launch);
        EXPECT_EQ(run.signal, signal) << "attempt " << attempt;
        EXPECT_EQ(folder.Files(), before) << "attempt " << attempt;
        EXPECT_THAT(folder.LeftInTemporary(), IsEmpty()) << "attempt " << attempt;
    }
}

// The process started watches the run, which goes on in a child of it: killed
// outright, either one leaves nothing, and the other ends too.
struct KillCase {
    const char* name;
    bool killRun; // SIGKILL to the run (else to the process started)
    int signal;   // what ends the process started
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << c.name; }

class Killed : public ::testing::TestWithParam<KillCase> {};

TEST_P(Killed, OutrightLeavesNothing) {
    Folder folder(std::string("killed-") + GetParam().name);
    WriteLongRun(folder);
    const auto before = folder.Files();
    cli::Launch launch = QuietLongRun();
    pid_t run = 0;
    launch.whileRunning = [&](pid_t child) {
        AwaitTemporaryTrace(folder, before.size(), &run);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        kill(GetParam().killRun ? run : child, SIGKILL);
    };
    const cli::Outcome outcome = cli::Run(folder, launch);
    EXPECT_EQ(outcome.signal, GetParam().signal);
    EXPECT_TRUE(Eventually([&] { return kill(run, 0) != 0; })) << "the run ended too";
    EXPECT_TRUE(Eventually([&] { return folder.Files() == before; }));
    EXPECT_TRUE(Eventually([&] { return folder.LeftInTemporary().empty(); }));
}

INSTANTIATE_TEST_SUITE_P(Cli, Killed,
                         ::testing::Values(KillCase{"TheRun", true, SIGKILL},
                                           KillCase{"TheProcessStarted", false, SIGKILL}),
                         [](const ::testing::TestParamInfo<KillCase>& param) { return param.param.name; });

// Both killed at once: nothing could clean up, so the next run does, the game
// folder and the temporary trace beside the trace it writes.
TEST(Cli, WhatARunKilledOutrightLeftIsRemovedByTheNext) {
    Folder folder("killed-both");
    WriteLongRun(folder);
    cli::Write(folder / "short.scn", cli::kDrive);
    const auto before = folder.Files();
    cli::Launch launch = QuietLongRun();
    pid_t run = 0;
    launch.whileRunning = [&](pid_t child) {
        AwaitTemporaryTrace(folder, before.size(), &run);
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        kill(child, SIGSTOP); // the watcher cannot clean up once stopped
        kill(run, SIGKILL);
        kill(child, SIGKILL);
    };
    const cli::Outcome killed = cli::Run(folder, launch);
    ASSERT_EQ(killed.signal, SIGKILL);
    ASSERT_TRUE(Eventually([&] { return kill(run, 0) != 0; })) << "the killed run is reaped";
    EXPECT_EQ(folder.Files().size(), before.size() + 1) << "a temporary trace beside t.jsonl";
    EXPECT_EQ(folder.LeftInTemporary().size(), 1u) << "the game folder";
    const cli::Outcome next = cli::Run(folder, {"--quiet", "--trace", "t.jsonl", "short.scn"});
    EXPECT_EQ(next.status, 0) << next.err;
    auto after = folder.Files();
    EXPECT_NE(after["t.jsonl"], before.at("t.jsonl"));
    after["t.jsonl"] = before.at("t.jsonl");
    EXPECT_EQ(after, before);
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

// A plug-in that ends the process in the middle of a run: the run failed, and
// nothing of it is left.
class EndedByThePlugIn : public ::testing::TestWithParam<int> {};

TEST_P(EndedByThePlugIn, IsAFailureThatLeavesNothing) {
    Folder folder("plugin-exit-" + std::to_string(GetParam()));
    cli::Write(folder / "m.scn",
               "setting [Settings]\nrun 2\naxis 300 " + std::to_string(GetParam()) + "\nrun 5\n");
    cli::Write(folder / "t.jsonl", "the trace of a good run\n");
    const auto before = folder.Files();
    const cli::Outcome run =
        cli::Run(folder, {"--quiet", "--plugin", PROBE_PLUGIN_PATH, "--trace", "t.jsonl", "m.scn"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "velmarin-sim: the process ended half-way through the run, with exit status 0 (did the "
              "plug-in end it?): the run failed, and its trace was not kept\n");
    EXPECT_EQ(folder.Files(), before);
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cli, EndedByThePlugIn, ::testing::Values(probe::kExit, probe::kQuickExit),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return param.param == probe::kExit ? std::string("Exit")
                                                                : std::string("QuickExit");
                         });

// The id of a process that has come and gone.
pid_t GoneProcess() {
    const pid_t gone = fork();
    if (gone == 0) {
        _exit(0);
    }
    waitpid(gone, nullptr, 0);
    return gone;
}

// Beside the trace a run writes: the temporary files of runs whose process is
// gone go, and no other: not one of a live run, not one of the Windows runner
// (whose process ids are Wine's, which a Linux run cannot ask after), not a file
// that only looks like one.
TEST(Cli, ATemporaryTraceWhoseProcessIsGoneIsRemovedAndNoOther) {
    Folder folder("stale-trace");
    cli::Write(folder / "m.scn", "run 1\n");
    const pid_t gone = GoneProcess();
    const std::string id = std::to_string(gone);
    const std::string stale = ".t.jsonl.velmarin-" + id + "-0123abcd";
    const std::vector<std::string> kept{".t.jsonl.velmarin-" + std::to_string(getpid()) + "-0123abcd",
                                        ".t.jsonl.velmarin-win-" + id + "-0123abcd",
                                        ".t.jsonl.velmarin-" + id + "-notes",
                                        "t.jsonl.velmarin-" + id + "-0123abcd"};
    cli::Write(folder / stale, "left by a run killed outright");
    for (const std::string& name : kept) {
        cli::Write(folder / name, "not ours to remove");
    }
    auto expected = folder.Files();
    expected.erase(stale);
    const cli::Outcome run = cli::Run(folder, {"--quiet", "--trace", "t.jsonl", "m.scn"});
    EXPECT_EQ(run.status, 0) << run.err;
    auto after = folder.Files();
    EXPECT_EQ(after.erase("t.jsonl"), 1u);
    EXPECT_EQ(after, expected);
}

TEST(Cli, AGameFolderWhoseProcessIsGoneIsRemovedAndNoOther) {
    Folder folder("stale");
    cli::Write(folder / "m.scn", "run 1\n");
    const pid_t gone = GoneProcess();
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
