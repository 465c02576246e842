#include "sim/settings_check/player_console.h"

#include <windows.h>

#include <conio.h>

#include <cstdlib>
#include <string>

namespace sim {

namespace {

std::optional<int32_t> ReadWithWindows(const std::filesystem::path& file, const char* key) {
    // The plug-in asks for the file with this call, section "Settings", default -1.
    const std::string path = file.string();
    return static_cast<int32_t>(GetPrivateProfileIntA("Settings", key, -1, path.c_str()));
}

// The report is UTF-8; the console's own code page comes back when the program ends,
// for the command prompt it may have been started from.
UINT savedCodePage = 0;

void RestoreCodePage() { SetConsoleOutputCP(savedCodePage); }

} // namespace

std::filesystem::path OwnFolder() {
    wchar_t path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(sizeof path / sizeof path[0]));
    if (length == 0 || length >= sizeof path / sizeof path[0]) {
        return std::filesystem::path(".");
    }
    return std::filesystem::path(std::wstring(path, length)).parent_path();
}

void PrepareConsole() {
    savedCodePage = GetConsoleOutputCP();
    if (savedCodePage != 0 && SetConsoleOutputCP(CP_UTF8) != 0) {
        std::atexit(RestoreCodePage);
    }
}

bool OwnsConsoleWindow() {
    DWORD mode = 0;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) == 0) {
        return false; // the output goes to a file or a pipe
    }
    // A console started for this program alone lists this process only: a window
    // the player opened themselves (a command prompt) lists its shell too.
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void WaitForKey() { (void)_getch(); }

SystemReader PlatformReader() { return &ReadWithWindows; }

} // namespace sim
