#include "sim/files/platform.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace sim {

long ProcessId() { return static_cast<long>(getpid()); }

bool ProcessGone(long pid) { return pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH; }

const char* TemporaryMark() { return ".velmarin-"; }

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

int WriteError(int reported, const std::filesystem::path&) { return reported; }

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

// The run's end of the line to its watcher, or -1 without one.
int watcherLine = -1;
// In the watcher: the run, to pass signals on to.
volatile pid_t watchedRun = 0;

// Every signal that ends a process by default and that a process can catch.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE, SIGABRT,  SIGSEGV, SIGBUS,
                                  SIGFPE,  SIGILL,  SIGXFSZ, SIGXCPU, SIGUSR1, SIGUSR2,  SIGALRM, SIGVTALRM,
                                  SIGPROF, SIGTRAP, SIGSYS,  SIGIO,   SIGPWR,  SIGSTKFLT};
// Those another process sends (the rest come from the process's own doing, but
// SIGXFSZ and SIGPIPE, which kill or a shell's limit send as well).
constexpr int kSentSignals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM,  SIGXCPU,
                                SIGXFSZ, SIGPIPE, SIGVTALRM, SIGPROF, SIGPWR,  SIGIO,   SIGSTKFLT};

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

void RemovePath(int slot, const char* path) {
    if (slot == static_cast<int>(CleanupSlot::GameFolder)) {
        RemoveFolder(path);
    } else {
        unlink(path);
    }
}

void OnFatalSignal(int signal) {
    // Every signal we handle is blocked while this runs, and the handler stays:
    // a second copy (timeout, a second Ctrl-C) waits instead of ending the
    // process half-way through.
    for (int slot = kSlots - 1; slot >= 0; --slot) { // the temporary files, then the game folder
        if (cleanupSet[slot] != 0) {
            RemovePath(slot, cleanupPaths[slot]);
        }
    }
    EndBySignal(signal);
}

void PassOn(int signal) {
    if (watchedRun > 0) {
        kill(watchedRun, signal);
    }
}

// To the watcher: KIND ('S' set, 'C' cleared, 'F' finished), SLOT (or the
// status), then the path's length and bytes. Nothing is sent without a watcher,
// and a watcher that is gone is no error (send never raises SIGPIPE).
void Tell(char kind, int slot, const char* path, std::size_t length) {
    if (watcherLine < 0) {
        return;
    }
    char record[6 + kPathBytes];
    record[0] = kind;
    record[1] = static_cast<char>(slot);
    const uint32_t size = static_cast<uint32_t>(length);
    std::memcpy(record + 2, &size, 4);
    std::memcpy(record + 6, path, length);
    for (std::size_t sent = 0; sent < 6 + length;) {
        const ssize_t now = send(watcherLine, record + sent, 6 + length - sent, MSG_NOSIGNAL);
        if (now < 0 && errno == EINTR) {
            continue;
        }
        if (now <= 0) {
            return;
        }
        sent += static_cast<std::size_t>(now);
    }
}

// In the run: tells the watcher over LINE what to clean up, and ends with it.
void BecomeTheRun(int line, pid_t watcher) {
    watcherLine = line;
    // Should the watcher be killed outright, the run ends too, cleaning up
    // after itself (or at once, where SIGTERM is ignored).
    struct sigaction term {};
    sigaction(SIGTERM, nullptr, &term);
    prctl(PR_SET_PDEATHSIG, term.sa_handler == SIG_IGN ? SIGKILL : SIGTERM);
    if (getppid() != watcher) {
        raise(SIGTERM);
    }
}

// In the watcher: every signal sent to it (and not ignored) goes on to the run.
void PassSignalsOn() {
    struct sigaction pass {};
    pass.sa_handler = &PassOn;
    sigemptyset(&pass.sa_mask);
    for (int signal : kSentSignals) {
        struct sigaction was {};
        sigaction(signal, nullptr, &was);
        if (was.sa_handler != SIG_IGN) {
            sigaction(signal, &pass, nullptr);
        }
    }
}

// In the watcher: what the run left, slot by slot, as it tells it over LINE until
// it closes it, into PATHS; whether it finished, and with what status, into *end.
void HearTheRun(int line, RunEnd* end, std::string paths[kSlots]) {
    std::string pending;
    char buffer[8192];
    for (;;) {
        const ssize_t got = recv(line, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        while (pending.size() >= 6) {
            uint32_t length = 0;
            std::memcpy(&length, pending.data() + 2, 4);
            if (pending.size() < 6 + static_cast<std::size_t>(length)) {
                break;
            }
            const char kind = pending[0];
            const int slot = static_cast<unsigned char>(pending[1]);
            if (kind == 'F') {
                end->finished = true;
                end->status = slot;
            } else if (slot < kSlots) {
                paths[slot] = kind == 'S' ? pending.substr(6, length) : "";
            }
            pending.erase(0, 6 + length);
        }
    }
}

// In the watcher: how the run's process ended.
void AwaitTheRun(pid_t run, RunEnd* end) {
    int status = 0;
    while (waitpid(run, &status, 0) < 0 && errno == EINTR) {
    }
    watchedRun = 0;
    if (WIFSIGNALED(status)) {
        end->finished = false;
        end->signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        end->status = WEXITSTATUS(status);
    }
}

// In the watcher, after a run that ended early: removes what it left, the
// temporary files first, then its game folder.
void CleanUpAfterTheRun(const RunEnd& end, const std::string paths[kSlots]) {
    for (int slot = kSlots - 1; slot >= 0; --slot) {
        if (!paths[slot].empty()) {
            RemovePath(slot, paths[slot].c_str());
        }
    }
    if (end.signal != 0) {
        struct rlimit noCore {}; // the run's core, if any, is the one worth having
        setrlimit(RLIMIT_CORE, &noCore);
    }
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
    Tell('S', index, text.c_str(), text.size());
    cleanupSet[index] = 1;
}

void ClearCleanupPath(CleanupSlot slot) {
    const int index = static_cast<int>(slot);
    if (cleanupSet[index] != 0) {
        cleanupSet[index] = 0;
        Tell('C', index, "", 0);
    }
}

void InstallExitCleanup() {
    struct sigaction action {};
    action.sa_handler = &OnFatalSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : kEndingSignals) {
        sigaddset(&action.sa_mask, signal); // one cleanup at a time
    }
    for (int signal : kEndingSignals) {
        struct sigaction was {};
        sigaction(signal, nullptr, &was);
        if (was.sa_handler == SIG_IGN) {
            continue; // ignored by whoever started us (nohup, a shell's background job): keep it so
        }
        sigaction(signal, &action, nullptr);
    }
}

void EndBySignal(int signal) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal); // a signal that does not end the process by default
}

RunEnd WatchRun() {
    RunEnd end;
    int line[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line) != 0) {
        return end; // no watcher: the run goes on in this process
    }
    const pid_t watcher = getpid();
    std::fflush(nullptr);
    const pid_t run = fork();
    if (run < 0) {
        close(line[0]);
        close(line[1]);
        return end;
    }
    if (run == 0) {
        close(line[0]);
        BecomeTheRun(line[1], watcher);
        return end;
    }
    close(line[1]);
    end.watcher = true;
    watchedRun = run;
    PassSignalsOn();
    std::string paths[kSlots];
    HearTheRun(line[0], &end, paths);
    close(line[0]);
    AwaitTheRun(run, &end);
    if (!end.finished) {
        CleanUpAfterTheRun(end, paths);
    }
    return end;
}

void RunFinished(int status) {
    std::fflush(nullptr);
    Tell('F', status & 0xFF, "", 0);
}

} // namespace sim
