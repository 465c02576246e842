// The control natives as the game answers them: a disabled control is not
// pressed for the game's own reads but still is for the disabled reads, the
// just-pressed edge lasts the one frame in which the control went down, and the
// set of disabled controls lasts one frame.
#include "probe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The probe's control frame reads control 68 in this order: IsControlPressed,
// IsControlJustPressed, DisableControlAction, IsControlPressed,
// IsControlJustPressed, IsDisabledControlPressed, IsDisabledControlJustPressed,
// GetControlValue.
std::vector<int> Reads(const sim::RunResult& run, int frame) {
    std::vector<int> out;
    for (const sim::CallRecord* call : run.trace().CallsIn(frame)) {
        if (call->args.size() == 2 && call->args[1].i == 68 && call->result) {
            out.push_back(*call->result);
        }
    }
    return out;
}

struct ControlCase {
    const char* name;
    const char* input; // scenario lines before the frame
    int frame;         // the frame read
    std::vector<int> reads;
};

// Parameters print as their case name.
void PrintTo(const ControlCase& c, std::ostream* out) { *out << c.name; }

class ControlReads : public ::testing::TestWithParam<ControlCase> {};

TEST_P(ControlReads, AnswerAsTheGameDoes) {
    const ControlCase& c = GetParam();
    const auto run = probe::Run(probe::Do(probe::kControlReads) + c.input);
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(Reads(run, c.frame), c.reads);
}

INSTANTIATE_TEST_SUITE_P(
    Probe, ControlReads,
    ::testing::Values(
        //                                         before disabling | after disabling | disabled reads | value
        ControlCase{"AtRest", "run 1\n", 1, {0, 0, 0, 0, 0, 0, 127}},
        ControlCase{"FrameOfThePress", "hold 68\nrun 1\n", 1, {1, 1, 0, 0, 1, 1, 127}},
        ControlCase{"HeldInALaterFrame", "hold 68\nrun 2\n", 2, {1, 0, 0, 0, 1, 0, 127}},
        ControlCase{"Released", "hold 68\nrun 2\nrelease 68\nrun 1\n", 3, {0, 0, 0, 0, 0, 0, 127}},
        ControlCase{"TapIsDownForOneFrame", "tap 68\nrun 2\n", 1, {1, 1, 0, 0, 1, 1, 127}},
        ControlCase{"FrameAfterATap", "tap 68\nrun 2\n", 2, {0, 0, 0, 0, 0, 0, 127}},
        ControlCase{"AxisValue", "axis 68 254\nrun 1\n", 1, {0, 0, 0, 0, 0, 0, 254}},
        ControlCase{"NegativeAxisValue", "axis 68 -5\nrun 1\n", 1, {0, 0, 0, 0, 0, 0, -5}}),
    [](const ::testing::TestParamInfo<ControlCase>& param) { return param.param.name; });

TEST(Controls, ADisabledControlIsWithheldInThatFrameOnly) {
    const auto run = probe::Run(probe::Do(probe::kControlReads) + "run 1\n" +
                                "expect withheld 68\nexpect not withheld 300\n" + probe::Do(0) + "run 1\n" +
                                "expect not withheld 68\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Controls, AControlDisabledInTheLastFrameIsPressedAgainForTheGame) {
    const auto run = probe::Run(probe::Do(probe::kControlReads) + "hold 68\nrun 2\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(Reads(run, 2)[0], 1) << "the disable of frame 1 does not carry over";
}

TEST(Controls, TappingAControlThatIsDownIsAScenarioError) {
    const auto run = probe::Run("hold 68\nrun 1\ntap 68\nrun 1\n");
    EXPECT_EQ(run.error, "scenario:3: control 68 is already down");
    EXPECT_EQ(run.frames(), 1);
}

} // namespace
