#include "web/call_log.h"

#include <cstdint>
#include <cstring>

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
std::size_t Size(const sim::CallRecord& record) {
    return sizeof(int32_t) + sizeof(const sim::NativeInfo*) + 1 + sizeof(int32_t) + 1 +
           record.args.size() * (1 + sizeof(uint64_t));
}

// Grows the log once per call: this runs some 260 times a menu frame.
void Write(std::vector<unsigned char>& out, const sim::CallRecord& record) {
    const std::size_t start = out.size();
    out.resize(start + Size(record));
    unsigned char* at = out.data() + start;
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

void AppendLines(std::string& out, const std::vector<unsigned char>& log) {
    const unsigned char* at = log.data();
    const unsigned char* const end = at + log.size();
    while (at < end) {
        out += Read(at).Json();
        out += '\n';
    }
}

} // namespace

void CallLog::See(const sim::CallRecord& record) {
    // Only at a frame's first call, so that each half holds whole frames.
    if (record.frame != lastFrame && newer.size() >= halfBytes) {
        older.swap(newer);
        newer.clear();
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
    const std::vector<unsigned char>& first = older.empty() ? newer : older;
    if (first.empty()) {
        return -1;
    }
    const unsigned char* at = first.data();
    return Take<int32_t>(at);
}

} // namespace web
