#include "sim/host/host.h"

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
        Halt();
        return;
    }
    coroutine->Yield();
}

void Host::Fail(const std::string& message) {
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

void Host::NativeInit(uint64_t hash) {
    if (failed()) {
        Halt();
        return;
    }
    if (++callsThisFrame > kMaxCallsPerFrame) {
        Fail("more than " + std::to_string(kMaxCallsPerFrame) +
             " native calls in one frame: the script never waits");
        Halt();
        return;
    }
    if (pending != nullptr) {
        Fail("nativeInit(" + HashText(hash) + ") while the call of " + pending->name + " (" +
             HashText(pending->hash) + ") was never made with nativeCall");
        Halt();
        return;
    }
    const NativeInfo* native = FindNative(hash);
    if (native == nullptr) {
        Fail("unknown native " + HashText(hash));
        Halt();
        return;
    }
    pending = native;
    pendingHash = hash;
    argCount = 0;
}

void Host::NativePush64(uint64_t value) {
    if (pending == nullptr) {
        Fail("nativePush64 without nativeInit");
        Halt();
        return;
    }
    if (argCount < kMaxArgs) {
        args[argCount] = value;
    }
    ++argCount; // counted beyond the buffer, so the count check names the real number
}

bool Host::CheckArguments(const NativeInfo& native, std::string* problem) const {
    const int expected = static_cast<int>(std::char_traits<char>::length(native.signature));
    if (argCount != expected) {
        *problem = "takes " + std::to_string(expected) + " argument" + (expected == 1 ? "" : "s") + ", " +
                   std::to_string(argCount) + " pushed";
        return false;
    }
    for (int i = 0; i < expected; ++i) {
        const uint64_t slot = args[i];
        const char kind = native.signature[i];
        // Named only when something is wrong: this runs for every argument of every call.
        const auto which = [i] { return "argument " + std::to_string(i + 1); };
        if ((kind == 'i' || kind == 'b' || kind == 'f') && (slot >> 32) != 0) {
            *problem = which() + " is a 32-bit value but its slot is " + HashText(slot) +
                       ": the upper 32 bits must be zero (a sign-extended value?)";
            return false;
        }
        if (kind == 'b' && slot > 1) {
            *problem = which() + " is a bool but holds " + std::to_string(slot) + ", not 0 or 1";
            return false;
        }
        if ((kind == 's' || kind == 'p') && slot == 0) {
            *problem = which() + (kind == 's' ? " is a string but the pointer is null"
                                              : " is an out-pointer but is null");
            return false;
        }
    }
    return true;
}

uint64_t* Host::NativeCall() {
    resultSlot = kResultPoison;
    if (failed()) {
        Halt();
        return &resultSlot;
    }
    if (pending == nullptr) {
        Fail("nativeCall without nativeInit");
        Halt();
        return &resultSlot;
    }
    const NativeInfo& native = *pending;
    pending = nullptr;
    // Halt leaves this stack for good, so nothing that owns memory may be alive
    // in this frame when it runs: the call itself happens in Perform.
    int32_t result = 0;
    if (!Perform(native, &result)) {
        Halt();
        return &resultSlot;
    }
    resultSlot = kResultPoison | static_cast<uint32_t>(result);
    return &resultSlot;
}

bool Host::Perform(const NativeInfo& native, int32_t* result) {
    std::string problem;
    if (!CheckArguments(native, &problem)) {
        Fail(std::string(native.name) + " (" + HashText(native.hash) + "): " + problem);
        return false;
    }
    NativeArgs decoded(args.data());
    NativeContext context{world, decoded, {}};
    *result = native.handler(context);
    if (!context.error.empty()) {
        Fail(std::string(native.name) + " (" + HashText(native.hash) + "): " + context.error);
        return false;
    }
    if (!world.forcedResults.empty()) {
        auto forced = world.forcedResults.find(native.name);
        if (forced != world.forcedResults.end()) {
            *result = forced->second;
        }
    }

    CallRecord record;
    record.frame = currentFrame;
    record.native = &native;
    record.args.reserve(static_cast<std::size_t>(argCount));
    for (int i = 0; i < argCount; ++i) {
        switch (native.signature[i]) {
        case 'f':
            record.args.push_back(TraceArg::Float(decoded.F(i)));
            break;
        case 's':
            record.args.push_back(TraceArg::String(decoded.S(i)));
            break;
        case 'p':
            record.args.push_back(TraceArg::Int(*decoded.P(i)));
            break;
        default:
            record.args.push_back(TraceArg::Int(decoded.I(i)));
        }
    }
    if (native.recordsResult) {
        record.result = *result;
    }
    trace.Add(std::move(record));
    return true;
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
        const std::vector<const CallRecord*> calls = trace.CallsIn(currentFrame);
        story->EndFrame(FrameView{currentFrame, world, calls, world.lastFrameDrawList()});
    }
    return true;
}

} // namespace sim
