// Coroutine in WebAssembly: emscripten fibers. The module is built with
// -sASYNCIFY, which lets a fiber switch unwind the WebAssembly stack into a
// buffer of its own and rewind the other fiber's; each side keeps one.
//
// On a fiber's stack this toolchain's printf formats floating-point numbers wrongly
// (%e, %f and %g lose digits and exponents; integers and strings are fine), so no
// code that runs inside the script, such as the trace of a native call, may print
// a float with printf (trace/float_chars.cpp works out float text by hand).
#include "sim/host/coroutine.h"

#include <emscripten/fiber.h>

#include <cstdio>
#include <cstdlib>

namespace sim {

namespace {
constexpr std::size_t kAsyncifyBytes = 256 * 1024; // the deepest call chain of either side, unwound
} // namespace

struct Coroutine::State {
    Entry entry = nullptr;
    void* argument = nullptr;
    emscripten_fiber_t host{};
    emscripten_fiber_t script{};
    std::unique_ptr<char[]> stack;
    std::unique_ptr<char[]> hostAsyncify;
    std::unique_ptr<char[]> scriptAsyncify;
    bool running = false;
    bool finished = false;
};

namespace {

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "velmarin-sim: coroutine: %s\n", what);
    std::abort();
}

void Trampoline(void* argument) {
    auto* s = static_cast<Coroutine::State*>(argument);
    s->entry(s->argument);
    s->finished = true;
    emscripten_fiber_swap(&s->script, &s->host);
    Die("a finished coroutine was resumed");
}

} // namespace

Coroutine::Coroutine(Entry entry, void* argument, std::size_t stackBytes) : state(std::make_unique<State>()) {
    State& s = *state;
    s.entry = entry;
    s.argument = argument;
    s.stack = std::make_unique<char[]>(stackBytes);
    s.hostAsyncify = std::make_unique<char[]>(kAsyncifyBytes);
    s.scriptAsyncify = std::make_unique<char[]>(kAsyncifyBytes);
    emscripten_fiber_init(&s.script, &Trampoline, &s, s.stack.get(), stackBytes, s.scriptAsyncify.get(),
                          kAsyncifyBytes);
}

Coroutine::~Coroutine() {
    if (state->running) {
        Die("destroyed while running");
    }
}

void Coroutine::Resume() {
    State& s = *state;
    if (s.running || s.finished) {
        Die("resumed while running or after it finished");
    }
    s.running = true;
    // The host side is wherever Resume is called from this time.
    emscripten_fiber_init_from_current_context(&s.host, s.hostAsyncify.get(), kAsyncifyBytes);
    emscripten_fiber_swap(&s.host, &s.script);
    s.running = false;
}

void Coroutine::Yield() {
    State& s = *state;
    if (!s.running) {
        Die("yield outside the coroutine");
    }
    emscripten_fiber_swap(&s.script, &s.host);
}

bool Coroutine::running() const { return state->running; }
bool Coroutine::finished() const { return state->finished; }

} // namespace sim
