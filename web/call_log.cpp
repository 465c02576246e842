#include "web/call_log.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace web {

namespace {

template <typename T> void Put(unsigned char*& at, const T& value) {
    std::memcpy(at, &value, sizeof value);
    at += sizeof value;
}

template <typename T> T Take(const unsigned char*& at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    at += sizeof value;
    return value;
}

// A call: frame, native, its argument count with the result flag in the top bit,
// the result when there is one, a mask of the slots kept whole, then the argument
// kinds and slots as the record holds them (a string as its entry in the
// process's text pool, which outlives the log). A slot whose high half is zero
// (an integer, a float's bits, and in WebAssembly a text's entry) keeps its low
// half alone: the log is most of the memory a frame writes, and memory written
// for the first time costs the frame more than the copying.
constexpr unsigned char kHasResult = 0x80;
static_assert(sim::kMaxNativeArgs < kHasResult && sim::kMaxNativeArgs <= 16,
              "a count and a mask hold them all");

constexpr std::size_t Size(std::size_t count, bool hasResult, std::size_t wholeSlots) {
    return sizeof(int32_t) + sizeof(const sim::NativeInfo*) + 1 + (hasResult ? sizeof(int32_t) : 0) +
           sizeof(uint16_t) + count * (1 + sizeof(uint32_t)) + wholeSlots * sizeof(uint32_t);
}

// Writes the call into room taken once: this runs some 260 times a menu frame.
void Write(CallLog::Half& out, const sim::CallRecord& record) {
    const std::size_t count = record.args.size();
    const uint64_t* slots = record.args.slotValues();
    uint16_t whole = 0;
    std::size_t wholeSlots = 0;
    for (std::size_t n = 0; n < count; ++n) {
        if ((slots[n] >> 32) != 0) {
            whole = static_cast<uint16_t>(whole | (1u << n));
            ++wholeSlots;
        }
    }
    const bool hasResult = record.result.has_value();
    unsigned char* at = out.Claim(Size(count, hasResult, wholeSlots));
    Put(at, static_cast<int32_t>(record.frame));
    Put(at, record.native);
    Put(at, static_cast<unsigned char>(count | (hasResult ? kHasResult : 0)));
    if (hasResult) {
        Put(at, *record.result);
    }
    Put(at, whole);
    std::memcpy(at, record.args.kindLetters(), count);
    at += count;
    for (std::size_t n = 0; n < count; ++n) {
        if ((whole >> n) & 1u) {
            Put(at, slots[n]);
        } else {
            Put(at, static_cast<uint32_t>(slots[n]));
        }
    }
}

sim::CallRecord Read(const unsigned char*& at) {
    sim::CallRecord record;
    record.frame = Take<int32_t>(at);
    record.native = Take<const sim::NativeInfo*>(at);
    const auto countAndFlag = Take<unsigned char>(at);
    const std::size_t count = countAndFlag & ~kHasResult;
    if ((countAndFlag & kHasResult) != 0) {
        record.result = Take<int32_t>(at);
    }
    const auto whole = Take<uint16_t>(at);
    char kinds[sim::kMaxNativeArgs + 1] = {};
    std::memcpy(kinds, at, count);
    at += count;
    uint64_t* slots = record.args.mutableSlots();
    for (std::size_t n = 0; n < count; ++n) {
        slots[n] = ((whole >> n) & 1u) != 0 ? Take<uint64_t>(at) : Take<uint32_t>(at);
    }
    record.args.SetKinds(kinds, static_cast<int>(count));
    return record;
}

void AppendLines(std::string& out, const CallLog::Half& log) {
    for (std::size_t i = 0; i < log.inUse; ++i) {
        const CallLog::Chunk& chunk = log.chunks[i];
        const unsigned char* at = chunk.bytes.get();
        const unsigned char* const end = at + chunk.used;
        while (at < end) {
            out += Read(at).Json();
            out += '\n';
        }
    }
}

} // namespace

// A record stays within one chunk; the rest of a chunk it does not fit in stays
// unused.
static_assert(Size(sim::kMaxNativeArgs, true, sim::kMaxNativeArgs) <= CallLog::kChunkBytes,
              "a call fits in a chunk");

unsigned char* CallLog::Half::ClaimInNextChunk(std::size_t bytes) {
    if (inUse == chunks.size()) {
        // Not zeroed: every byte read back was written first.
        chunks.push_back({std::unique_ptr<unsigned char[]>(new unsigned char[kChunkBytes]), 0});
    }
    Chunk& chunk = chunks[inUse++];
    chunk.used = bytes;
    used += bytes;
    return chunk.bytes.get();
}

void CallLog::Half::Clear() {
    inUse = 0;
    used = 0;
}

void CallLog::See(const sim::CallRecord& record) {
    // Only at a frame's first call, so that each half holds whole frames.
    if (record.frame != lastFrame && newer.used >= halfBytes) {
        std::swap(older, newer);
        newer.Clear();
    }
    lastFrame = record.frame;
    Write(newer, record);
}

std::string CallLog::Text() const {
    std::string out;
    AppendLines(out, older);
    AppendLines(out, newer);
    return out;
}

int CallLog::firstFrame() const {
    const Half& first = older.used == 0 ? newer : older;
    if (first.used == 0) {
        return -1;
    }
    const unsigned char* at = first.chunks[0].bytes.get();
    return Take<int32_t>(at);
}

} // namespace web
