// Frames and call patterns, read from a line and matched against the trace.
#include "sim/scenario/call_patterns.h"

namespace sim::commands {

// "in last" (the default), "in frame N", "in frames A-B", "in run", "in all".
bool ReadFrames(Line& line, Frames* out) {
    // The last frame is filled in first, so a line with no "in", or with "in last", returns it
    // unchanged.
    const int now = line.session.frame();
    *out = {now, now, "the last frame (" + std::to_string(now) + ")"};
    if (!line.Accept("in")) {
        return true;
    }
    std::string which;
    if (!line.Word(&which, "frame choice")) {
        return false;
    }
    if (which == "last") {
        return true;
    }
    // "run" and "all" also set `whole`, which lets ExpectCall use a running total instead of
    // walking the trace.
    if (which == "run") {
        *out = {line.session.runFirstFrame(), now,
                "frames " + std::to_string(line.session.runFirstFrame()) + "-" + std::to_string(now), true};
    } else if (which == "all") {
        *out = {1, now, "any frame", true};
    } else if (which == "frame") {
        int32_t n = 0;
        if (!line.Int(&n, "frame number")) {
            return false;
        }
        *out = {n, n, "frame " + std::to_string(n)};
    } else if (which == "frames") {
        std::string range;
        if (!line.Word(&range, "frame range A-B")) {
            return false;
        }
        const auto dash = range.find('-');
        // Without a dash, substr takes the whole word and b stays empty, so "5" is refused; "3-7"
        // gives 3 and 7, and "7-3" is refused by the comparison.
        auto a = ParseInt(range.substr(0, dash));
        auto b = dash == std::string::npos ? std::nullopt : ParseInt(range.substr(dash + 1));
        if (!a || !b || *a > *b) {
            return line.Error("expected a frame range A-B, not " + range);
        }
        *out = {*a, *b, "frames " + range};
    } else {
        return line.Error("expected last, run, all, frame N or frames A-B after in, not " + which);
    }
    // At frame 10, "frames 8-12" stops here because 12 > 10. At frame 0, "in all" is 1 to 0, which
    // passes and makes CallsInFrames loop no times.
    if (out->first < 1 || out->last > now) {
        return line.Error(out->text + " has not run (the run is at frame " + std::to_string(now) + ")");
    }
    return true;
}

// The error is reported here, so a caller that gets nullptr has only to return false.
const NativeInfo* NativeNamed(Line& line, const std::string& name) {
    const NativeInfo* native = FindNativeByName(name);
    if (native == nullptr) {
        line.Error("no native named " + name);
    }
    return native;
}

// NATIVE [ARG... [...]] [-> RESULT], up to "in", "|" or the end of the line.
bool ReadCallPattern(Line& line, CallPattern* out) {
    std::string name;
    if (!line.Word(&name, "native name")) {
        return false;
    }
    out->native = NativeNamed(line, name);
    if (out->native == nullptr) {
        return false;
    }
    // The words that end the arguments are left unread, for the result check below, ReadFrames or
    // ReadSequence to take.
    while (!line.AtEnd() && !line.PeekIs("in") && !line.PeekIs("->") && !line.PeekIs("|")) {
        // Cleared by the first word after the name. A bare name therefore matches whatever the
        // arguments are; a name followed by "..." alone does too, by way of restAny and an empty
        // list.
        out->anyArgs = false;
        if (line.PeekIs("...")) {
            out->restAny = true;
            ++line.pos;
            break;
        }
        out->args.push_back(line.words[line.pos++]);
    }
    if (line.Accept("->")) {
        out->checkResult = true;
        if (!line.Int(&out->result, "result")) {
            return false;
        }
    }
    return true;
}

// The records are not copied: the pointers hold as long as the trace keeps its records.
std::vector<const CallRecord*> CallsInFrames(const Trace& trace, const Frames& frames) {
    std::vector<const CallRecord*> out;
    for (int f = frames.first; f <= frames.last; ++f) {
        for (const CallRecord* record : trace.CallsIn(f)) {
            out.push_back(record);
        }
    }
    return out;
}

std::string CallsOfNative(const std::vector<std::string>& described) {
    std::string out;
    for (std::size_t shown = 0; shown < described.size(); ++shown) {
        // One entry beyond kShown is enough to bring out the ellipsis, and it is not itself
        // printed.
        if (shown == CallTally::kShown) {
            out += ", ...";
            break;
        }
        out += (shown == 0 ? "" : ", ") + described[shown];
    }
    return out.empty() ? "no call of it at all" : "its calls: " + out;
}

std::string CallsOfNative(const std::vector<const CallRecord*>& calls, const NativeInfo* native) {
    std::vector<std::string> described;
    for (const CallRecord* record : calls) {
        // The <= gathers one call more than is shown, which is how the overload above knows to add
        // ", ...". Later calls are not described at all.
        if (record->native == native && described.size() <= CallTally::kShown) {
            described.push_back(record->Describe());
        }
    }
    return CallsOfNative(described);
}

} // namespace sim::commands
