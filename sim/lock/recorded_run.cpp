/*
 * Reads a recorded run back as text, counts its calls and hashes it. A frame number picks an index
 * and the index picks a body, so a repeated frame is stored once but still counts each time it
 * occurs. BodyLines splits a body into lines, and the two characters at the head of a line tell a
 * call from a story line.
 */
#include "sim/lock/recorded_run.h"

#include <algorithm>
#include <cstdio>

namespace lock {

namespace {

constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

uint64_t Fnv(uint64_t hash, const std::string& text) {
    for (const char c : text) {
        // Without the cast, a byte above 0x7F would be negative where char is signed, and its sign
        // bits would change the upper half of the hash.
        hash = (hash ^ static_cast<unsigned char>(c)) * kFnvPrime;
    }
    return (hash ^ 0xFFu) * kFnvPrime; // a separator, so "ab" + "c" differs from "a" + "bc"
}

} // namespace

std::vector<std::string> BodyLines(const std::string& body) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // A closing line end adds no empty line: "a\nb\n" gives "a" and "b", and an empty body gives
    // nothing.
    while (start < body.size()) {
        std::size_t end = body.find('\n', start);
        if (end == std::string::npos) {
            end = body.size();
        }
        lines.push_back(body.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

int64_t RecordedRun::CallCount() const {
    // Bodies are split once and weighted by use: 3 calls in a body shared by 200 frames add 600.
    std::vector<int64_t> perBody(bodies.size(), 0);
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        for (const std::string& line : BodyLines(bodies[i])) {
            perBody[i] += line.compare(0, 2, "c ") == 0 ? 1 : 0;
        }
    }
    int64_t total = 0;
    for (const int32_t body : frames) {
        total += perBody[static_cast<std::size_t>(body)];
    }
    return total;
}

uint64_t RecordedRun::Digest() const {
    uint64_t hash = kFnvOffset;
    for (int frame = 1; frame <= frameCount(); ++frame) {
        // Hashes the text and not the index, so the order in which bodies were stored does not
        // matter.
        hash = Fnv(hash, Frame(frame));
    }
    for (const std::string& line : ending) {
        hash = Fnv(hash, line);
    }
    return hash;
}

std::string RecordedRun::TraceText(int first, int last) const {
    std::string text;
    for (int frame = std::max(first, 1); frame <= std::min(last, frameCount()); ++frame) {
        const std::string prefix = "{\"frame\":" + std::to_string(frame) + ",";
        for (const std::string& line : BodyLines(Frame(frame))) {
            if (line.compare(0, 2, "c ") == 0) {
                text += prefix + line.substr(2) + "\n";
            }
        }
    }
    return text;
}

std::string RecordedRun::StoryText(int first, int last) const {
    std::string text;
    for (int frame = std::max(first, 1); frame <= std::min(last, frameCount()); ++frame) {
        char prefix[32];
        std::snprintf(prefix, sizeof prefix, "frame %4d  ", frame);
        for (const std::string& line : BodyLines(Frame(frame))) {
            if (line.compare(0, 2, "s ") == 0) {
                text += prefix + line.substr(2) + "\n";
            }
        }
    }
    for (const std::string& line : ending) {
        text += last >= frameCount() ? line + "\n" : "";
    }
    return text;
}

} // namespace lock
