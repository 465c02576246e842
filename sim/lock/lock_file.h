// A session's lock on disk (tests/locked/NAME.lock): its recorded run as text,
// compressed with xz. Distinct frames are written once, so a lock stays small
// however long the run; the text keeps every call whole, so a difference can be
// shown call against call.
#pragma once

#include "sim/lock/recorded_run.h"

#include <filesystem>
#include <optional>
#include <string>

namespace lock {

std::string Encode(const std::string& session, const RecordedRun& run); // compressed
// The run a lock holds, or nothing (ERROR says why) for a file that is none.
std::optional<RecordedRun> Decode(const std::string& bytes, std::string* error);

bool ReadLock(const std::filesystem::path& path, RecordedRun* run, std::string* error);
bool WriteFile(const std::filesystem::path& path, const std::string& bytes, std::string* error);

// Where two runs first part: the frame (0 when only the endings differ), the line
// within it, and both lines ("(nothing)" past the end).
struct Difference {
    int frame = 0;
    int line = 0;  // from 1: the line of that frame (its calls come first, then its story)
    int call = 0;  // from 1: the call, when the line that differs is one on either side; else 0
    int calls = 0; // the calls of the frame before that line
    std::string expected;
    std::string got;
    std::string Describe() const;
};
std::optional<Difference> FirstDifference(const RecordedRun& expected, const RecordedRun& got);

} // namespace lock
