// A run of the plug-in as the lock keeps it: every frame's native calls (the JSON
// trace lines without their frame number) and story lines, each distinct frame
// kept once, the frames in order as indices into them, and how the run ended.
// Two runs are the same run when their frames and endings are equal.
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace lock {

struct RecordedRun {
    // Distinct frame bodies, each its lines in order: "c " and a call as the trace
    // writes it after its frame number, "s " and a story line after its frame.
    std::vector<std::string> bodies;
    std::vector<int32_t> frames;     // frame N (from 1) is bodies[frames[N - 1]]
    std::vector<std::string> ending; // the run's verdict: frames run, error, failed expectations

    const std::string& Frame(int frame) const { return bodies[static_cast<std::size_t>(frames[frame - 1])]; }
    int frameCount() const { return static_cast<int>(frames.size()); }
    int64_t CallCount() const;
    uint64_t Digest() const; // of the whole run, frame by frame (FNV-1a)

    // The trace and the story as the runners write them, of frames FIRST to LAST
    // (the story with the run's ending when LAST is the last frame).
    std::string TraceText(int first = 1, int last = INT_MAX) const;
    std::string StoryText(int first = 1, int last = INT_MAX) const;
};

// The lines of a body (no line ends).
std::vector<std::string> BodyLines(const std::string& body);

} // namespace lock
