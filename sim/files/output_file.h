// A file the stand-in host writes (the trace, a picture, the story on stdout),
// with every write checked, the final flush and close included: the first
// failure is kept with its reason ("No space left on device").
//
// A regular target is written under a temporary name beside it and renamed into
// place by Commit, so a run that fails to write, or is stopped, leaves whatever
// was there before and no half-written file. A target that exists and is no
// regular file (/dev/null, a FIFO, a terminal) is written as it is.
#pragma once

#include "sim/files/platform.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>

namespace sim {

class OutputFile final : public std::streambuf {
  public:
    // SLOT: where the temporary file is registered for removal on a fatal signal.
    explicit OutputFile(CleanupSlot slot = CleanupSlot::Count) : cleanupSlot(slot) {}
    ~OutputFile() override; // abandons a file not committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Starts writing TARGET; false with "cannot write TARGET: REASON" in *error.
    bool Open(const std::filesystem::path& target, std::string* error);
    // Writes to an open C stream (stdout) that is not ours to close; NAME says
    // what goes there in messages ("the story to stdout").
    void Adopt(std::FILE* stream, std::string name);

    std::ostream& stream() { return out; }
    bool ok() const { return problem.empty(); }
    const std::string& error() const { return problem; } // "cannot write ...: REASON"

    // Flushes and closes (or, for an adopted stream, flushes), then renames the
    // temporary file into place. False with the reason in *error; a failed
    // commit leaves no temporary file behind.
    bool Commit(std::string* error);
    // Closes and removes the temporary file; the target stays as it was.
    void Abandon();

    // The file being written before Commit: the temporary beside a regular
    // target, or the target itself. Empty once committed or abandoned.
    const std::filesystem::path& writing() const { return temporary; }

  private:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;
    void Failed(const char* fallback);

    CleanupSlot cleanupSlot;
    std::FILE* file = nullptr;
    bool owned = false;
    std::filesystem::path target;    // where the file ends up
    std::filesystem::path temporary; // what is written now ("" for an adopted stream)
    bool renameOnCommit = false;
    std::string name;
    std::string problem;
    std::ostream out{this};
};

} // namespace sim
