/*
 * Records the native calls of one frame while passing them on, and later compares another run of
 * the frame with that recording. Slots of all calls lie in one flat list, and each call keeps only
 * its slot count, so both sides depend on init, pushes and call arriving in that order.
 * CheckingHost walks the recording with running counters that Rewind resets, and Verdict adds the
 * checks that are possible only once the frame has ended.
 */
#include "frame_recording.h"

#include "sim/trace/trace.h"
#include "sim/world/natives.h"

namespace bench {

std::string NativeName(uint64_t hash) {
    const sim::NativeInfo* native = sim::FindNative(hash);
    return native != nullptr ? native->name : sim::HashText(hash);
}

void RecordingBackend::NativeInit(uint64_t hash) {
    recorded.calls.push_back({hash, 0});
    next.NativeInit(hash);
}

void RecordingBackend::NativePush64(uint64_t value) {
    recorded.slots.push_back(value);
    // A slot pushed before any call has begun belongs to no call and is kept in the flat list
    // only.
    if (!recorded.calls.empty()) {
        recorded.calls.back().slotCount += 1;
    }
    next.NativePush64(value);
}

uint64_t* RecordingBackend::NativeCall() {
    // The call is passed on first, because the result slot is read for the recording after the
    // game has answered.
    uint64_t* result = next.NativeCall();
    recorded.results.push_back(*result);
    return result;
}

void CheckingHost::Rewind() {
    call = 0;
    slot = 0;
    callSlot = 0;
    difference.clear();
}

void CheckingHost::Differ(const std::string& what) {
    if (difference.empty()) {
        difference = "call " + std::to_string(call) + ": " + what;
    }
}

void CheckingHost::NativeInit(uint64_t hash) {
    // The call before this one is complete now: did it push all its slots?
    if (call >= 1 && call <= recorded.calls.size() && callSlot != recorded.calls[call - 1].slotCount) {
        Differ(NativeName(recorded.calls[call - 1].hash) + " with " + std::to_string(callSlot) +
               " slots, recorded " + std::to_string(recorded.calls[call - 1].slotCount));
    }
    ++call;
    callSlot = 0;
    if (call > recorded.calls.size()) {
        Differ(NativeName(hash) + " after the recorded calls");
    } else if (recorded.calls[call - 1].hash != hash) {
        Differ(NativeName(hash) + " where the recording has " + NativeName(recorded.calls[call - 1].hash));
    }
}

void CheckingHost::NativePush64(uint64_t value) {
    // Slots beyond the recorded total are not compared here; the slot counts show them when the
    // next call begins or in Verdict.
    if (slot < recorded.slots.size() && recorded.slots[slot] != value) {
        Differ("argument " + std::to_string(callSlot + 1) + " is " + sim::HashText(value) + ", recorded " +
               sim::HashText(recorded.slots[slot]));
    }
    ++slot;
    ++callSlot;
}

uint64_t* CheckingHost::NativeCall() {
    // Past the recording the frame gets 0 and runs on, and Verdict then reports the difference.
    resultSlot = call >= 1 && call <= recorded.results.size() ? recorded.results[call - 1] : 0;
    return &resultSlot;
}

std::string CheckingHost::Verdict() const {
    if (!difference.empty()) {
        return difference;
    }
    if (call != recorded.calls.size()) {
        return std::to_string(call) + " calls, recorded " + std::to_string(recorded.calls.size());
    }
    // No further NativeInit follows the last call, so its slot count is checked here.
    if (call > 0 && callSlot != recorded.calls[call - 1].slotCount) {
        return "the last call has " + std::to_string(callSlot) + " slots, recorded " +
               std::to_string(recorded.calls[call - 1].slotCount);
    }
    return "";
}

} // namespace bench
