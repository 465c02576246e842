// The playground page's module: the exports the page calls (with ccall/cwrap).
// One instance of the module is one start of the plug-in: the page makes a fresh
// instance to restart it (a new settings file, a scenario of its own).
#include "web/bench_frames.h"
#include "web/playground.h"

#include "sim/trace/trace.h"

#include <emscripten/emscripten.h>

#include <string>

namespace {
web::Playground* playground = nullptr;
std::string reply; // what the last call hands back to JavaScript
} // namespace

extern "C" {

// Starts the run with the settings file's text (no file when `hasSettings` is 0);
// `scenario` 1 keeps the whole trace for a scenario's expectations. Returns 0 when
// this instance has started a run before.
EMSCRIPTEN_KEEPALIVE int PlaygroundStart(const char* settings, int hasSettings, int scenario) {
    if (playground != nullptr) {
        return 0;
    }
    const std::string text = settings;
    playground = new web::Playground(hasSettings != 0 ? &text : nullptr, scenario != 0);
    return 1;
}

// Runs scenario lines. The frames switch to the script's fiber and back, and an
// export that switched returns before its true result is known: the caller reads
// whether the run goes on from PlaygroundState. The lines are copied first, since
// the caller's copy may be gone by the time the switched-out part runs.
EMSCRIPTEN_KEEPALIVE void PlaygroundExecute(const char* lines) {
    if (playground != nullptr) {
        const std::string text = lines;
        playground->Execute(text);
    }
}

// `whole` 1: the paint primitives even when they are the last state's.
EMSCRIPTEN_KEEPALIVE const char* PlaygroundState(double paintWidth, double paintHeight, int whole) {
    return playground != nullptr ? playground->State(paintWidth, paintHeight, whole != 0).c_str() : "null";
}

// The run's trace (one JSON object per call) and story, as velmarin-sim writes them.
EMSCRIPTEN_KEEPALIVE const char* PlaygroundTrace() {
    reply = playground != nullptr ? playground->Trace() : "";
    return reply.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* PlaygroundStory() {
    reply = playground != nullptr ? playground->Story() : "";
    return reply.c_str();
}

// The game's default bindings: control, action, pad button, standard-mapping
// input kind and index, keyboard key.
EMSCRIPTEN_KEEPALIVE const char* PlaygroundControlTable() {
    reply = web::Playground::ControlTableJson();
    return reply.c_str();
}

// The settings checker's report on a settings file's text (web::Playground::
// SettingsCheckJson); it needs no run.
EMSCRIPTEN_KEEPALIVE const char* PlaygroundCheckSettings(const char* settings) {
    reply = web::Playground::SettingsCheckJson(settings);
    return reply.c_str();
}

// The benchmark's frames (web/bench_frames.h): {"setUp", "rest", "motion": [...]}.
EMSCRIPTEN_KEEPALIVE const char* PlaygroundBenchFrames() {
    reply = "{\"setUp\":" + sim::JsonString(web::kBenchSetUp) +
            ",\"rest\":" + sim::JsonString(web::kBenchRestFrame) + ",\"motion\":[";
    const std::vector<std::string> round = web::BenchMotionRound();
    for (std::size_t i = 0; i < round.size(); ++i) {
        reply += (i == 0 ? "" : ",") + sim::JsonString(round[i]);
    }
    reply += "]}";
    return reply.c_str();
}

} // extern "C"
