#include "sim/trace/trace.h"

#include "sim/trace/float_chars.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sim {

TraceArg TraceArg::Int(int32_t value) {
    TraceArg arg;
    arg.kind = Kind::Int;
    arg.i = value;
    return arg;
}

TraceArg TraceArg::Float(float value) {
    TraceArg arg;
    arg.kind = Kind::Float;
    arg.f = value;
    return arg;
}

TraceArg TraceArg::String(std::string value) {
    TraceArg arg;
    arg.kind = Kind::String;
    arg.s = std::move(value);
    return arg;
}

std::string TraceArg::Text() const {
    switch (kind) {
    case Kind::Float:
        return FormatFloat(f);
    case Kind::String:
        return JsonString(s);
    case Kind::Int:
        break;
    }
    return std::to_string(i);
}

std::string FormatFloat(float value) {
    if (std::isnan(value)) {
        return "\"NaN\"";
    }
    if (std::isinf(value)) {
        return value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    }
    return ShortestFloatText(value);
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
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

void Trace::Add(CallRecord record) {
    if (stream != nullptr) {
        *stream << record.Json() << '\n';
    }
    for (CallWatcher* watcher : watchers) {
        watcher->See(record);
    }
    if (!records.empty() && records.back().frame != record.frame) {
        // The frame before is over: drop its calls unless they are to stay.
        const int ended = records.back().frame;
        if (!keepRecords) {
            records.clear();
        } else if (retention != nullptr && !retention->Keep(ended)) {
            auto first = std::lower_bound(records.begin(), records.end(), ended,
                                          [](const CallRecord& r, int f) { return r.frame < f; });
            records.erase(first, records.end());
        }
    }
    records.push_back(std::move(record));
}

void Trace::DropUnkeptBefore(int frame) {
    if (retention == nullptr) {
        return;
    }
    records.erase(
        std::remove_if(records.begin(), records.end(),
                       [&](const CallRecord& r) { return r.frame < frame && !retention->Keep(r.frame); }),
        records.end());
}

std::vector<const CallRecord*> Trace::CallsIn(int frame) const {
    // Records arrive in frame order, so a frame's calls are one contiguous run.
    auto first = std::lower_bound(records.begin(), records.end(), frame,
                                  [](const CallRecord& record, int f) { return record.frame < f; });
    std::vector<const CallRecord*> out;
    for (auto it = first; it != records.end() && it->frame == frame; ++it) {
        out.push_back(&*it);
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
    for (const CallRecord& record : records) {
        count += native == record.name() ? 1 : 0;
    }
    return count;
}

} // namespace sim
