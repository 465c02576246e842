// A file the stand-in host writes (the trace, a picture, the story on stdout),
// with every write checked, the final flush and close included: the first
// failure is kept with its reason ("No space left on device").
//
// What is written goes where the shell's `>` would put it, and a run that fails
// to write, or is stopped, leaves whatever was there before:
//
// - a target that does not exist is written under a temporary name beside it and
//   renamed into place by Commit;
// - a regular file that exists is opened for writing at once (so a file `>` could
//   not write is refused with the same reason, "Permission denied"), the bytes go
//   to a temporary file beside it (or in the temporary directory), and Commit
//   copies them into the file itself: it keeps its identity, mode, owner and
//   links, and is changed only once the whole content is there;
// - the very file of the process's stdout or stderr (`/dev/stdout`, or a path
//   the shell redirected a stream to) is written through that stream, so nothing
//   the stream carries is lost;
// - any other file that exists (/dev/null, a FIFO, a terminal) is written as it is.
//
// A link is followed to the file it names (also a link to nothing yet), and
// stays a link.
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

    // Flushes and closes (or, for an adopted stream, flushes), then puts the
    // temporary file's content into place. False with the reason in *error; a
    // failed commit leaves no temporary file behind.
    bool Commit(std::string* error);
    // Closes and removes the temporary file; the target stays as it was.
    void Abandon();

    // The temporary file being written before Commit; empty without one.
    const std::filesystem::path& writing() const { return temporary; }

  private:
    enum class Mode { Stream, Direct, Rename, CopyOver };

    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* data, std::streamsize count) override;
    int sync() override;
    void Failed(const char* fallback);
    bool OpenTemporary(const std::filesystem::path& beside, bool elsewhereToo);
    bool CopyOver();

    CleanupSlot cleanupSlot;
    Mode mode = Mode::Stream;
    std::FILE* file = nullptr;     // what the stream writes to
    bool owned = false;            // file is ours to close
    std::FILE* existing = nullptr; // CopyOver: the target, open for writing since Open
    std::filesystem::path target;  // where the content ends up
    std::filesystem::path temporary;
    std::string name;
    std::string problem;
    std::ostream out{this};
};

// Follows a chain of links to the path the last one names (existing or not).
// False with errno's reason in *error on a loop.
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path* real, std::string* error);

// The temporary files of runs whose process is gone (".NAME.velmarin-PID-RANDOM"
// in FOLDER), or of process PID when it is given: a run killed outright
// (SIGKILL) leaves its own, and the next run writing there removes it.
void RemoveLeftTemporaries(const std::filesystem::path& folder, long pid = 0);

} // namespace sim
