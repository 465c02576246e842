#include "sim/host/host.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstdlib>

namespace sim {

Host::Host(World& w, Trace& t, Story* s) : world(w), trace(t), story(s) {}

Host::~Host() {
    if (InstalledBackend() == this) {
        InstallBackend(nullptr);
    }
}

void Host::AbandonScript() { coroutine.reset(); }

void Host::ScriptRegister(void* module, ScriptFunction function) {
    registeredModule = module;
    registeredScript = function;
}

void Host::ScriptUnregister(void* module) {
    if (module == registeredModule) {
        registeredModule = nullptr;
        registeredScript = nullptr;
    }
}

void Host::KeyboardHandlerRegister(KeyboardHandler handler) { registeredKeyboard = handler; }

void Host::KeyboardHandlerUnregister(KeyboardHandler handler) {
    if (handler == registeredKeyboard) {
        registeredKeyboard = nullptr;
    }
}

void Host::ScriptWait(uint32_t) {
    if (coroutine == nullptr || !coroutine->running()) {
        Fail("scriptWait called outside the script");
        return;
    }
    if (pending != nullptr) {
        Fail(std::string("scriptWait while the call of ") + pending->name + " (" + HashText(pending->hash) +
             ") was begun with nativeInit but not made with nativeCall");
    }
    if (failed()) {
        // A stopped run's script ends at its first wait after the failure: never
        // inside a native call, so in WebAssembly no call needs the fiber's
        // instrumentation (web/CMakeLists.txt).
        Halt();
        return;
    }
    coroutine->Yield();
}

void Host::DropOpenCall() {
    if (openRecord != nullptr) {
        trace.DropLast(); // a call that was never made leaves no record
        openRecord = nullptr;
    }
    pending = nullptr; // so a call begun is never one of a stopped run
    argCount = kNoCallOpen;
}

void Host::Fail(const std::string& message) {
    DropOpenCall();
    quickCalls = 0;
    if (hardError.empty()) {
        hardError = "hard error in frame " + std::to_string(currentFrame) + ": " + message;
    }
}

void Host::Halt() {
    if (coroutine != nullptr && coroutine->running()) {
        coroutine->Yield();
        std::fprintf(stderr, VELMARIN_RUNNER_NAME ": a stopped script was resumed\n");
        std::abort();
    }
}

// After a hard error every native call returns a neutral result (0 in the low
// half) and does nothing, until the script reaches its next scriptWait. One that
// never waits is switched out from inside a call once it has gone on for as many
// calls again: the only switch in a native call, and one a plug-in that waits
// every frame never meets.
void Host::BeginCall(uint64_t hash, const NativeInfo* native) {
    if (failed()) {
        if (++callsThisFrame > kMaxCallsPerFrame) {
            Halt();
        }
        return;
    }
    if (++callsThisFrame > kMaxCallsPerFrame) {
        Fail("more than " + std::to_string(kMaxCallsPerFrame) +
             " native calls in one frame: the script never waits");
        return;
    }
    if (pending != nullptr) {
        Fail("nativeInit(" + HashText(hash) + ") while the call of " + pending->name + " (" +
             HashText(pending->hash) + ") was never made with nativeCall");
        return;
    }
    if (native == nullptr) {
        Fail("unknown native " + HashText(hash));
        return;
    }
    StartCall(native, trace.Begin(currentFrame, native));
    quickCalls = std::min(static_cast<long>(trace.RoomLeft()), kMaxCallsPerFrame - callsThisFrame);
}

void Host::RefusePush() {
    if (pending == nullptr) {
        if (!failed()) {
            Fail("nativePush64 without nativeInit");
        }
        return;
    }
    ++argCount; // counted beyond the record's room, so the count check names the real number
}

bool Host::ArgumentsFit(const NativeInfo& native, std::ptrdiff_t count) const {
    bool fit = count == native.argCount && wrongBits == 0;
    for (uint32_t pointers = native.pointerSlots; pointers != 0; pointers &= pointers - 1) {
        fit &= slots[std::countr_zero(pointers)] != 0;
    }
    return fit;
}

void Host::RefuseArguments(const NativeInfo& native, std::ptrdiff_t pushed) {
    const std::ptrdiff_t expected = native.argCount;
    std::string problem;
    if (pushed != expected) {
        problem = "takes " + std::to_string(expected) + " argument" + (expected == 1 ? "" : "s") + ", " +
                  std::to_string(pushed) + " pushed";
    }
    for (int i = 0; i < expected && problem.empty(); ++i) {
        const uint64_t slot = slots[i];
        const char kind = native.signature[i];
        const std::string which = "argument " + std::to_string(i + 1);
        if ((kind == 'i' || kind == 'b' || kind == 'f') && (slot >> 32) != 0) {
            problem = which + " is a 32-bit value but its slot is " + HashText(slot) +
                      ": the upper 32 bits must be zero (a sign-extended value?)";
        } else if (kind == 'b' && slot > 1) {
            problem = which + " is a bool but holds " + std::to_string(slot) + ", not 0 or 1";
        } else if ((kind == 's' || kind == 'p') && slot == 0) {
            problem = which + (kind == 's' ? " is a string but the pointer is null"
                                           : " is an out-pointer but is null");
        }
    }
    RefuseCall(native, problem);
}

void Host::RefuseCall(const NativeInfo& native, const std::string& problem) {
    Fail(std::string(native.name) + " (" + HashText(native.hash) + "): " + problem);
}

uint64_t* Host::NativeCall() {
    if (pending == nullptr) [[unlikely]] { // none begun, or the run has stopped
        resultSlot = kResultPoison;
        RefuseNativeCall();
        return &resultSlot;
    }
    const NativeInfo& native = *pending;
    const std::ptrdiff_t pushed = argCount;
    pending = nullptr;
    argCount = kNoCallOpen;
    if (!ArgumentsFit(native, pushed)) [[unlikely]] {
        resultSlot = kResultPoison;
        RefuseArguments(native, pushed);
        return &resultSlot;
    }
    // Each string read once, for the handler and the trace: its slot in the
    // record becomes its pool entry.
    CallRecord& record = *openRecord;
    record.args.SetKinds(native.traceKinds, static_cast<int>(pushed)); // as many as it takes
    for (uint32_t strings = native.stringSlots; strings != 0; strings &= strings - 1) {
        const int i = std::countr_zero(strings);
        slots[i] = reinterpret_cast<uintptr_t>(PoolEntry(reinterpret_cast<const char*>(slots[i])));
    }
    callArgs = NativeArgs(slots);
    int32_t result = native.handler(callContext);
    if (!callError.empty()) [[unlikely]] {
        resultSlot = kResultPoison;
        RefuseCall(native, callError);
        return &resultSlot;
    }
    if (!world.forcedResults.empty()) [[unlikely]] {
        auto forced = world.forcedResults.find(native.name);
        if (forced != world.forcedResults.end()) {
            result = forced->second;
        }
    }
    for (uint32_t outs = native.outSlots; outs != 0; outs &= outs - 1) {
        const int i = std::countr_zero(outs);
        slots[i] = static_cast<uint32_t>(*callArgs.P(i));
    }
    if (native.recordsResult) {
        record.result = result;
    }
    openRecord = nullptr;
    trace.Recorded(native);
    resultSlot = kResultPoison | static_cast<uint32_t>(result);
    return &resultSlot;
}

void Host::RefuseNativeCall() {
    if (!failed()) {
        Fail("nativeCall without nativeInit");
    }
}

void Host::ScriptEntry(void* self) {
    auto* host = static_cast<Host*>(self);
    host->registeredScript();
    host->Fail("the script function returned; it must run until the host stops it");
}

bool Host::RunFrame() {
    if (failed()) {
        return false;
    }
    if (registeredScript == nullptr && coroutine == nullptr) {
        Fail("no script is registered");
        return false;
    }
    if (coroutine == nullptr) {
        coroutine = std::make_unique<Coroutine>(&Host::ScriptEntry, this);
    }
    ++currentFrame;
    callsThisFrame = 0;
    quickCalls = 0; // the frame's first call takes every check
    world.BeginFrame(currentFrame);
    coroutine->Resume();
    if (failed()) {
        return false;
    }
    const std::string open = world.OpenTextCommand();
    if (!open.empty()) {
        Fail(open + " in this frame");
        return false;
    }
    world.EndFrame();
    if (story != nullptr) {
        story->EndFrame(FrameView{currentFrame, world, trace.FrameCalls(currentFrame),
                                  trace.IndexedCalls(currentFrame), world.lastFrameDrawList()});
    }
    return true;
}

} // namespace sim
