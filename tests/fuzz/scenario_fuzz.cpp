// libFuzzer target for the scenario language: any bytes as a scenario, run by the
// stand-in host against the real plug-in, as the runners run it (reading ahead,
// keeping only what later lines look at). Under AddressSanitizer and
// UndefinedBehaviorSanitizer a stray read or an overflow in the lexer, a command
// or the world stops the run; and the same text is run again keeping every call,
// which must reach the same verdict with the same messages, so a slip in what
// the bounded run keeps or counts shows as a crash too.
//
// A run counts at most kFrames frames, so that every input stays fast; a longer
// `run` is a scenario error like any other.
#include "sim/scenario/session.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

constexpr int kFrames = 200;

sim::RunResult Play(std::string_view text, bool bounded) {
    sim::SessionOptions options;
    options.pluginPath = VELMARIN_PLUGIN_PATH;
    options.boundedMemory = bounded;
    options.maxFrames = kFrames;
    return sim::RunScenarioText(text, options);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sim::RunResult bounded = Play(text, true);
    const sim::RunResult full = Play(text, false);
    if (bounded.error != full.error || bounded.failures != full.failures ||
        bounded.frames() != full.frames()) {
        std::fprintf(stderr, "a bounded run differs from a full one:\n--- bounded\n%s--- full\n%s",
                     bounded.Report().c_str(), full.Report().c_str());
        std::abort();
    }
    return 0;
}
