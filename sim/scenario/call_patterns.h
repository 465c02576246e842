// The frames an expectation looks at ("in run", "in frames A-B", ...) and the call
// patterns it looks for (NATIVE ARG... -> RESULT), with what a failed one shows.
#pragma once

#include "sim/scenario/line.h"
#include "sim/trace/trace.h"
#include "sim/world/natives.h"

#include <string>
#include <vector>

namespace sim::commands {

// The frames an expectation looks at, first to last, and their words for messages.
struct Frames {
    int first = 0;
    int last = 0;
    std::string text;
    bool whole = false; // in run, in all: a running total may stand for the frames
};

// The calls an expectation looks for: a native, its arguments as written ("*" for
// any one, "..." for any rest) and its result.
struct CallPattern {
    const NativeInfo* native = nullptr;
    std::vector<Token> args;
    bool anyArgs = true;  // no arguments written
    bool restAny = false; // written arguments end in "..."
    bool checkResult = false;
    int32_t result = 0;

    std::string Text() const {
        std::string out = native->name;
        if (!anyArgs) {
            out += "(";
            for (std::size_t i = 0; i < args.size(); ++i) {
                out += (i == 0 ? "" : ", ") + (args[i].quoted ? JsonString(args[i].text) : args[i].text);
            }
            out += restAny ? (args.empty() ? "...)" : ", ...)") : ")";
        }
        if (checkResult) {
            out += " -> " + std::to_string(result);
        }
        return out;
    }

    bool Matches(const CallRecord& record) const {
        if (record.native != native) {
            return false;
        }
        if (checkResult && (!record.result || *record.result != result)) {
            return false;
        }
        if (anyArgs) {
            return true;
        }
        if (restAny ? record.args.size() < args.size() : record.args.size() != args.size()) {
            return false;
        }
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Token& want = args[i];
            const TraceArg& got = record.args[i];
            if (!want.quoted && want.text == "*") {
                continue;
            }
            switch (got.kind) {
            case TraceArg::Kind::String:
                if (!want.quoted || want.text != got.s) {
                    return false;
                }
                break;
            case TraceArg::Kind::Int: {
                auto value = want.quoted ? std::nullopt : ParseInt(want.text);
                if (!value || *value != got.i) {
                    return false;
                }
                break;
            }
            case TraceArg::Kind::Float: {
                auto value = want.quoted ? std::nullopt : ParseFloat(want.text);
                if (!value || *value != got.f) {
                    return false;
                }
                break;
            }
            }
        }
        return true;
    }
};

// "in last" (the default), "in frame N", "in frames A-B", "in run", "in all".
bool ReadFrames(Line& line, Frames* out);

// The native of that name; none stops the scenario.
const NativeInfo* NativeNamed(Line& line, const std::string& name);

// NATIVE [ARG... [...]] [-> RESULT], up to "in", "|" or the end of the line.
bool ReadCallPattern(Line& line, CallPattern* out);

// Every call of those frames, in order.
std::vector<const CallRecord*> CallsInFrames(const Trace& trace, const Frames& frames);

std::string CallsOfNative(const std::vector<std::string>& described);

// What a failed call expectation shows: the first calls of the native among calls.
std::string CallsOfNative(const std::vector<const CallRecord*>& calls, const NativeInfo* native);

} // namespace sim::commands
