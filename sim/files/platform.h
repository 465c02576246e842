// The little the stand-in host needs from the operating system, one file per
// platform (platform_linux.cpp, platform_windows.cpp): process ids, a lock that
// marks a game folder as in use, files created afresh, and removing what a run
// leaves (its game folder, a temporary trace) when a signal ends the process.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace sim {

long ProcessId();
// Whether no process with this id runs any more (false when unsure).
bool ProcessGone(long pid);
// What marks the temporary files of this platform's runs (".velmarin-" on
// Linux): a folder may hold those of runs on another, whose process ids
// ProcessGone cannot see, and a sweep must pass them over.
const char* TemporaryMark();

// Creates a file that must not exist yet, for writing; nullptr with errno set.
std::FILE* CreateNewFile(const std::filesystem::path& path);
// Opens a file that exists for writing without cutting it, with the permission
// check the shell's `>` meets; nullptr with errno set.
std::FILE* OpenExistingForWriting(const std::filesystem::path& path);
// Makes room on the disk for BYTES of FILE without changing what it holds, where
// the system can (elsewhere it does nothing); false with errno set when there is
// no room.
bool ReserveSpace(std::FILE* file, std::uintmax_t bytes);
// Cuts FILE to BYTES; false with errno set.
bool TruncateFile(std::FILE* file, std::uintmax_t bytes);
// The errno that a failed write into a file in FOLDER means, given the one the C
// library set: where the runtime loses the reason of a full disk (Wine's sets
// "No such file or directory" or "Invalid argument"), the folder's free space
// tells it again.
int WriteError(int reported, const std::filesystem::path& folder);
// stdout or stderr when PATH names the very file that stream writes to (the
// shell's redirection, /dev/stdout), else nullptr.
std::FILE* StandardStreamAt(const std::filesystem::path& path);

// Marks a folder as in use by this process until UnlockFolder or the process
// ends (on Linux an flock on the folder, released by the kernel at exit).
// Returns a token for UnlockFolder, or -1.
long LockFolder(const std::filesystem::path& folder);
void UnlockFolder(long token);
// Whether some process holds LockFolder on it (false where there is no lock).
bool FolderLocked(const std::filesystem::path& folder);

// What a fatal signal removes before the process ends: the temporary files being
// written, then the game folder with everything in it. Set before they are made,
// cleared once they are gone. The paths are copied into fixed buffers, so the
// handler allocates nothing.
enum class CleanupSlot { GameFolder, TemporaryTrace, TemporaryPicture, Count };
void SetCleanupPath(CleanupSlot slot, const std::filesystem::path& path);
void ClearCleanupPath(CleanupSlot slot);
// Installs the handlers: on every signal that ends a process and can be caught
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE, SIGXFSZ, SIGXCPU, SIGUSR1,
// SIGALRM, a crash, ...; on Windows Ctrl-C, Ctrl-Break and the signals its
// runtime knows) the paths are removed, then the signal does what it would have
// done. A signal ignored by whoever started the process stays ignored.
void InstallExitCleanup();
// Ends the process as SIGNAL would, from its default action.
[[noreturn]] void EndBySignal(int signal);

// A watcher around the run, where the platform has one (on Linux the process
// itself, while the run goes on in a child): the run tells it every cleanup path
// as it sets and clears it, and when it has finished. Should the run end
// before (the plug-in calls exit or _exit, a signal, SIGKILL), the watcher
// removes what it left. A signal sent to the watcher is passed on to the run, and
// a watcher killed outright takes the run with it.
struct RunEnd {
    bool watcher = false;  // this is the watching process, and the run has ended
    bool finished = false; // the run reached RunFinished
    int status = 0;        // its exit status
    int signal = 0;        // or the signal that ended it
};
// In the run (or without a watcher) returns with watcher false.
RunEnd WatchRun();
// In the run, at its very end: it went through, with this exit status.
void RunFinished(int status);

} // namespace sim
