// The stand-in host's operating-system needs in WebAssembly: one process, the
// module's file system (the page's memory, or the real one under Node), no signals
// and no file locks.
#include "sim/files/platform.h"

#include <emscripten/emscripten.h>
#include <unistd.h>

#include <cstdlib>

namespace sim {

// Under Node the real process id, so that a game folder made in the real temporary
// directory carries the id of a process that runs while it is in use; 1 in a page.
long ProcessId() {
    return EM_ASM_INT({ return (typeof process == 'object' && process.pid) ? process.pid : 1; });
}

// No way to look at other processes: unsure, so never gone, and their folders stay.
bool ProcessGone(long) { return false; }

const char* TemporaryMark() { return ".velmarin-web-"; }

std::FILE* CreateNewFile(const std::filesystem::path& path) { return std::fopen(path.c_str(), "wbx"); }

std::FILE* OpenExistingForWriting(const std::filesystem::path& path) {
    return std::fopen(path.c_str(), "r+b");
}
bool ReserveSpace(std::FILE*, std::uintmax_t) { return true; }
int WriteError(int reported, const std::filesystem::path&) { return reported; }
bool TruncateFile(std::FILE* file, std::uintmax_t bytes) {
    return ftruncate(fileno(file), static_cast<off_t>(bytes)) == 0;
}
// The module's streams are the page's or Node's, never a file of its file system.
std::FILE* StandardStreamAt(const std::filesystem::path&) { return nullptr; }

long LockFolder(const std::filesystem::path&) { return -1; }
void UnlockFolder(long) {}
bool FolderLocked(const std::filesystem::path&) { return false; }

// Nothing ends the module with a signal to clean up after; a run stopped from
// outside leaves its folder to a later run's start-up sweep.
void SetCleanupPath(CleanupSlot, const std::filesystem::path&) {}
void ClearCleanupPath(CleanupSlot) {}
void InstallExitCleanup() {}
void EndBySignal(int signal) { std::_Exit(128 + signal); }
// One process: the run goes on in it, without a watcher.
RunEnd WatchRun() { return {}; }
void RunFinished(int) {}

} // namespace sim
