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

// A call: frame, native, result flag and value, argument count, then each
// argument as its kind and four bytes (an integer or a float's bits), or a
// string's length and bytes.
std::size_t Size(const sim::CallRecord& record) {
    std::size_t size =
        sizeof(int32_t) + sizeof(const sim::NativeInfo*) + 1 + sizeof(int32_t) + sizeof(uint32_t);
    for (const sim::TraceArg& arg : record.args) {
        size += 1 + (arg.kind == sim::TraceArg::Kind::String ? sizeof(uint32_t) + arg.s.size() : 4);
    }
    return size;
}

// Grows the log once per call: this runs some 260 times a menu frame.
void Write(std::vector<unsigned char>& out, const sim::CallRecord& record) {
    const std::size_t start = out.size();
    out.resize(start + Size(record));
    unsigned char* at = out.data() + start;
    Put(at, static_cast<int32_t>(record.frame));
    Put(at, record.native);
    Put(at, static_cast<unsigned char>(record.result.has_value()));
    Put(at, record.result.value_or(0));
    Put(at, static_cast<uint32_t>(record.args.size()));
    for (const sim::TraceArg& arg : record.args) {
        Put(at, static_cast<unsigned char>(arg.kind));
        switch (arg.kind) {
        case sim::TraceArg::Kind::Int:
            Put(at, arg.i);
            break;
        case sim::TraceArg::Kind::Float:
            Put(at, arg.f);
            break;
        case sim::TraceArg::Kind::String:
            Put(at, static_cast<uint32_t>(arg.s.size()));
            std::memcpy(at, arg.s.c_str(), arg.s.size());
            at += arg.s.size();
            break;
        }
    }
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
    const auto count = Take<uint32_t>(at);
    record.args.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        const auto kind = static_cast<sim::TraceArg::Kind>(Take<unsigned char>(at));
        switch (kind) {
        case sim::TraceArg::Kind::Int:
            record.args.push_back(sim::TraceArg::Int(Take<int32_t>(at)));
            break;
        case sim::TraceArg::Kind::Float:
            record.args.push_back(sim::TraceArg::Float(Take<float>(at)));
            break;
        case sim::TraceArg::Kind::String: {
            const auto length = Take<uint32_t>(at);
            record.args.push_back(
                sim::TraceArg::String(std::string(reinterpret_cast<const char*>(at), length)));
            at += length;
            break;
        }
        }
    }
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
