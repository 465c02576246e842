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

// A call: frame, native, result flag and value, argument count, then the
// argument kinds and slots as the record holds them (a string as its entry in the
// process's text pool, which outlives the log): two copies, whatever the call.
constexpr std::size_t Size(std::size_t count) {
    return sizeof(int32_t) + sizeof(const sim::NativeInfo*) + 1 + sizeof(int32_t) + 1 +
           count * (1 + sizeof(uint64_t));
}

// Writes the call into room taken once: this runs some 260 times a menu frame.
void Write(CallLog::Half& out, const sim::CallRecord& record) {
    unsigned char* at = out.Claim(Size(record.args.size()));
    const std::size_t count = record.args.size();
    Put(at, static_cast<int32_t>(record.frame));
    Put(at, record.native);
    Put(at, static_cast<unsigned char>(record.result.has_value()));
    Put(at, record.result.value_or(0));
    Put(at, static_cast<unsigned char>(count));
    std::memcpy(at, record.args.kindLetters(), count);
    at += count;
    std::memcpy(at, record.args.slotValues(), count * sizeof(uint64_t));
}

sim::CallRecord Read(const unsigned char*& at) {
    sim::CallRecord record;
    record.frame = Take<int32_t>(at);
    record.native = Take<const sim::NativeInfo*>(at);
    const bool hasResult = Take<unsigned char>(at) != 0;
    const auto result = Take<int32_t>(at);
    if (hasResult) {
        record.result = result;
    }
    const auto count = Take<unsigned char>(at);
    char kinds[sim::kMaxNativeArgs + 1] = {};
    std::memcpy(kinds, at, count);
    at += count;
    std::memcpy(record.args.mutableSlots(), at, count * sizeof(uint64_t));
    at += count * sizeof(uint64_t);
    record.args.SetKinds(kinds, count);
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
static_assert(Size(sim::kMaxNativeArgs) <= CallLog::kChunkBytes, "a call fits in a chunk");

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
