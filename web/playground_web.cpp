// The playground page's module: the exports the page calls (with ccall/cwrap).
// One instance of the module is one start of the plug-in: the page makes a fresh
// instance to restart it (a new settings file, a scenario of its own).
#include "web/bench_frames.h"
#include "web/playground.h"

#include "sim/trace/trace.h"

#include <emscripten/emscripten.h>

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// Hands bytes of a scenario's trace (kind 0) or story (kind 1) to the page, which
// keeps them outside the module's memory (Module.onOutput).
EM_JS(void, PlaygroundOutput, (int kind, const char* bytes, int length), {
    if (Module.onOutput) {
        Module.onOutput(kind, HEAPU8.subarray(bytes, bytes + length));
    }
});

namespace {

// A stream that passes its bytes on to the page a buffer at a time: a scenario of
// many frames writes far more trace than the module's memory holds.
class PageStream : public std::streambuf {
  public:
    explicit PageStream(int streamKind) : kind(streamKind), buffer(kBufferBytes) {
        setp(buffer.data(), buffer.data() + buffer.size());
    }
    void Flush() {
        const std::ptrdiff_t length = pptr() - pbase();
        if (length > 0) {
            PlaygroundOutput(kind, pbase(), static_cast<int>(length));
        }
        setp(buffer.data(), buffer.data() + buffer.size());
    }

  protected:
    int_type overflow(int_type c) override {
        Flush();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override {
        Flush();
        return 0;
    }

  private:
    static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
    int kind;
    std::vector<char> buffer;
};

web::Playground* playground = nullptr;
PageStream* traceBytes = nullptr;
PageStream* storyBytes = nullptr;
std::ostream* traceStream = nullptr;
std::ostream* storyStream = nullptr;
std::string reply; // what the last call hands back to JavaScript

} // namespace

extern "C" {

// Starts the run with the settings file's `length` bytes at `settings` (no file
// when `length` is -1); `scenario` 1 plays a scenario, whose trace and story go to
// Module.onOutput as they are written. Returns 0 when this instance has started a
// run before. The bytes are the caller's (any bytes: NUL and all), copied here.
EMSCRIPTEN_KEEPALIVE int PlaygroundStart(const char* settings, int length, int scenario) {
    if (playground != nullptr) {
        return 0;
    }
    const std::string text = length >= 0 ? std::string(settings, static_cast<std::size_t>(length)) : "";
    if (scenario != 0) {
        traceBytes = new PageStream(0);
        storyBytes = new PageStream(1);
        traceStream = new std::ostream(traceBytes);
        storyStream = new std::ostream(storyBytes);
    }
    playground = new web::Playground(length >= 0 ? &text : nullptr, scenario != 0, traceStream, storyStream);
    return 1;
}

// Runs `length` bytes of scenario lines, named `source` in messages. The frames
// switch to the script's fiber and back, and an export that switched returns
// before its true result is known: the caller reads whether the run goes on from
// PlaygroundState. The lines are copied first, since the caller's copy may be gone
// by the time the switched-out part runs; a scenario's trace and story are all
// handed over once its lines have run.
EMSCRIPTEN_KEEPALIVE void PlaygroundExecute(const char* lines, int length, const char* source) {
    if (playground != nullptr) {
        const std::string text(lines, static_cast<std::size_t>(length));
        playground->Execute(text, source);
        if (traceStream != nullptr) {
            traceStream->flush();
            storyStream->flush();
        }
    }
}

// The size of the text the last call handed back (PlaygroundTrace, PlaygroundStory):
// the page reads it as bytes.
EMSCRIPTEN_KEEPALIVE int PlaygroundReplySize() { return static_cast<int>(reply.size()); }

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

// The settings checker's report on a settings file's `length` bytes
// (web::Playground::SettingsCheckJson), handed over as PlaygroundStart's are; it
// needs no run.
EMSCRIPTEN_KEEPALIVE const char* PlaygroundCheckSettings(const char* settings, int length) {
    reply = web::Playground::SettingsCheckJson(std::string(settings, static_cast<std::size_t>(length)));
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
