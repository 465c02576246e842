// The JSON trace: keys in a fixed order, arguments by meaning, floats as the
// shortest decimal that reads back to the same single-precision value.
#include "probe.h"
#include "sim/trace/trace.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// Pins down the text of the JSON trace, from single floats, strings and hashes up to the whole
// lines a run writes to its trace stream. The value tests call the formatters directly, while the
// run test compares complete lines, so that key order, argument form and null results are fixed
// together. Each recorded call is one JSON object on a line of its own.
TEST(TraceFormat, FloatsAreTheShortestDecimalThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // 0.1f * 3.0f rounds to the same float as 0.3f and so prints short. 1.0f - 6 * 0.1f lands one
    // float below 0.4f and needs eight digits to be told from it. 100000 prints as 1e+05 because
    // that is one character shorter, and -0 keeps its sign so that it reads back as the same
    // value.
    for (const Case& c :
         {Case{0.5f, "0.5"}, Case{-90.0f, "-90"}, Case{-45.0f, "-45"}, Case{0.1f, "0.1"},
          Case{0.003921569f, "0.003921569"}, Case{1.0f, "1"}, Case{0.0f, "0"}, Case{-0.0f, "-0"},
          Case{1e-5f, "1e-05"}, Case{100000.0f, "1e+05"}, Case{0.28f, "0.28"}, Case{0.1f * 3.0f, "0.3"},
          Case{1.0f - 6 * 0.1f, "0.39999998"}}) {
        EXPECT_EQ(sim::FormatFloat(c.value), c.text);
    }
    // JSON has no number for NaN or infinity, so these are written as quoted strings, with the
    // quotes as part of the result.
    EXPECT_EQ(sim::FormatFloat(std::numeric_limits<float>::quiet_NaN()), "\"NaN\"");
    EXPECT_EQ(sim::FormatFloat(-std::numeric_limits<float>::infinity()), "\"-Infinity\"");
}

TEST(TraceFormat, EveryFormattedFloatReadsBackExactly) {
    // The factor 1.37 gives about a hundred values over fourteen powers of ten, with varied digits
    // and both plain and exponent forms.
    for (float value = 1e-7f; value < 1e7f; value *= 1.37f) {
        for (float f : {value, -value}) {
            const std::string text = sim::FormatFloat(f);
            // None of the values is 0, so text that cannot be parsed leaves this 0 in place and
            // fails the comparison.
            float back = 0.0f;
            std::from_chars(text.data(), text.data() + text.size(), back);
            EXPECT_EQ(back, f) << text;
        }
    }
}

TEST(TraceFormat, AFrameOfCallsAsJsonLines) {
    std::ostringstream out;
    sim::SessionOptions options = probe::Options();
    // The options keep only the address of the stream, so it has to outlive the run.
    options.traceOut = &out;
    const auto run =
        sim::RunScenarioText(probe::Do(probe::kFloats) + "run 1\n" + probe::Do(probe::kScreen) +
                                 "screen 1280 720\nrun 1\n" + probe::Do(probe::kPostNotification) + "run 1\n",
                             options);
    ASSERT_TRUE(run.ok()) << run.Report();
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    // Control 300 is set anew before each run line, so the first call of the three frames answers
    // 13, 15 and 9. GetScreenResolution shows the size set by the screen line, not the addresses
    // it was given, which could differ from run to run. A native that gives nothing back has a
    // null result.
    const std::vector<std::string> expected = {
        R"({"frame":1,"native":"GetControlValue","hash":"0xD95E79E8686D2C27","args":[2,300],"result":13})",
        R"({"frame":1,"native":"SetTimeScale","hash":"0x1D408577D440E81E","args":[0.5],"result":null})",
        R"({"frame":1,"native":"SetTimeScale","hash":"0x1D408577D440E81E","args":[-90],"result":null})",
        R"({"frame":1,"native":"SetTimeScale","hash":"0x1D408577D440E81E","args":[0.1],"result":null})",
        R"({"frame":1,"native":"SetTimeScale","hash":"0x1D408577D440E81E","args":[1e-05],"result":null})",
        R"({"frame":1,"native":"SetTimeScale","hash":"0x1D408577D440E81E","args":[0.003921569],"result":null})",
        R"({"frame":1,"native":"SetTimeScale","hash":"0x1D408577D440E81E","args":[1],"result":null})",
        R"({"frame":1,"native":"SetTimeScale","hash":"0x1D408577D440E81E","args":[1e+05],"result":null})",
        R"({"frame":1,"native":"SetTimeScale","hash":"0x1D408577D440E81E","args":[0],"result":null})",
        R"({"frame":1,"native":"SetTimeScale","hash":"0x1D408577D440E81E","args":[-0],"result":null})",
        R"({"frame":2,"native":"GetControlValue","hash":"0xD95E79E8686D2C27","args":[2,300],"result":15})",
        R"({"frame":2,"native":"GetScreenResolution","hash":"0x888D57E407E63624","args":[1280,720],"result":null})",
        R"({"frame":3,"native":"GetControlValue","hash":"0xD95E79E8686D2C27","args":[2,300],"result":9})",
        R"({"frame":3,"native":"BeginNotification","hash":"0x202709F4C58A0424","args":["STRING"],"result":null})",
        R"({"frame":3,"native":"AddTextComponentString","hash":"0x6C188BE134E074AA","args":["Probe \"says\" hi"],"result":null})",
        R"({"frame":3,"native":"PostNotification","hash":"0x2ED7843F8F801023","args":[0,0],"result":1})",
    };
    EXPECT_EQ(lines, expected);
}

TEST(TraceFormat, StringsStayValidJsonWhateverTheirBytes) {
    EXPECT_EQ(sim::JsonString("a\"b\\c\n\t\x01\xE9"), R"("a\"b\\c\n\t\u0001\u00E9")");
}

TEST(TraceFormat, HashesAreSixteenUpperCaseHexDigits) {
    EXPECT_EQ(sim::HashText(0x0145F696AAAAD2E4), "0x0145F696AAAAD2E4");
    EXPECT_EQ(sim::HashText(0xab), "0x00000000000000AB");
}

} // namespace
