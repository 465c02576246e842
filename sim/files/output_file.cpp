/*
 * A stream buffer whose output reaches a regular file only at Commit. Open picks the way by what
 * the path is: a standard stream or a device is written directly, a new file is written under a
 * temporary name and renamed, and an existing file is overwritten from a temporary copy. The write
 * methods feed whichever stream was chosen and keep the first failure in problem, which stops
 * later writes and makes Commit fail. Abandon is the common way out: Open, Adopt, Commit and the
 * destructor all use it to release what is held.
 */
#include "sim/files/output_file.h"

#include "sim/files/owner_mark.h"
#include "sim/files/platform.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace sim {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxNameBytes = 255; // a file name's limit on the systems we run on

std::string Reason(int error, const char* fallback) { return error != 0 ? std::strerror(error) : fallback; }

// A name in FOLDER for TARGET's content that no other run picks:
// ".NAME.velmarin-PID-RANDOM", NAME cut so that the whole stays a valid name.
fs::path TemporaryName(const fs::path& folder, const fs::path& target) {
    std::random_device seed;
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, "%s%ld-%08x", TemporaryMark(), ProcessId(),
                  static_cast<unsigned>(seed()));
    std::string base = target.filename().string();
    // The 1 is the leading dot. A suffix of 24 bytes leaves 255 - 1 - 24 = 230 bytes for the
    // target's name.
    const std::size_t room = kMaxNameBytes - 1 - std::strlen(suffix);
    if (base.size() > room) {
        base.resize(room);
    }
    return folder / ("." + base + suffix);
}

// "....velmarin-PID-XXXXXXXX" (this platform's mark) at the end of a hidden name
// gives PID; else 0.
long TemporaryOwner(const std::string& name) {
    const std::string mark = TemporaryMark();
    // Searches from the end, since the target's own name may contain the mark too.
    const std::size_t at = name.rfind(mark);
    if (name.empty() || name[0] != '.' || at == std::string::npos || at == 0) {
        return 0;
    }
    return MarkedOwner(name, at + mark.size(), 8);
}

} // namespace

bool FollowLinks(const fs::path& path, fs::path* real, std::string* error) {
    fs::path at = path;
    // The bound ends a circle of links, which is then reported as ELOOP.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        // A path that does not exist is no link either, so a dangling link yields the name it
        // points to, and the caller can create that file.
        if (!fs::is_symlink(fs::symlink_status(at, ec))) {
            *real = at;
            return true;
        }
        const fs::path next = fs::read_symlink(at, ec);
        if (ec) {
            *error = ec.message();
            return false;
        }
        // A relative link counts from the folder it lies in: /a/link holding ../b/x becomes
        // /a/../b/x.
        at = next.is_absolute() ? next : at.parent_path() / next;
    }
    *error = std::strerror(ELOOP);
    return false;
}

// With pid 0 it removes the files of owners that are gone; with another pid only that owner's
// files, without asking whether it is gone. This process's own files stay, as they may be in use.
void RemoveLeftTemporaries(const fs::path& folder, long pid) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.empty() ? "." : folder, ec)) {
        const long owner = TemporaryOwner(entry.path().filename().string());
        std::error_code kind;
        // symlink_status does not follow links, so a link with a matching name is left in place.
        if (owner == 0 || owner == ProcessId() || (pid != 0 && owner != pid) ||
            !fs::is_regular_file(entry.symlink_status(kind))) {
            continue;
        }
        if (owner == pid || ProcessGone(owner)) {
            fs::remove(entry.path(), kind);
        }
    }
}

OutputFile::~OutputFile() { Abandon(); }

// Tries the target's folder first and, if elsewhereToo allows it, the system's temporary folder
// second. On failure errno holds the reason for the caller, and neither a name nor a cleanup path
// is left behind.
bool OutputFile::OpenTemporary(const fs::path& beside, bool elsewhereToo) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        fs::path folder = beside.parent_path();
        if (attempt == 1) {
            std::error_code ec;
            folder = fs::temp_directory_path(ec);
            if (ec) {
                errno = EACCES;
                return false;
            }
            RemoveLeftTemporaries(folder);
        }
        // The run changes the working directory: the name is made absolute first.
        temporary = fs::absolute(TemporaryName(folder, beside));
        // Registered before the file is created, so that it never exists without its cleanup path.
        if (cleanupSlot != CleanupSlot::Count) {
            SetCleanupPath(cleanupSlot, temporary);
        }
        errno = 0;
        file = CreateNewFile(temporary);
        if (file != nullptr) {
            return true;
        }
        // The cleanup calls in between may change errno, which the test below and the caller still
        // need.
        const int saved = errno;
        temporary.clear();
        if (cleanupSlot != CleanupSlot::Count) {
            ClearCleanupPath(cleanupSlot);
        }
        errno = saved;
        // A file we may write in a folder we may not: its content waits elsewhere.
        if (!elsewhereToo || (saved != EACCES && saved != EPERM && saved != EROFS)) {
            return false;
        }
    }
    return false;
}

bool OutputFile::Open(const fs::path& path, std::string* error) {
    Abandon();
    problem.clear();
    name = path.string();
    // Sets problem before Abandon, which leaves it alone, so later writes fail as well.
    const auto refuse = [&](const std::string& reason) {
        *error = problem = "cannot write " + name + ": " + reason;
        Abandon();
        return false;
    };
    errno = 0;
    if (std::FILE* stream = StandardStreamAt(path)) {
        mode = Mode::Stream;
        file = stream;
        // A stream that is not owned gets flushed but not closed.
        owned = false;
        return true;
    }
    fs::path real;
    std::string why;
    // The links are resolved first because a rename onto a link would replace the link instead of
    // the file behind it.
    if (!FollowLinks(path, &real, &why)) {
        return refuse(why);
    }
    std::error_code ec;
    const fs::file_status status = fs::status(real, ec);
    if (fs::is_directory(status)) {
        return refuse("it is a directory");
    }
    target = fs::absolute(real);
    RemoveLeftTemporaries(target.parent_path());
    errno = 0;
    if (!fs::exists(status)) {
        mode = Mode::Rename;
        // No other folder will do here: a rename does not work across file systems, and the
        // target's folder must accept a new name in any case.
        if (!OpenTemporary(target, false)) {
            return refuse(Reason(errno, "cannot create it"));
        }
    } else if (fs::is_regular_file(status)) {
        // Writing into the existing file instead of replacing it keeps its permissions and hard
        // links. It is opened now, so that a file we may not write is refused before any output is
        // made.
        mode = Mode::CopyOver;
        existing = OpenExistingForWriting(target);
        if (existing == nullptr) {
            return refuse(Reason(errno, "cannot open it"));
        }
        if (!OpenTemporary(target, true)) {
            return refuse(Reason(errno, "cannot create a temporary file beside it"));
        }
    } else {
        mode = Mode::Direct;
        file = std::fopen(target.string().c_str(), "wb");
        if (file == nullptr) {
            return refuse(Reason(errno, "cannot open it"));
        }
    }
    owned = true;
    return true;
}

void OutputFile::Adopt(std::FILE* stream, std::string what) {
    Abandon();
    problem.clear();
    mode = Mode::Stream;
    file = stream;
    owned = false;
    name = std::move(what);
}

// Reads errno, so it must come right after the failing call. Later failures do not replace the
// first reason, which is usually the cause of them.
void OutputFile::Failed(const char* fallback) {
    if (problem.empty()) {
        problem = "cannot write " + name + ": " + Reason(WriteError(errno, target.parent_path()), fallback);
    }
}

OutputFile::int_type OutputFile::overflow(int_type c) {
    // An eof argument asks for no character to be written; not_eof turns it into a value that
    // means success.
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        return traits_type::not_eof(c);
    }
    if (file == nullptr || !problem.empty()) {
        return traits_type::eof();
    }
    errno = 0;
    if (std::fputc(traits_type::to_char_type(c), file) == EOF) {
        Failed("a write failed");
        return traits_type::eof();
    }
    return c;
}

std::streamsize OutputFile::xsputn(const char* data, std::streamsize count) {
    if (file == nullptr || !problem.empty()) {
        return 0;
    }
    errno = 0;
    const std::size_t wrote = std::fwrite(data, 1, static_cast<std::size_t>(count), file);
    if (wrote != static_cast<std::size_t>(count)) {
        Failed("a write failed");
    }
    // A short count tells the ostream that the write failed. A full one may still sit in the stdio
    // buffer, which is why Commit checks the flush and the close too.
    return static_cast<std::streamsize>(wrote);
}

int OutputFile::sync() {
    if (file == nullptr || !problem.empty()) {
        return -1;
    }
    errno = 0;
    if (std::fflush(file) != 0) {
        Failed("a write failed");
        return -1;
    }
    return 0;
}

// The temporary file's content into the existing target, which changes only once
// there is room for all of it: then it is written from the start and cut to size.
bool OutputFile::CopyOver() {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(temporary, ec);
    if (ec) {
        problem = "cannot write " + name + ": " + ec.message();
        return false;
    }
    errno = 0;
    std::FILE* in = std::fopen(temporary.string().c_str(), "rb");
    if (in == nullptr) {
        Failed("cannot read the temporary file back");
        return false;
    }
    errno = 0;
    // Space is reserved before the first byte changes, so a full disk leaves the old content
    // whole.
    bool ok = ReserveSpace(existing, size) && std::fseek(existing, 0, SEEK_SET) == 0;
    char buffer[1 << 16];
    while (ok) {
        const std::size_t got = std::fread(buffer, 1, sizeof buffer, in);
        if (got == 0) {
            // Zero bytes mean the end or a read error, and only ferror tells them apart.
            ok = !std::ferror(in);
            break;
        }
        errno = 0;
        ok = std::fwrite(buffer, 1, got, existing) == got;
    }
    if (ok) {
        errno = 0;
        // Cutting comes last: 300 new bytes over an old file of 1000 leave 700 stale ones until
        // then. The flush goes first so that the new bytes have left the buffer.
        ok = std::fflush(existing) == 0 && TruncateFile(existing, size);
    }
    if (!ok) {
        Failed("a write failed");
    }
    std::fclose(in);
    return ok;
}

// Finishes the temporary file before the target is touched: a failed flush or close sets problem,
// and both the rename and the copy are then skipped.
bool OutputFile::Commit(std::string* error) {
    if (file != nullptr) {
        errno = 0;
        if (std::fflush(file) != 0) {
            Failed("a write failed");
        }
        if (owned) {
            errno = 0;
            if (std::fclose(file) != 0) {
                Failed("closing it failed");
            }
        }
        // Cleared even if fclose failed, as the stream is gone either way and Abandon must not
        // close it again.
        file = nullptr;
    }
    if (problem.empty() && mode == Mode::Rename && !temporary.empty()) {
        std::error_code ec;
        fs::rename(temporary, target, ec);
        if (ec) {
            problem = "cannot write " + name + ": " + ec.message();
        } else {
            // The file now bears the target's name, so Abandon has nothing left to remove.
            temporary.clear();
        }
    }
    if (problem.empty() && mode == Mode::CopyOver && existing != nullptr && CopyOver()) {
        errno = 0;
        const int closed = std::fclose(existing);
        // Cleared before the result is looked at, so that Abandon does not close it a second time.
        existing = nullptr;
        if (closed != 0) {
            Failed("closing it failed");
        }
    }
    if (!problem.empty()) {
        Abandon();
        *error = problem;
        return false;
    }
    Abandon(); // removes the temporary file a copy was made from
    return true;
}

// May be called in any state and repeatedly, since each handle and path is cleared once released.
// The name and the problem stay for the caller's message.
void OutputFile::Abandon() {
    if (file != nullptr && owned) {
        std::fclose(file);
    }
    file = nullptr;
    owned = false;
    if (existing != nullptr) {
        std::fclose(existing);
        existing = nullptr;
    }
    if (!temporary.empty()) {
        std::error_code ec;
        fs::remove(temporary, ec);
    }
    temporary.clear();
    if (cleanupSlot != CleanupSlot::Count) {
        // Done after the removal, so the path stays registered as long as the file may exist.
        ClearCleanupPath(cleanupSlot);
    }
}

} // namespace sim
