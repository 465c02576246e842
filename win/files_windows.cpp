#include "sim/files/platform.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace sim {

long ProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessGone(long pid) {
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (process == nullptr) {
        return GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    }
    DWORD code = 0;
    const bool gone = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
    CloseHandle(process);
    return gone;
}

// Wine's process ids are not the Linux ones, and a trace's folder may hold the
// temporary files of both runners at once (the Wine suite writes both there).
const char* TemporaryMark() { return ".velmarin-win-"; }

// Shared for deleting: a run stopped by Ctrl-C removes the file it is writing
// (Clean below) while it is open, which a file opened without that share refuses.
std::FILE* CreateNewFile(const std::filesystem::path& path) {
    HANDLE handle =
        CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        errno = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS      ? EEXIST
                : code == ERROR_PATH_NOT_FOUND || code == ERROR_FILE_NOT_FOUND ? ENOENT
                : code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL    ? ENOSPC
                : code == ERROR_WRITE_PROTECT                                  ? EROFS
                                                                               : EACCES;
        return nullptr;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        DeleteFileW(path.c_str());
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb");
    if (file == nullptr) {
        _close(fd);
        DeleteFileW(path.c_str());
    }
    return file;
}

std::FILE* OpenExistingForWriting(const std::filesystem::path& path) {
    const int fd = _wopen(path.c_str(), _O_WRONLY | _O_BINARY);
    if (fd < 0) {
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "wb"); // _fdopen cuts nothing
    if (file == nullptr) {
        _close(fd);
    }
    return file;
}

// The copy itself says when the disk is full.
bool ReserveSpace(std::FILE*, std::uintmax_t) { return true; }

// Under Wine a write that meets a full disk leaves errno at ENOENT or EINVAL;
// a folder with less room than one buffer left says what really happened.
int WriteError(int reported, const std::filesystem::path& folder) {
    ULARGE_INTEGER available;
    if (reported != ENOSPC && GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) &&
        available.QuadPart < 65536) {
        return ENOSPC;
    }
    return reported;
}

bool TruncateFile(std::FILE* file, std::uintmax_t bytes) {
    return _chsize_s(_fileno(file), static_cast<long long>(bytes)) == 0;
}

namespace {

bool SameFile(HANDLE a, HANDLE b) {
    BY_HANDLE_FILE_INFORMATION one{};
    BY_HANDLE_FILE_INFORMATION two{};
    return a != nullptr && a != INVALID_HANDLE_VALUE && GetFileType(a) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(a, &one) && GetFileInformationByHandle(b, &two) &&
           one.dwVolumeSerialNumber == two.dwVolumeSerialNumber && one.nFileIndexHigh == two.nFileIndexHigh &&
           one.nFileIndexLow == two.nFileIndexLow;
}

} // namespace

std::FILE* StandardStreamAt(const std::filesystem::path& path) {
    HANDLE named = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) {
        return nullptr;
    }
    std::FILE* stream = nullptr;
    if (SameFile(GetStdHandle(STD_OUTPUT_HANDLE), named)) {
        stream = stdout;
    } else if (SameFile(GetStdHandle(STD_ERROR_HANDLE), named)) {
        stream = stderr;
    }
    CloseHandle(named);
    return stream;
}

// The process id in the folder's name is the mark here: a folder lives in the
// prefix's own temporary folder, which only processes of one wineserver see.
long LockFolder(const std::filesystem::path&) { return 0; }
void UnlockFolder(long) {}
bool FolderLocked(const std::filesystem::path&) { return false; }

namespace {

constexpr int kSlots = static_cast<int>(CleanupSlot::Count);
constexpr std::size_t kPathChars = 4096;

wchar_t cleanupPaths[kSlots][kPathChars];
volatile LONG cleanupSet[kSlots];
volatile LONG cleaning = 0;

void RemoveFolder(const wchar_t* path) {
    wchar_t pattern[kPathChars + 4];
    std::swprintf(pattern, kPathChars + 4, L"%ls\\*", path);
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern, &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            if (std::wcscmp(found.cFileName, L".") != 0 && std::wcscmp(found.cFileName, L"..") != 0) {
                wchar_t file[kPathChars + MAX_PATH];
                std::swprintf(file, kPathChars + MAX_PATH, L"%ls\\%ls", path, found.cFileName);
                DeleteFileW(file);
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    RemoveDirectoryW(path);
}

void Clean() {
    if (InterlockedExchange(&cleaning, 1) != 0) {
        return;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        if (cleanupSet[slot] != 0 && slot != static_cast<int>(CleanupSlot::GameFolder)) {
            DeleteFileW(cleanupPaths[slot]);
        }
    }
    const int folder = static_cast<int>(CleanupSlot::GameFolder);
    if (cleanupSet[folder] != 0) {
        RemoveFolder(cleanupPaths[folder]); // the loaded plug-in stays: a later run's sweep takes it
    }
}

void OnSignal(int signal) {
    Clean();
    EndBySignal(signal);
}

BOOL WINAPI OnConsoleEvent(DWORD) {
    Clean();
    return FALSE; // and then what the system does with it: end the process
}

} // namespace

void SetCleanupPath(CleanupSlot slot, const std::filesystem::path& path) {
    const int index = static_cast<int>(slot);
    cleanupSet[index] = 0;
    const std::wstring& text = path.native();
    if (text.size() >= kPathChars) {
        return;
    }
    std::memcpy(cleanupPaths[index], text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    cleanupSet[index] = 1;
}

void ClearCleanupPath(CleanupSlot slot) { cleanupSet[static_cast<int>(slot)] = 0; }

void InstallExitCleanup() {
    SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
    for (int signal : {SIGINT, SIGTERM, SIGABRT, SIGSEGV, SIGFPE, SIGILL}) {
        std::signal(signal, &OnSignal);
    }
}

void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(3); // what the runtime's own default does for a signal that ends the process
}

// No watcher here: the run goes on in this process, and a plug-in that ends it
// leaves its game folder to a later run's start-up sweep.
RunEnd WatchRun() { return {}; }
void RunFinished(int) {}

} // namespace sim
