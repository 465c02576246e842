// Coroutine on Linux: makecontext/swapcontext on an mmap'ed stack with a guard
// page, annotated for AddressSanitizer so an ASan build follows the switches.
#include "sim/host/coroutine.h"

#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SIM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SIM_ASAN 1
#endif

#if defined(SIM_ASAN)
extern "C" {
void __sanitizer_start_switch_fiber(void** fakeStackSave, const void* bottom, size_t size);
void __sanitizer_finish_switch_fiber(void* fakeStackSave, const void** bottomOld, size_t* sizeOld);
void __asan_unpoison_memory_region(const volatile void* address, size_t size);
}
#endif

namespace sim {

struct Coroutine::State {
    Entry entry = nullptr;
    void* argument = nullptr;
    ucontext_t host{};
    ucontext_t script{};
    void* mapping = nullptr;
    std::size_t mappingBytes = 0;
    char* stackBottom = nullptr;
    std::size_t stackBytes = 0;
    bool running = false;
    bool finished = false;
    // ASan bookkeeping: the host stack we came from, and the script's fake stack.
    const void* hostBottom = nullptr;
    std::size_t hostBytes = 0;
    void* scriptFakeStack = nullptr;
};

namespace {

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, VELMARIN_RUNNER_NAME ": coroutine: %s\n", what);
    std::abort();
}

void BeforeSwitch([[maybe_unused]] void** fakeStackSave, [[maybe_unused]] const void* bottom,
                  [[maybe_unused]] std::size_t bytes) {
#if defined(SIM_ASAN)
    __sanitizer_start_switch_fiber(fakeStackSave, bottom, bytes);
#endif
}

void AfterSwitch([[maybe_unused]] void* fakeStackSave, [[maybe_unused]] const void** bottomOld,
                 [[maybe_unused]] std::size_t* bytesOld) {
#if defined(SIM_ASAN)
    __sanitizer_finish_switch_fiber(fakeStackSave, bottomOld, bytesOld);
#endif
}

// makecontext passes int arguments only: the state pointer travels in two halves.
void Trampoline(unsigned int low, unsigned int high) {
    auto* s = reinterpret_cast<Coroutine::State*>((static_cast<std::uintptr_t>(high) << 32) | low);
    AfterSwitch(nullptr, &s->hostBottom, &s->hostBytes);
    s->entry(s->argument);
    s->finished = true;
    // Leaving for good: a null save slot lets ASan drop this stack's fake frames.
    BeforeSwitch(nullptr, s->hostBottom, s->hostBytes);
    setcontext(&s->host);
    Die("setcontext returned");
}

} // namespace

Coroutine::Coroutine(Entry entry, void* argument, std::size_t stackBytes) : state(std::make_unique<State>()) {
    State& s = *state;
    s.entry = entry;
    s.argument = argument;
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    s.stackBytes = (stackBytes + page - 1) / page * page;
    s.mappingBytes = s.stackBytes + page; // one guard page below the stack
    s.mapping = mmap(nullptr, s.mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (s.mapping == MAP_FAILED) {
        Die("cannot map a stack");
    }
    if (mprotect(s.mapping, page, PROT_NONE) != 0) {
        Die("cannot protect the guard page");
    }
    s.stackBottom = static_cast<char*>(s.mapping) + page;
    if (getcontext(&s.script) != 0) {
        Die("getcontext failed");
    }
    s.script.uc_stack.ss_sp = s.stackBottom;
    s.script.uc_stack.ss_size = s.stackBytes;
    s.script.uc_link = nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(state.get());
    makecontext(&s.script, reinterpret_cast<void (*)()>(&Trampoline), 2, static_cast<unsigned int>(address),
                static_cast<unsigned int>(address >> 32));
    // Only makecontext reads the stack from here. AddressSanitizer's swapcontext
    // reads it too, and clears the shadow of the whole stack on every switch to
    // the script: a megabyte's shadow remapped once a frame, and the poison of
    // the script's live frames lost with it. A fresh mapping needs no clearing.
    s.script.uc_stack.ss_size = 0;
}

Coroutine::~Coroutine() {
    State& s = *state;
    if (s.running) {
        Die("destroyed while running");
    }
#if defined(SIM_ASAN)
    // An abandoned stack keeps the poison of its live frames; clear it so a later
    // mapping at the same address starts clean.
    __asan_unpoison_memory_region(s.stackBottom, s.stackBytes);
#endif
    munmap(s.mapping, s.mappingBytes);
}

void Coroutine::Resume() {
    State& s = *state;
    if (s.running || s.finished) {
        Die("resumed while running or after it finished");
    }
    s.running = true;
    void* hostFakeStack = nullptr;
    BeforeSwitch(&hostFakeStack, s.stackBottom, s.stackBytes);
    if (swapcontext(&s.host, &s.script) != 0) {
        Die("swapcontext failed");
    }
    AfterSwitch(hostFakeStack, nullptr, nullptr);
    s.running = false;
}

void Coroutine::Yield() {
    State& s = *state;
    if (!s.running) {
        Die("yield outside the coroutine");
    }
    BeforeSwitch(&s.scriptFakeStack, s.hostBottom, s.hostBytes);
    if (swapcontext(&s.script, &s.host) != 0) {
        Die("swapcontext failed");
    }
    AfterSwitch(s.scriptFakeStack, &s.hostBottom, &s.hostBytes);
}

bool Coroutine::running() const { return state->running; }
bool Coroutine::finished() const { return state->finished; }

} // namespace sim
