#include "sim/files/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sim {

long ProcessId() { return static_cast<long>(getpid()); }

bool ProcessGone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

std::FILE* CreateNewFile(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb");
    if (file == nullptr) {
        const int saved = errno;
        close(fd);
        unlink(path.c_str());
        errno = saved;
    }
    return file;
}

std::FILE* OpenExistingForWriting(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "wb"); // fdopen cuts nothing
    if (file == nullptr) {
        const int saved = errno;
        close(fd);
        errno = saved;
    }
    return file;
}

bool ReserveSpace(std::FILE* file, std::uintmax_t bytes) {
    if (bytes == 0) {
        return true;
    }
    if (fallocate(fileno(file), FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes)) == 0) {
        return true;
    }
    return errno == EOPNOTSUPP || errno == ENOSYS; // a file system that cannot: the copy will tell
}

bool TruncateFile(std::FILE* file, std::uintmax_t bytes) {
    return ftruncate(fileno(file), static_cast<off_t>(bytes)) == 0;
}

std::FILE* StandardStreamAt(const std::filesystem::path& path) {
    struct stat named {};
    if (stat(path.c_str(), &named) != 0) {
        return nullptr;
    }
    for (int fd : {1, 2}) {
        struct stat stream {};
        if (fstat(fd, &stream) == 0 && stream.st_dev == named.st_dev && stream.st_ino == named.st_ino) {
            return fd == 1 ? stdout : stderr;
        }
    }
    return nullptr;
}

long LockFolder(const std::filesystem::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void UnlockFolder(long token) {
    if (token >= 0) {
        close(static_cast<int>(token)); // closing the last descriptor drops the lock
    }
}

bool FolderLocked(const std::filesystem::path& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    close(fd); // drops the lock this probe may have taken
    return locked;
}

namespace {

constexpr int kSlots = static_cast<int>(CleanupSlot::Count);
constexpr std::size_t kPathBytes = 4096;

// Written only outside the handler, with the slot's flag off while it changes.
char cleanupPaths[kSlots][kPathBytes];
volatile sig_atomic_t cleanupSet[kSlots];

// Everything in the folder (the plug-in may have left files there), then the
// folder itself, with system calls that are safe in a signal handler.
void RemoveFolder(const char* path) {
    const int fd = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char entries[4096];
        long got = 0;
        while ((got = syscall(SYS_getdents64, fd, entries, sizeof entries)) > 0) {
            for (long at = 0; at < got;) {
                const auto* entry = reinterpret_cast<const struct dirent64*>(entries + at);
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
                    unlinkat(fd, name, 0);
                }
                at += entry->d_reclen;
            }
        }
        close(fd);
    }
    rmdir(path);
}

void OnFatalSignal(int signal) {
    for (int slot = 0; slot < kSlots; ++slot) {
        if (cleanupSet[slot] != 0 && slot != static_cast<int>(CleanupSlot::GameFolder)) {
            unlink(cleanupPaths[slot]);
        }
    }
    const int folder = static_cast<int>(CleanupSlot::GameFolder);
    if (cleanupSet[folder] != 0) {
        RemoveFolder(cleanupPaths[folder]);
    }
    // Then what the signal would have done: end the process (with a core dump
    // where it makes one), so the caller sees the same status as without us.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    raise(signal);
}

} // namespace

void SetCleanupPath(CleanupSlot slot, const std::filesystem::path& path) {
    const int index = static_cast<int>(slot);
    cleanupSet[index] = 0;
    const std::string& text = path.native();
    if (text.size() >= kPathBytes) {
        return; // too long to remember: the start-up sweep of a later run removes it
    }
    std::memcpy(cleanupPaths[index], text.c_str(), text.size() + 1);
    cleanupSet[index] = 1;
}

void ClearCleanupPath(CleanupSlot slot) { cleanupSet[static_cast<int>(slot)] = 0; }

void InstallExitCleanup() {
    struct sigaction action {};
    action.sa_handler = &OnFatalSignal;
    sigemptyset(&action.sa_mask);
    const int signals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGPIPE,
                           SIGABRT, SIGSEGV, SIGBUS, SIGFPE,  SIGILL};
    for (int signal : signals) {
        sigaddset(&action.sa_mask, signal); // one cleanup at a time
    }
    action.sa_flags = SA_RESETHAND;
    for (int signal : signals) {
        struct sigaction was {};
        sigaction(signal, nullptr, &was);
        if (was.sa_handler == SIG_IGN) {
            continue; // ignored by whoever started us (nohup, a shell's background job): keep it so
        }
        sigaction(signal, &action, nullptr);
    }
}

} // namespace sim
