#include "sim/settings_check/player_console.h"

#include <system_error>

namespace sim {

std::filesystem::path OwnFolder() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::current_path(ec) : self.parent_path();
}

void PrepareConsole() {}

// A terminal stays open after the program ends.
bool OwnsConsoleWindow() { return false; }

void WaitForKey() {}

SystemReader PlatformReader() { return nullptr; }

} // namespace sim
