// One frame's native calls, recorded once from the simulated game, and the two
// hosts that answer the plug-in from such a recording: the null host (for timing:
// it takes each call and hands back the recorded result, nothing else) and the
// checking host (it also compares every call with the recording).
#pragma once

#include "native_replay.h"
#include "sim/host/forwarding_backend.h"

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct RecordedFrame {
    std::vector<NativeCallRecord> calls;
    std::vector<uint64_t> slots;   // every call's argument slots, in call order
    std::vector<uint64_t> results; // each call's result slot as the game filled it
};

// Passes every call on to the simulated game and records it, with its result.
class RecordingBackend final : public sim::ForwardingBackend {
  public:
    explicit RecordingBackend(sim::HostBackend& game) : ForwardingBackend(game) {}

    void NativeInit(uint64_t hash) override;
    void NativePush64(uint64_t value) override;
    uint64_t* NativeCall() override;

    const RecordedFrame& frame() const { return recorded; }

  private:
    RecordedFrame recorded;
};

// Hands back the recorded results in order. Rewind before every frame.
class NullHost final : public sim::HostBackend {
  public:
    explicit NullHost(const RecordedFrame& frame) : results(frame.results) {}

    void Rewind() { next = 0; }

    void NativeInit(uint64_t) override {}
    void NativePush64(uint64_t) override {}
    uint64_t* NativeCall() override {
        resultSlot = next < results.size() ? results[next++] : 0;
        return &resultSlot;
    }
    void ScriptRegister(void*, sim::ScriptFunction) override {}
    void ScriptUnregister(void*) override {}
    void KeyboardHandlerRegister(sim::KeyboardHandler) override {}
    void KeyboardHandlerUnregister(sim::KeyboardHandler) override {}
    void ScriptWait(uint32_t) override {}

  private:
    const std::vector<uint64_t>& results;
    std::size_t next = 0;
    uint64_t resultSlot = 0;
};

// Like the null host, but compares every call (hash and argument slots) with the
// recording and keeps the first difference.
class CheckingHost final : public sim::HostBackend {
  public:
    explicit CheckingHost(const RecordedFrame& frame) : recorded(frame) {}

    void Rewind();
    // After a frame: "" if it made exactly the recorded calls, else the first difference.
    std::string Verdict() const;

    void NativeInit(uint64_t hash) override;
    void NativePush64(uint64_t value) override;
    uint64_t* NativeCall() override;
    void ScriptRegister(void*, sim::ScriptFunction) override {}
    void ScriptUnregister(void*) override {}
    void KeyboardHandlerRegister(sim::KeyboardHandler) override {}
    void KeyboardHandlerUnregister(sim::KeyboardHandler) override {}
    void ScriptWait(uint32_t) override { Differ("scriptWait inside the frame"); }

  private:
    void Differ(const std::string& what);

    const RecordedFrame& recorded;
    std::size_t call = 0;     // calls begun so far
    std::size_t slot = 0;     // slots pushed so far, over the whole frame
    std::size_t callSlot = 0; // slots pushed for the current call
    uint64_t resultSlot = 0;
    std::string difference;
};

// The native's name for messages ("DrawSprite"), or its hash if the game has none.
std::string NativeName(uint64_t hash);

} // namespace bench
