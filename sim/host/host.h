// The simulated host: implements the eight host functions over a World, runs the
// registered script on a coroutine one frame at a time and records every native
// call. The runner installs it as the backend (InstallBackend). A hard error (an unknown native, a malformed
// call) stops the run: the calls that follow do nothing and give 0, and the
// script is switched out at its next scriptWait, never to be resumed.
#pragma once

#include "sim/host/backend.h"
#include "sim/host/coroutine.h"
#include "sim/story/story.h"
#include "sim/trace/trace.h"
#include "sim/world/world.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace sim {

class Host final : public HostBackend {
  public:
    Host(World& world, Trace& trace, Story* story);
    ~Host() override;
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // HostBackend
    void ScriptRegister(void* module, ScriptFunction script) override;
    void ScriptUnregister(void* module) override;
    void KeyboardHandlerRegister(KeyboardHandler handler) override;
    void KeyboardHandlerUnregister(KeyboardHandler handler) override;
    void ScriptWait(uint32_t milliseconds) override;
    // Every call takes the short way through these three; anything wrong leaves
    // it for a function of its own (Refuse...), so the short way builds no
    // message and saves no registers for one.
    void NativeInit(uint64_t hash) override {
        const NativeInfo* native = FindNative(hash);
        if (native != nullptr && quickCalls != 0 && pending == nullptr) [[likely]] {
            --quickCalls;
            ++callsThisFrame;
            StartCall(native, trace.BeginInFrame(currentFrame, native));
            return;
        }
        BeginCall(hash, native);
    }
    // ARG_COUNT stands at kNoCallOpen while no call is begun, so one test covers
    // both a push without nativeInit and one beyond the room.
    void NativePush64(uint64_t value) override {
        if (argCount < kMaxNativeArgs) [[likely]] {
            wrongBits |= value & pending->forbiddenBits[argCount];
            slots[argCount++] = value;
            return;
        }
        RefusePush();
    }
    uint64_t* NativeCall() override;
    Host* SimulatedHost() override { return this; }

    // Runs one game frame: the script until its next scriptWait, then the end of
    // the frame. Returns false once the run has stopped on a hard error.
    bool RunFrame();
    int frame() const { return currentFrame; }
    bool failed() const { return !hardError.empty(); }
    const std::string& error() const { return hardError; }
    ScriptFunction script() const { return registeredScript; }
    KeyboardHandler keyboardHandler() const { return registeredKeyboard; }
    void* module() const { return registeredModule; }

    // Drops the script's coroutine without resuming it (before the plug-in that
    // owns its code is unloaded).
    void AbandonScript();

    // A hard error from outside a call (for example a scenario that cannot go on).
    void Fail(const std::string& message);

    // Upper bound of native calls in one frame: a script that never waits.
    static constexpr long kMaxCallsPerFrame = 1000000;
    // The upper half of every result slot holds this, so a plug-in that reads
    // more than the low 32 bits of a result sees garbage.
    static constexpr uint64_t kResultPoison = 0xA5A5A5A500000000ull;

  private:
    // On the script's stack, switches away for good (from scriptWait, or from a
    // call of a script that never waits). The caller's frame must hold nothing
    // that owns memory, since the stack is abandoned, never unwound.
    void Halt();
    bool ArgumentsFit(const NativeInfo& native, std::ptrdiff_t count) const;
    // The call's record is begun at nativeInit: the pushes go straight into its slots.
    void StartCall(const NativeInfo* native, CallRecord& record) {
        pending = native;
        argCount = 0;
        wrongBits = 0;
        openRecord = &record;
        slots = record.args.mutableSlots();
    }
    // nativeInit with every check: the first call of a frame, or one that is wrong.
    [[gnu::noinline]] void BeginCall(uint64_t hash, const NativeInfo* native);
    void DropOpenCall();
    // The ways out of a call that is wrong: each says what was wrong and stops the run.
    [[gnu::cold, gnu::noinline]] void RefusePush();
    [[gnu::cold, gnu::noinline]] void RefuseNativeCall();
    [[gnu::cold, gnu::noinline]] void RefuseArguments(const NativeInfo& native, std::ptrdiff_t count);
    [[gnu::cold, gnu::noinline]] void RefuseCall(const NativeInfo& native, const std::string& problem);
    static void ScriptEntry(void* self);

    World& world;
    Trace& trace;
    Story* story;
    std::unique_ptr<Coroutine> coroutine;
    void* registeredModule = nullptr;
    ScriptFunction registeredScript = nullptr;
    KeyboardHandler registeredKeyboard = nullptr;

    int currentFrame = 0;
    long callsThisFrame = 0;
    std::string hardError;

    // The call begun with nativeInit and not yet made: its native, its record
    // (the last of the trace) and the slots pushed into it, their count (also
    // beyond the record's room, so the count check names the real number;
    // kNoCallOpen while none is begun) and any bits set that the signature forbids.
    static constexpr std::ptrdiff_t kNoCallOpen = std::ptrdiff_t{1} << 30;
    const NativeInfo* pending = nullptr;
    CallRecord* openRecord = nullptr;
    uint64_t* slots = nullptr;
    std::ptrdiff_t argCount = kNoCallOpen; // as wide as an index: a push needs no widening
    // Calls nativeInit may still begin without its other checks: the frame's
    // first call has been begun with all of them, the run has not failed, and
    // the trace and the frame's call limit have room for that many more.
    long quickCalls = 0;
    uint64_t wrongBits = 0;
    std::string callError; // what a handler found malformed; empty while every call is well formed
    uint64_t resultSlot = 0;
    // What a handler is given, made once: each call puts its slots in.
    NativeArgs callArgs{nullptr};
    NativeContext callContext{world, callArgs, callError};
};

} // namespace sim
