// A run in bounded memory (the runners' way) keeps only the frames that later
// lines of the scenario can look at, and running totals for call counts over a
// run or all frames, and reaches the same verdicts with the same messages as a
// run that keeps every call.
#include "sim/scenario/session.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// Frames 1-30 driving, 31 the menu opened, 32-71 with the menu open.
const std::string kDrive = "vehicle car kind car\nenter car driver\nrun 30\nhold 99\ntap 27\nrun 1\n"
                           "release 99\nrun 40\n";

struct RetentionCase {
    const char* name;
    std::string lines; // after kDrive
    std::set<int> kept;
};

void PrintTo(const RetentionCase& c, std::ostream* out) { *out << c.name; }

std::set<int> Range(int first, int last) {
    std::set<int> out;
    for (int f = first; f <= last; ++f) {
        out.insert(f);
    }
    return out;
}

class Retention : public ::testing::TestWithParam<RetentionCase> {};

TEST_P(Retention, KeepsWhatLaterLinesLookAtAndReportsAsAFullRunDoes) {
    const RetentionCase& c = GetParam();
    const sim::RunResult full = sim::RunScenarioText(kDrive + c.lines);
    sim::SessionOptions options;
    options.boundedMemory = true;
    const sim::RunResult bounded = sim::RunScenarioText(kDrive + c.lines, options);
    ASSERT_EQ(full.error, "");
    ASSERT_FALSE(full.failures.empty()) << "each case fails, so that its messages are compared";
    EXPECT_EQ(bounded.error, full.error);
    EXPECT_EQ(bounded.failures, full.failures);
    std::set<int> kept;
    for (const sim::CallRecord& record : bounded.trace().all()) {
        kept.insert(record.frame);
    }
    EXPECT_EQ(kept, c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Bounded, Retention,
    ::testing::Values(
        RetentionCase{"OnlyTheLastFrame", "expect no call GetPlayerPed\n", {71}},
        RetentionCase{"ANamedFrame", "expect no call GetPlayerPed in frame 5\nrun 2\n", {5, 73}},
        RetentionCase{"ANamedRange", "run 2\nexpect no call GetPlayerPed in frames 3-4\n", {3, 4, 73}},
        RetentionCase{"ACountOverTheRun", "expect calls 1 GetPlayerPed in run\n", {71}},
        RetentionCase{"ACountOverTheRunAfterAnotherRun",
                      "run 3\nexpect calls 1 GetPlayerPed in run\nexpect call GetPlayerPed 7 in run\n",
                      {74}},
        RetentionCase{"ASequenceOverTheRun", "expect sequence GetPlayerPed in run\n", Range(32, 71)},
        // Once the next run begins, the frames of the one before are let go.
        RetentionCase{"ASequenceOverAnEarlierRun", "expect sequence GetPlayerPed in run\nrun 1\n", {72}},
        RetentionCase{"ACountOverAll", "expect no call GetPlayerPed in all\nrun 2\n", {73}},
        RetentionCase{"ACountOfArgumentsOverAll",
                      "expect calls 3 DisableControlAction 2 99 ... in all\nrun 1\n"
                      "expect calls 1 RequestStreamedTextureDict in all\n",
                      {72}},
        RetentionCase{"ASequenceOverAll", "expect sequence GetPlayerPed in all\n", Range(1, 71)}),
    [](const ::testing::TestParamInfo<RetentionCase>& param) { return param.param.name; });

TEST(Bounded, TheStoryIsStreamedWholeAndNotKept) {
    const sim::RunResult full = sim::RunScenarioText(kDrive);
    std::ostringstream told;
    sim::SessionOptions options;
    options.boundedMemory = true;
    options.storyOut = &told;
    const sim::RunResult bounded = sim::RunScenarioText(kDrive, options);
    std::string lines;
    for (const std::string& line : full.story()) {
        lines += line + "\n";
    }
    ASSERT_GT(full.story().size(), 3u);
    EXPECT_EQ(told.str(), lines);
    EXPECT_TRUE(bounded.story().empty());
}

TEST(Bounded, ARunThatWouldPassTheLastFrameStopsTheScenario) {
    sim::SessionOptions options;
    options.maxFrames = 10;
    const sim::RunResult run = sim::RunScenarioText("run 4\nrun 7\n", options);
    EXPECT_EQ(run.error,
              "scenario:2: a run of 7 frames from frame 4 would pass frame 10, the last one a run can reach");
    EXPECT_EQ(run.frames(), 4);
    const sim::RunResult longest = sim::RunScenarioText("run 2\nrun 2147483647\n");
    EXPECT_EQ(longest.error,
              "scenario:2: a run of 2147483647 frames from frame 2 would pass frame 2147483647, the "
              "last one a run can reach");
}

} // namespace

namespace {

// Each text is read ahead on its own: the running totals of the first are let go
// when the second begins, and the second's count over its own run holds.
TEST(Bounded, ASecondTextIsReadAheadOnItsOwn) {
    const std::string first =
        "vehicle car kind car\nenter car driver\nrun 2\nexpect calls 1 GetPlayerPed in all\n";
    const std::string second =
        "run 3\nexpect calls 1 GetPlayerPed in run\nexpect call GetPlayerPed in frame 3\n";
    std::vector<std::string> failures[2];
    for (int bounded = 0; bounded < 2; ++bounded) {
        sim::SessionOptions options;
        options.boundedMemory = bounded == 1;
        sim::Session session(options);
        session.Execute(first, "first");
        session.Execute(second, "second");
        failures[bounded] = session.failures();
    }
    EXPECT_EQ(failures[1], failures[0]);
    EXPECT_EQ(failures[1].size(), 2u);
}

} // namespace
