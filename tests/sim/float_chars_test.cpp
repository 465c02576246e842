// The float text fallbacks, which the WebAssembly build uses for lack of float
// std::to_chars / std::from_chars, held against those functions here: any float
// whose text differed would make the browser's trace differ from this one.
#include "sim/trace/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// Copies the bytes with memcpy because reading a uint32_t through a float pointer would break the
// aliasing rules. The bits 0x3F800000 give 1.0f, and patterns for infinity or NaN come through as
// well, so the caller has to filter them.
float FromBits(uint32_t bits) {
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// With no format or precision given, to_chars picks the shortest text that reads back as the same
// float. It writes no terminating zero, so the string ends at the returned pointer; 64 bytes is
// ample for such text, so ec is not consulted.
std::string Standard(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, end);
}

// Stops after the first few differences, naming them, rather than flooding.
void ExpectSameText(const std::vector<uint32_t>& patterns) {
    // Counts mismatches, not patterns: the tenth one ends the whole check, and the patterns after
    // it go uncompared.
    int shown = 0;
    for (uint32_t bits : patterns) {
        const float value = FromBits(bits);
        if (!std::isfinite(value)) {
            continue;
        }
        const std::string fallback = sim::ShortestFloatTextFallback(value);
        const std::string standard = Standard(value);
        // Compares text, not value: "100000" and "1e+05" read back as the same float but still
        // count as a difference, because traces are compared as text.
        if (fallback != standard) {
            ADD_FAILURE() << "bits 0x" << std::hex << bits << ": fallback " << fallback << ", to_chars "
                          << standard;
            if (++shown == 10) {
                return;
            }
        }
    }
}

TEST(FloatChars, FallbackTextEqualsToCharsOnRandomFloats) {
    // The standard fixes the output of mt19937 for a given seed, so each run tests the same 400000
    // patterns and a failure can be reproduced.
    std::mt19937 random(20261218);
    std::vector<uint32_t> patterns(400000);
    for (uint32_t& bits : patterns) {
        bits = static_cast<uint32_t>(random());
    }
    ExpectSameText(patterns);
}

// Where the shortest text is hardest: powers of two (the gap below is half the
// gap above), their neighbours, the smallest and largest floats, subnormals,
// whole numbers around the fixed/scientific switch, and the menu's values.
TEST(FloatChars, FallbackTextEqualsToCharsAtTheEdges) {
    std::vector<uint32_t> patterns;
    // Stops at 254 because exponent 255 holds only infinities and NaNs. With a zero mantissa the
    // pattern is a power of two: 127 << 23 is 0x3F800000, which is 1.0f.
    for (uint32_t exponent = 0; exponent < 255; ++exponent) {
        for (int delta = -3; delta <= 3; ++delta) {
            // A negative delta wraps in unsigned arithmetic: 0x3F800000 with delta -1 is
            // 0x3F7FFFFF, the float just below 1. At exponent 0 it wraps to a NaN pattern, which
            // ExpectSameText skips.
            patterns.push_back((exponent << 23) + static_cast<uint32_t>(delta));
            patterns.push_back(((exponent << 23) + static_cast<uint32_t>(delta)) | 0x80000000u);
        }
    }
    for (uint32_t bits = 0; bits < 20000; ++bits) {
        patterns.push_back(bits);
    }
    std::vector<float> values;
    for (int i = 0; i <= 300000; ++i) {
        values.push_back(static_cast<float>(i));
    }
    // p stays below 1e38, so p * 1.5f cannot overflow, while 0.1f / p reaches the subnormals in
    // the last steps.
    for (float p = 1.0f; p < 1e38f; p *= 10.0f) {
        for (float f : {p, p * 1.5f, p / 3.0f, 1.0f / p, 0.1f / p}) {
            values.push_back(f);
        }
    }
    for (int i = 0; i <= 255; ++i) {
        values.push_back(static_cast<float>(i) / 255.0f);
    }
    for (int i = 0; i <= 1000; ++i) {
        values.push_back(static_cast<float>(i) * 0.001f);
        values.push_back(static_cast<float>(i) * 0.0001f);
    }
    values.push_back(std::numeric_limits<float>::max());
    values.push_back(std::numeric_limits<float>::min());
    values.push_back(std::numeric_limits<float>::denorm_min());
    values.push_back(std::numeric_limits<float>::epsilon());
    for (float f : values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &f, sizeof bits);
        patterns.push_back(bits);
        patterns.push_back(bits ^ 0x80000000u);
    }
    ExpectSameText(patterns);
}

TEST(FloatChars, FallbackReadsWhatFromCharsReads) {
    for (const char* text : {"0",
                             "-0",
                             "0.5",
                             "-90",
                             "1e-05",
                             "1e+05",
                             "1E5",
                             "3.4028235e38",
                             "0.39999998",
                             ".5",
                             "5.",
                             "-.25",
                             "0.003921569",
                             "1e",
                             "1e+",
                             "e5",
                             "",
                             "-",
                             ".",
                             "+1",
                             " 1",
                             "1 ",
                             "0x10",
                             "1.5x",
                             "1..5",
                             "--1",
                             "1e5.5",
                             "inf",
                             "-inf",
                             "nan",
                             "12345678901234567890",
                             "1e39",
                             "1e-50",
                             "0.0000001",
                             "1.17549435e-38",
                             "340282346638528859811704183484516925440"}) {
        const std::string_view view(text);
        float standard = 0.0f;
        auto [end, ec] = std::from_chars(view.data(), view.data() + view.size(), standard);
        // from_chars succeeds on a readable prefix, so "1.5x" gives 1.5 with end at the x.
        // Requiring end to be the end of the text turns that into a refusal, which is what the
        // fallback must answer too.
        const bool standardOk = !view.empty() && ec == std::errc() && end == view.data() + view.size();
        const std::optional<float> fallback = sim::ReadFloatTextFallback(view);
        ASSERT_EQ(fallback.has_value(), standardOk) << '"' << text << '"';
        // NaN equals nothing, itself included, so for "nan" only the acceptance is compared.
        if (standardOk && !std::isnan(standard)) {
            EXPECT_EQ(*fallback, standard) << '"' << text << '"';
            // 0 == -0 holds, so only the sign bit shows whether "-0" kept its sign.
            EXPECT_EQ(std::signbit(*fallback), std::signbit(standard)) << '"' << text << '"';
        }
    }
}

} // namespace
