// What the checker's command needs from the system it runs on: its own folder (a
// double-click starts it with no file), whether a player reads its output in a
// window of its own that closes when it ends, and the platform's profile reader.
#pragma once

#include "sim/settings_check/settings_check.h"

#include <filesystem>

namespace sim {

// The folder the running program lies in.
std::filesystem::path OwnFolder();

// Readies the console for the report's UTF-8 text.
void PrepareConsole();

// Whether the output goes to a console window that this program alone uses (it was
// started by a double-click or a drop, so the window closes when it ends).
bool OwnsConsoleWindow();

// Waits for a key press.
void WaitForKey();

// The platform's own profile reader, or nullptr where the platform has none.
SystemReader PlatformReader();

} // namespace sim
