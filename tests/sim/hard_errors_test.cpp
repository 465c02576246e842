// A malformed call stops the run with a message that names the native, its hash
// and the frame.
#include "probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::HasSubstr;

// Drives the probe plug-in into one kind of malformed frame at a time and compares the error text
// the run ends with. The table cases share one parameterised body, which places the bad frame
// third so that the frame number in the message is tested too. The single tests after the table
// cover what a row cannot express: an error found at the end of a frame, what the trace and the
// world hold after a failure, and a script that never gives control back.
struct HardErrorCase {
    const char* name;
    int kind;
    const char* message;
};

// Parameters print as their case name.
void PrintTo(const HardErrorCase& c, std::ostream* out) { *out << c.name; }

class HardError : public ::testing::TestWithParam<HardErrorCase> {};

TEST_P(HardError, StopsTheRunInTheFrameOfTheCallAndNamesIt) {
    const HardErrorCase& c = GetParam();
    // Two good frames first, so the frame number in the message is checked too.
    const auto run = probe::Run("run 2\n" + probe::Do(c.kind) + "run 5\n");
    EXPECT_FALSE(run.ok());
    // The prefix and the case's message are matched as one piece, so the native's name must follow
    // directly after the frame number.
    EXPECT_THAT(run.error, HasSubstr(std::string("hard error in frame 3: ") + c.message));
    // "run 2" and "run 5" ask for seven frames. The third fails, so a count of 3 means the failing
    // frame is counted and the four after it are not run.
    EXPECT_EQ(run.frames(), 3) << "the run goes no further than the failing frame";
}

// The lambda at the end makes each case name a test suffix, so GoogleTest needs the names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Probe, HardError,
    ::testing::Values(
        HardErrorCase{"UnknownHash", probe::kUnknownNative, "unknown native 0x0123456789ABCDEF"},
        HardErrorCase{"WrongArgumentCount", probe::kWrongArgumentCount,
                      "GetPedInVehicleSeat (0xBB40DD2270B65366): takes 2 arguments, 1 pushed"},
        HardErrorCase{
            "SignExtendedSlot", probe::kSignExtendedSlot,
            "GetPedInVehicleSeat (0xBB40DD2270B65366): argument 2 is a 32-bit value but its slot is "
            "0xFFFFFFFFFFFFFFFF"},
        HardErrorCase{
            "DrawTextWithoutBegin", probe::kDrawWithoutBegin,
            "DrawTextAt (0xCD015E5BB0D96A57): no BeginTextEntry(\"STRING\") and AddTextComponentString"},
        HardErrorCase{
            "SecondDrawWithoutNewBegin", probe::kTwoDrawsOneBegin,
            "DrawTextAt (0xCD015E5BB0D96A57): no BeginTextEntry(\"STRING\") and AddTextComponentString"},
        HardErrorCase{"PostWithoutBegin", probe::kPostWithoutBegin,
                      "PostNotification (0x2ED7843F8F801023): no BeginNotification"},
        HardErrorCase{"NotificationWithTwoComponents", probe::kPostWithTwoComponents,
                      "AddTextComponentString (0x6C188BE134E074AA): a second string component"},
        HardErrorCase{"CallWithoutInit", probe::kCallWithoutInit, "nativeCall without nativeInit"},
        HardErrorCase{"PushWithoutInit", probe::kPushWithoutInit, "nativePush64 without nativeInit"},
        HardErrorCase{"PushesBeyondTheRoom", probe::kTooManyPushes,
                      "GetPedInVehicleSeat (0xBB40DD2270B65366): takes 2 arguments, 12 pushed"},
        HardErrorCase{
            "InitTwice", probe::kInitTwice,
            "nativeInit(0xD80958FC74E988A6) while the call of GetPlayerPed (0xD80958FC74E988A6) was "
            "never made"},
        HardErrorCase{
            "NullString", probe::kNullString,
            "AddTextComponentString (0x6C188BE134E074AA): argument 1 is a string but the pointer is null"},
        HardErrorCase{"BoolHoldingTwo", probe::kBoolHoldingTwo,
                      "SetVehicleSiren (0xF4924635A19EB37D): argument 2 is a bool but holds 2"},
        HardErrorCase{"ScriptReturns", probe::kReturn, "the script function returned"}),
    [](const ::testing::TestParamInfo<HardErrorCase>& param) { return param.param.name; });

// The error is found when the frame ends, not inside a call, so no native and hash stand in front
// of the message.
TEST(HardError, ATextLeftOpenAtTheEndOfAFrameStopsTheRun) {
    const auto run = probe::Run(probe::Do(probe::kTextLeftOpen) + "run 2\n");
    EXPECT_THAT(run.error,
                HasSubstr("hard error in frame 1: a text begun with BeginTextEntry was never drawn"));
}

TEST(HardError, AFailingCallIsNotRecorded) {
    const auto run = probe::Run(probe::Do(probe::kWrongArgumentCount) + "run 1\n");
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.trace().CallsIn(1, "GetPedInVehicleSeat").size(), 0u);
    // The probe reads control 300 before it does anything else in a frame. That good call stays in
    // the trace, which shows that only the failing one was left out.
    EXPECT_EQ(run.trace().CallsIn(1, "GetControlValue").size(), 1u);
}

TEST(HardError, TheCallsAfterItDoNothingAndTheScriptEndsAtItsNextWait) {
    // A Session is used instead of a RunResult because the test reads the probe's own globals by
    // name after the run.
    sim::Session session(probe::Options());
    session.Execute("vehicle car kind car handle 5\nrun 2\n" + probe::Do(probe::kGoesOnAfterError) +
                    "run 3\n");
    ASSERT_THAT(session.error(), HasSubstr("hard error in frame 3: unknown native 0x0123456789ABCDEF"));
    EXPECT_EQ(*session.Global<int>("probeResult"), 0) << "a call after the error gives 0";
    EXPECT_EQ(*session.Global<int>("probeFrames"), 3) << "the script is not resumed after its wait";
    EXPECT_TRUE(session.world().feed().empty());
    EXPECT_FALSE(session.world().FindVehicle(5)->state.siren);
    // The read of control 300 is all that frame 3 leaves in the trace: neither the unknown native
    // nor the calls the probe makes after it are recorded.
    EXPECT_EQ(session.trace().NamesIn(3), std::vector<std::string>{"GetControlValue"});
}

// A script that never waits does not hand control back to the host, so only a count kept inside
// the native calls can end the frame.
TEST(HardError, AScriptThatNeverWaitsIsStoppedInsideACall) {
    const auto run = probe::Run(probe::Do(probe::kNeverWaits) + "run 2\n");
    EXPECT_THAT(
        run.error,
        HasSubstr(
            "hard error in frame 1: more than 1000000 native calls in one frame: the script never waits"));
    EXPECT_EQ(run.frames(), 1);
}

} // namespace
