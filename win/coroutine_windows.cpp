// Coroutine on Windows: a fiber of its own for the script, as the real host runs
// it. The host's thread becomes a fiber the first time a coroutine is resumed and
// stays one. An abandoned fiber is deleted without being resumed, which frees its
// stack without unwinding it.
#include "sim/host/coroutine.h"

#include <windows.h>
#undef Yield // a no-op macro of the Windows headers, not our Coroutine::Yield

#include <cstdio>
#include <cstdlib>

namespace sim {

struct Coroutine::State {
    Entry entry = nullptr;
    void* argument = nullptr;
    void* host = nullptr;   // the fiber that called Resume
    void* script = nullptr; // the script's fiber
    bool running = false;
    bool finished = false;
};

namespace {

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, VELMARIN_RUNNER_NAME ": coroutine: %s (error %lu)\n", what, GetLastError());
    std::abort();
}

// A fiber must never return from its start routine (that would end the thread),
// so after the entry function the fiber goes back to the host for good.
void WINAPI FiberStart(void* parameter) {
    auto* s = static_cast<Coroutine::State*>(parameter);
    s->entry(s->argument);
    s->finished = true;
    SwitchToFiber(s->host);
    Die("a finished fiber was resumed");
}

// The host's thread as a fiber, converted once: the host resumes the script from
// there and the script yields back to it.
void* HostFiber() {
    static void* const fiber = ConvertThreadToFiberEx(nullptr, FIBER_FLAG_FLOAT_SWITCH);
    if (fiber == nullptr) {
        Die("cannot turn the host's thread into a fiber");
    }
    return fiber;
}

} // namespace

Coroutine::Coroutine(Entry entry, void* argument, std::size_t stackBytes) : state(std::make_unique<State>()) {
    State& s = *state;
    s.entry = entry;
    s.argument = argument;
    // Reserve the whole stack, commit as it grows; the guard page comes with it.
    s.script = CreateFiberEx(0, stackBytes, FIBER_FLAG_FLOAT_SWITCH, &FiberStart, &s);
    if (s.script == nullptr) {
        Die("cannot create a fiber");
    }
}

Coroutine::~Coroutine() {
    State& s = *state;
    if (s.running) {
        Die("destroyed while running");
    }
    DeleteFiber(s.script);
}

void Coroutine::Resume() {
    State& s = *state;
    if (s.running || s.finished) {
        Die("resumed while running or after it finished");
    }
    s.host = HostFiber();
    s.running = true;
    SwitchToFiber(s.script);
    s.running = false;
}

void Coroutine::Yield() {
    State& s = *state;
    if (!s.running) {
        Die("yield outside the coroutine");
    }
    SwitchToFiber(s.host);
}

bool Coroutine::running() const { return state->running; }
bool Coroutine::finished() const { return state->finished; }

} // namespace sim
