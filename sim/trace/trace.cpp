#include "sim/trace/trace.h"

#include "sim/trace/float_chars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace sim {

std::string TraceArg::Text() const {
    switch (kind) {
    case Kind::Float:
        return FormatFloat(f);
    case Kind::String:
        return JsonString(s);
    case Kind::Int:
        break;
    }
    // Strings and non-finite floats come back already quoted, so every result fits a JSON array as
    // it is.
    return std::to_string(i);
}

std::string FormatFloat(float value) {
    // Tested first because ShortestFloatText takes finite values only and JSON has no number for
    // these.
    if (std::isnan(value)) {
        return "\"NaN\"";
    }
    if (std::isinf(value)) {
        return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    }
    return ShortestFloatText(value);
}

std::string JsonString(std::string_view text) {
    std::string out = "\"";
    // Unsigned, so that byte 0xE9 is 233 here and not a negative number.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c >= 0x7F) {
                // Bytes outside printable ASCII as their Latin-1 code point, so the
                // line stays valid JSON whatever the plug-in passed.
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04X", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
    return out;
}

std::string HashText(uint64_t hash) {
    char buffer[24];
    // Zero-padded to a fixed width, because ReadTraceLine compares this text and not the number.
    std::snprintf(buffer, sizeof buffer, "0x%016llX", static_cast<unsigned long long>(hash));
    return buffer;
}

std::string CallRecord::Describe() const {
    std::string out = native->name;
    out += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i != 0) {
            out += ", ";
        }
        out += args[i].Text();
    }
    out += ')';
    if (result) {
        out += " -> " + std::to_string(*result);
    }
    return out;
}

std::string CallRecord::Json() const {
    // ReadTraceLine matches these keys literally, in this order and without spaces, so the two
    // must change together.
    std::string out = "{\"frame\":" + std::to_string(frame) + ",\"native\":" + JsonString(native->name) +
                      ",\"hash\":\"" + HashText(native->hash) + "\",\"args\":[";
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i != 0) {
            out += ',';
        }
        out += args[i].Text();
    }
    out += "],\"result\":";
    out += result ? std::to_string(*result) : "null";
    out += '}';
    return out;
}

void Trace::Add(const CallRecord& record) {
    Begin(record.frame, record.native) = record;
    Recorded(*record.native);
}

void Trace::FrameChanges(int frame) {
    if (used != 0 && storage[used - 1].frame != frame) {
        EndOfFrame();
    }
    if (frame != indexFrame || frameStart > used) {
        indexFrame = frame;
        frameStart = used;
        indexed.clear();
    }
}

void Trace::EndOfFrame() {
    // The frame before is over: drop its calls unless they are to stay.
    const int ended = storage[used - 1].frame;
    // Going back to 0 keeps the slots for reuse. The retention is not asked in this mode.
    if (!keepRecords) {
        used = 0;
    } else if (retention != nullptr && !retention->Keep(ended)) {
        // The ended frame is the last run: with frames 5, 5, 6, 6, 6 the search for 6 gives index
        // 2, and two records stay.
        const CallRecord* from = std::lower_bound(first(), first() + used, ended,
                                                  [](const CallRecord& r, int f) { return r.frame < f; });
        used = static_cast<std::size_t>(from - first());
    }
}

void Trace::Grow() {
    // Four times the room each time, from room for a few menu frames: a short run
    // or one that keeps only its last frames takes little, and a long run that
    // keeps every call moves its records a few times (at a frame's first call: no
    // record is open). Room never used is never touched.
    storage.Resize(std::max<std::size_t>(1024, storage.size() * 4));
}

static_assert(std::is_trivially_copyable_v<CallRecord> && std::is_trivially_destructible_v<CallRecord>,
              "records are moved by reallocation and never destroyed");

void CallRecordRoom::Resize(std::size_t newCount) {
    void* grown = std::realloc(records, newCount * sizeof(CallRecord));
    if (grown == nullptr) {
        std::fprintf(stderr, "out of memory for %zu call records\n", newCount);
        std::abort();
    }
    records = static_cast<CallRecord*>(grown);
    count = newCount;
}

void Trace::Tell(const CallRecord& record) {
    if (stream != nullptr) {
        *stream << record.Json() << '\n';
    }
    for (CallWatcher* watcher : watchers) {
        watcher->See(record);
    }
}

void Trace::DropUnkeptBefore(int frame) {
    if (retention == nullptr) {
        return;
    }
    // Frame by frame (the records are in frame order): one question to the
    // retention for each frame, not for each call.
    CallRecord* const begin = first();
    CallRecord* const end = begin + used;
    CallRecord* to = begin;
    for (CallRecord* from = begin; from != end;) {
        const int recordFrame = from->frame;
        CallRecord* next = from;
        while (next != end && next->frame == recordFrame) {
            ++next;
        }
        if (recordFrame >= frame || retention->Keep(recordFrame)) {
            to = std::copy(from, next, to);
        }
        from = next;
    }
    used = static_cast<std::size_t>(to - begin);
    // The frame of the index keeps its calls, which may have moved down.
    frameStart = static_cast<std::size_t>(
        std::lower_bound(first(), first() + used, indexFrame,
                         [](const CallRecord& record, int f) { return record.frame < f; }) -
        first());
}

std::span<const CallRecord> Trace::FrameCalls(int frame) const {
    if (frame == indexFrame) {
        // The frame of the last call begun: its calls run from where it began to the end.
        return {first() + frameStart, first() + used};
    }
    const CallRecord* end = first() + used;
    const CallRecord* from = std::lower_bound(
        first(), end, frame, [](const CallRecord& record, int f) { return record.frame < f; });
    const CallRecord* to =
        std::upper_bound(from, end, frame, [](int f, const CallRecord& record) { return f < record.frame; });
    return {from, to};
}

std::vector<const CallRecord*> Trace::CallsIn(int frame) const {
    // Records arrive in frame order, so a frame's calls are one contiguous run.
    std::vector<const CallRecord*> out;
    for (const CallRecord& record : FrameCalls(frame)) {
        out.push_back(&record);
    }
    return out;
}

std::vector<const CallRecord*> Trace::CallsIn(int frame, const std::string& native) const {
    std::vector<const CallRecord*> out;
    for (const CallRecord* record : CallsIn(frame)) {
        if (native == record->name()) {
            out.push_back(record);
        }
    }
    return out;
}

std::vector<std::string> Trace::NamesIn(int frame) const {
    std::vector<std::string> out;
    for (const CallRecord* record : CallsIn(frame)) {
        out.emplace_back(record->name());
    }
    return out;
}

std::vector<std::string> Trace::DescribeFrame(int frame) const {
    std::vector<std::string> out;
    for (const CallRecord* record : CallsIn(frame)) {
        out.push_back(record->Describe());
    }
    return out;
}

int Trace::Count(const std::string& native) const {
    int count = 0;
    // Counts only records still held, not those of dropped frames.
    for (const CallRecord& record : all()) {
        count += native == record.name() ? 1 : 0;
    }
    return count;
}

} // namespace sim
