#include "sim/files/output_file.h"

#include "sim/files/platform.h"

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>

namespace sim {

namespace fs = std::filesystem;

namespace {

std::string Reason(int error, const char* fallback) { return error != 0 ? std::strerror(error) : fallback; }

// A name beside the target that no other run picks: ".NAME.velmarin-PID-RANDOM".
fs::path TemporaryBeside(const fs::path& target) {
    std::random_device seed;
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".velmarin-%ld-%08x", ProcessId(), static_cast<unsigned>(seed()));
    return target.parent_path() / ("." + target.filename().string() + suffix);
}

} // namespace

OutputFile::~OutputFile() { Abandon(); }

bool OutputFile::Open(const fs::path& path, std::string* error) {
    Abandon();
    problem.clear();
    target = path;
    name = path.string();
    std::error_code ec;
    // A link is followed, so the file it names is replaced and the link stays.
    fs::path real = fs::is_symlink(path, ec) ? fs::weakly_canonical(path, ec) : path;
    if (ec) {
        real = path;
    }
    const fs::file_status status = fs::status(real, ec);
    renameOnCommit = !fs::exists(status) || fs::is_regular_file(status);
    if (fs::is_directory(status)) {
        *error = problem = "cannot write " + name + ": it is a directory";
        return false;
    }
    errno = 0;
    if (renameOnCommit) {
        target = fs::absolute(real);
        temporary = fs::absolute(TemporaryBeside(real)); // the run changes the working directory
        if (cleanupSlot != CleanupSlot::Count) {
            SetCleanupPath(cleanupSlot, temporary);
        }
        file = CreateNewFile(temporary);
    } else {
        temporary = real;
        file = std::fopen(real.string().c_str(), "wb");
    }
    if (file == nullptr) {
        const int saved = errno;
        temporary.clear();
        *error = problem = "cannot write " + name + ": " + Reason(saved, "cannot open it");
        return false;
    }
    owned = true;
    return true;
}

void OutputFile::Adopt(std::FILE* stream, std::string what) {
    Abandon();
    problem.clear();
    file = stream;
    owned = false;
    renameOnCommit = false;
    name = std::move(what);
}

void OutputFile::Failed(const char* fallback) {
    if (problem.empty()) {
        problem = "cannot write " + name + ": " + Reason(errno, fallback);
    }
}

OutputFile::int_type OutputFile::overflow(int_type c) {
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
        file = nullptr;
    }
    if (problem.empty() && renameOnCommit && !temporary.empty()) {
        std::error_code ec;
        fs::rename(temporary, target, ec);
        if (ec) {
            problem = "cannot write " + name + ": " + ec.message();
        } else {
            temporary.clear();
        }
    }
    if (!problem.empty()) {
        Abandon();
        *error = problem;
        return false;
    }
    Abandon(); // nothing left to remove: forgets the temporary name
    return true;
}

void OutputFile::Abandon() {
    if (file != nullptr && owned) {
        std::fclose(file);
    }
    file = nullptr;
    if (renameOnCommit && !temporary.empty()) {
        std::error_code ec;
        fs::remove(temporary, ec);
    }
    temporary.clear();
    if (cleanupSlot != CleanupSlot::Count) {
        ClearCleanupPath(cleanupSlot);
    }
}

} // namespace sim
