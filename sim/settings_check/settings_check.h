// The settings checker: how the plug-in will read a player's settings file, key by
// key, and everything in the file that is not read the way it looks. The values come
// from the plug-in's own copy of the platform's profile reader (the one held equal to
// GetPrivateProfileIntA on the settings corpus); the rest of the report is this
// checker's reading of the lines around them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace sim {

// What a check found: the report for the player and an exit status.
enum CheckStatus : int {
    kCheckClean = 0,      // nothing needs attention
    kCheckWarnings = 1,   // at least one warning
    kCheckUnreadable = 2, // no file to read, or it cannot be read
};

struct SettingsReport {
    std::string text;
    int status = kCheckClean;
};

// A second opinion on one key of a file, from the platform's own profile reader
// (GetPrivateProfileIntA on Windows); nullopt where there is none.
using SystemReader = std::optional<int32_t> (*)(const std::filesystem::path& file, const char* key);

// The report on a settings file's content; `title` names it in the first line.
SettingsReport CheckSettingsBytes(const std::string& bytes, const std::string& title);

// The report on a file, or on a game folder: the settings file found in it (or a
// misnamed one), and whether the plug-in and the host's DLL lie beside it. With a
// system reader, its values are held against the check's.
SettingsReport CheckSettingsPath(const std::filesystem::path& fileOrFolder, SystemReader system);

} // namespace sim
