// Every native call of a run, by frame: name, hash, arguments by meaning, result.
// Portable: the Linux host and the Windows runner record the same way, so two
// builds of the plug-in give byte-identical trace files.
#pragma once

#include "sim/world/natives.h"
#include "sim/world/text_pool.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace sim {

// One argument as the native understood it: a string, a float or an integer
// (handles, booleans and the values written to out-parameters are integers).
struct TraceArg {
    enum class Kind : uint8_t { Int, Float, String };
    Kind kind = Kind::Int;
    int32_t i = 0;
    float f = 0.0f;
    PooledString s;

    static TraceArg Int(int32_t value) {
        TraceArg arg;
        arg.i = value;
        return arg;
    }
    static TraceArg Float(float value) {
        TraceArg arg;
        arg.kind = Kind::Float;
        arg.f = value;
        return arg;
    }
    static TraceArg String(PooledString value) {
        TraceArg arg;
        arg.kind = Kind::String;
        arg.s = value;
        return arg;
    }
    std::string Text() const; // as in the JSON trace
    bool operator==(const TraceArg&) const = default;
};

// A call's arguments, held in the record itself as the slots the plug-in pushed
// (a string as its pool entry, an out-pointer as the value written through it)
// and read back by their kinds: recording a call copies two fixed blocks and
// allocates nothing.
class TraceArgs {
  public:
    TraceArgs() {} // the slots beyond size() stay unwritten: a record is made for every call

    std::size_t size() const { return count; }
    bool empty() const { return count == 0; }
    // Argument N of an integer kind, read without making a TraceArg.
    int32_t Int(std::size_t n) const { return static_cast<int32_t>(static_cast<uint32_t>(slots[n])); }
    TraceArg operator[](std::size_t n) const {
        switch (kinds[n]) {
        case 'f': {
            const auto bits = static_cast<uint32_t>(slots[n]);
            float value;
            std::memcpy(&value, &bits, sizeof value);
            return TraceArg::Float(value);
        }
        case 's':
            return TraceArg::String(PooledString::FromEntry(reinterpret_cast<const std::string*>(slots[n])));
        default:
            return TraceArg::Int(static_cast<int32_t>(static_cast<uint32_t>(slots[n])));
        }
    }

    class Iterator {
      public:
        Iterator(const TraceArgs* args, std::size_t n) : list(args), at(n) {}
        TraceArg operator*() const { return (*list)[at]; }
        Iterator& operator++() {
            ++at;
            return *this;
        }
        bool operator==(const Iterator& other) const { return at == other.at; }

      private:
        const TraceArgs* list;
        std::size_t at;
    };
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, count}; }

    void reserve(std::size_t) {}
    void clear() { count = 0; }
    void push_back(const TraceArg& arg) {
        if (count == kMaxNativeArgs) {
            return;
        }
        switch (arg.kind) {
        case TraceArg::Kind::Float: {
            uint32_t bits;
            std::memcpy(&bits, &arg.f, sizeof bits);
            kinds[count] = 'f';
            slots[count] = bits;
            break;
        }
        case TraceArg::Kind::String:
            kinds[count] = 's';
            slots[count] = reinterpret_cast<uintptr_t>(arg.s.poolEntry());
            break;
        case TraceArg::Kind::Int:
            kinds[count] = 'i';
            slots[count] = static_cast<uint32_t>(arg.i);
            break;
        }
        ++count;
    }
    bool operator==(const TraceArgs& other) const {
        if (count != other.count) {
            return false;
        }
        for (std::size_t n = 0; n < count; ++n) {
            if (!((*this)[n] == other[n])) {
                return false;
            }
        }
        return true;
    }

    // The host's way in: it pushes a call's slots straight into the record
    // (room for kMaxNativeArgs), then gives their kinds and count.
    uint64_t* mutableSlots() { return slots; }
    const uint64_t* slotValues() const { return slots; }
    const char* kindLetters() const { return kinds; }
    void SetKinds(const char* letters, int argCount) {
        std::memcpy(kinds, letters, sizeof kinds);
        count = static_cast<uint8_t>(argCount);
    }

  private:
    uint8_t count = 0;
    char kinds[kMaxNativeArgs + 1];
    uint64_t slots[kMaxNativeArgs];
};

struct CallRecord {
    CallRecord() {} // user-provided: a record made in place is not zero-filled first
    int frame = 0;
    const NativeInfo* native = nullptr;
    TraceArgs args;
    std::optional<int32_t> result; // empty for natives whose result is not recorded

    const char* name() const { return native->name; }
    // "GetPedInVehicleSeat(0, -1) -> 0", for readable test expectations.
    std::string Describe() const;
    std::string Json() const; // one line, no newline
};

// The shortest decimal that reads back as the same float: 0.5 is "0.5", -90 is
// "-90", 1e-05 stays in exponent form; NaN and infinities as JSON strings.
std::string FormatFloat(float value);
std::string JsonString(std::string_view text);
std::string HashText(uint64_t hash); // "0x" and 16 upper-case hex digits

// Sees every call as it is recorded, kept or not (running totals).
class CallWatcher {
  public:
    virtual ~CallWatcher() = default;
    virtual void See(const CallRecord& record) = 0;
};

// Which frames' calls stay in memory once their frame is over.
class FrameRetention {
  public:
    virtual ~FrameRetention() = default;
    virtual bool Keep(int frame) const = 0;
};

// Room for call records, made without constructing them: a record is made when
// its call begins, so room never used is never touched (a run under
// AddressSanitizer or on a fresh page pays only for the records it keeps).
// Records are trivially copyable, so growing moves them by reallocation.
class CallRecordRoom {
  public:
    CallRecordRoom() = default;
    CallRecordRoom(CallRecordRoom&& other) noexcept
        : records(std::exchange(other.records, nullptr)), count(std::exchange(other.count, 0)) {}
    CallRecordRoom& operator=(CallRecordRoom&& other) noexcept {
        std::swap(records, other.records);
        std::swap(count, other.count);
        return *this;
    }
    CallRecordRoom(const CallRecordRoom&) = delete;
    CallRecordRoom& operator=(const CallRecordRoom&) = delete;
    ~CallRecordRoom() { std::free(records); }

    CallRecord* data() { return records; }
    const CallRecord* data() const { return records; }
    std::size_t size() const { return count; } // records that fit, made or not
    CallRecord& operator[](std::size_t n) { return records[n]; }
    const CallRecord& operator[](std::size_t n) const { return records[n]; }
    // Room for COUNT records; the first ones keep what they hold.
    void Resize(std::size_t newCount);

  private:
    CallRecord* records = nullptr;
    std::size_t count = 0;
};

class Trace {
  public:
    void Add(const CallRecord& record);
    // The record of a call about to be told: made in place, filled by the
    // caller, then shown to the stream and the watchers by Recorded().
    CallRecord& Begin(int frame, const NativeInfo* native) {
        if ((used != 0 && storage[used - 1].frame != frame) || frame != indexFrame) [[unlikely]] {
            FrameChanges(frame);
        }
        if (used == storage.size()) [[unlikely]] {
            Grow();
        }
        return BeginInFrame(frame, native);
    }
    // Records that can still be begun in the frame of the last one without growing.
    std::size_t RoomLeft() const { return storage.size() - used; }
    CallRecord& BeginInFrame(int frame, const NativeInfo* native) {
        CallRecord& record = *new (&storage[used++]) CallRecord;
        record.frame = frame;
        record.native = native;
        return record;
    }
    void DropLast() { --used; } // a record begun for a call that went wrong
    // The call last begun is made and complete; NATIVE is its native.
    void Recorded(const NativeInfo& native) {
        if (native.indexed) [[unlikely]] {
            indexed.push_back(static_cast<uint32_t>(used - 1 - frameStart));
        }
        if (telling) [[unlikely]] {
            Tell(storage[used - 1]);
        }
    }
    // Off: only the current frame is kept. On (the default): every frame, unless
    // a retention says which frames to keep besides the current one.
    void SetKeep(bool keep) { keepRecords = keep; }
    void SetRetention(const FrameRetention* which) { retention = which; }
    // Drops the calls of every frame before FRAME that the retention no longer keeps.
    void DropUnkeptBefore(int frame);
    void Watch(CallWatcher* watcher) {
        watchers.push_back(watcher);
        telling = true;
    }
    void ClearWatchers() {
        watchers.clear();
        telling = stream != nullptr;
    }
    void StreamTo(std::ostream* out) {
        stream = out;
        telling = stream != nullptr || !watchers.empty();
    }

    std::span<const CallRecord> all() const { return {storage.data(), used}; }
    // A frame's calls as they stand in the trace, in order, without a copy.
    std::span<const CallRecord> FrameCalls(int frame) const;
    // The positions in FrameCalls(FRAME), in order, of the frame's calls of the
    // indexed natives (kIndexedNatives); kept for the frame of the last call
    // begun only, empty for any other.
    std::span<const uint32_t> IndexedCalls(int frame) const {
        return frame == indexFrame ? std::span<const uint32_t>(indexed) : std::span<const uint32_t>();
    }
    std::vector<const CallRecord*> CallsIn(int frame) const;
    std::vector<const CallRecord*> CallsIn(int frame, const std::string& native) const;
    std::vector<std::string> NamesIn(int frame) const;
    std::vector<std::string> DescribeFrame(int frame) const;
    int Count(const std::string& native) const;

  private:
    // A call of another frame than the last one's is begun.
    [[gnu::noinline]] void FrameChanges(int frame);
    void EndOfFrame();
    [[gnu::noinline]] void Grow();
    void Tell(const CallRecord& record);
    CallRecord* first() { return storage.data(); }
    const CallRecord* first() const { return storage.data(); }

    // The records are the first USED of STORAGE: the rest is room made once and
    // reused, so that a bounded run stops allocating.
    CallRecordRoom storage;
    std::size_t used = 0;
    bool keepRecords = true;
    const FrameRetention* retention = nullptr;
    std::vector<CallWatcher*> watchers;
    std::ostream* stream = nullptr;
    bool telling = false; // a stream or a watcher sees every call
    // The index of the frame of the last call begun: its first record's
    // position, and the positions from there of its indexed calls.
    int indexFrame = -1;
    std::size_t frameStart = 0;
    std::vector<uint32_t> indexed;
};

} // namespace sim
