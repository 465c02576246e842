/*
 * Makes, fills, inspects and removes the private folder of one run. Create comes first, since the
 * other steps work on the path and lock it stores; AddSettings gathers bytes in memory, and
 * WriteSettings puts them on disk in one go. Changes later compares the folder with those same
 * bytes, so they must stay as written until then. The process number in the folder's name,
 * together with the lock, lets a later process tell an abandoned folder from one in use.
 */
#include "sim/scenario/game_folder.h"

#include "sim/files/input_file.h"
#include "sim/files/owner_mark.h"
#include "sim/files/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace sim {

namespace fs = std::filesystem;

namespace {

// Create builds names from this and GameFolderOwner recognises them by it, so both must go on
// sharing it.
constexpr const char* kGameFolderPrefix = "velmarin-game-";

// "velmarin-game-PID-RANDOM" (16 hex digits) gives PID; anything else 0.
long GameFolderOwner(const std::string& name) {
    const std::string prefix = kGameFolderPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    return MarkedOwner(name, prefix.size(), 16);
}

} // namespace

void RemoveStaleGameFolders(const fs::path& temporaryDirectory) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(temporaryDirectory, ec)) {
        const long owner = GameFolderOwner(entry.path().filename().string());
        std::error_code kind;
        // is_directory follows links, so a link to a folder would pass without the separate
        // is_symlink test. Owner 0 marks a name that is not a game folder's.
        if (owner == 0 || owner == ProcessId() || !entry.is_directory(kind) || entry.is_symlink(kind)) {
            continue;
        }
        // Both must hold: a folder stays if its process number is in use or if its lock is held.
        if (ProcessGone(owner) && !FolderLocked(entry.path())) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
}

bool GameFolder::Create(std::string* error) {
    std::random_device seed;
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        *error = "no temporary directory: " + ec.message();
        return false;
    }
    // Once a process: the folders of runs that were killed do not come back while
    // it runs, and the look costs a scan of the whole temporary directory.
    static bool staleRemoved = false;
    if (!staleRemoved) {
        RemoveStaleGameFolders(base);
        staleRemoved = true;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        // The zero padding gives the 16 digits GameFolderOwner asks for: process 4321 and the
        // value 0x2a make "velmarin-game-4321-000000000000002a". The longest name is 14 + 20 + 1 +
        // 16 characters and a zero byte, 52 in all, which fits the buffer.
        std::snprintf(name, sizeof name, "%s%ld-%016llx", kGameFolderPrefix, ProcessId(),
                      static_cast<unsigned long long>(random()));
        const fs::path made = base / name;
        // create_directory returns false for a name that already exists, so a folder is never
        // shared; the next attempt draws another number.
        if (fs::create_directory(made, ec) && !ec) {
            SetCleanupPath(CleanupSlot::GameFolder, made);
            lock = LockFolder(made);
            folder = made;
            return true;
        }
    }
    *error = "cannot create a game folder under " + base.string();
    return false;
}

bool GameFolder::AddSettings(const std::string& bytes, std::string* error) {
    // Subtracting avoids an overflowing sum and cannot wrap, as the bytes held never pass the
    // limit. A refused addition leaves them unchanged.
    if (bytes.size() > kMaxInputBytes - settingsBytes.size()) {
        *error = "the settings file would be larger than " + std::to_string(kMaxInputBytes >> 20) +
                 " MiB: " + std::to_string(bytes.size()) + " bytes more on top of " +
                 std::to_string(settingsBytes.size());
        return false;
    }
    settingsBytes += bytes;
    // Set even for empty bytes, so an empty settings file is still written.
    haveSettings = true;
    return true;
}

bool GameFolder::WriteSettings(std::string* error) {
    if (!haveSettings) {
        return true;
    }
    errno = 0;
    std::FILE* out = CreateNewFile(folder / kSettingsFileName);
    bool ok = out != nullptr &&
              std::fwrite(settingsBytes.data(), 1, settingsBytes.size(), out) == settingsBytes.size();
    // Saved now because fclose may change errno. The file is closed even after a failed write, and
    // a failing close counts too, since buffered bytes may reach the disk only then.
    int reason = errno;
    if (out != nullptr) {
        errno = 0;
        if (std::fclose(out) != 0 && ok) {
            ok = false;
            reason = errno;
        }
    }
    if (!ok) {
        *error = "cannot write the settings file into the game folder " + folder.string() + ": " +
                 (reason != 0 ? std::strerror(reason) : "a write failed");
        return false;
    }
    settingsWritten = true;
    return true;
}

std::vector<std::string> GameFolder::Changes(const fs::path& installedPlugin) const {
    std::vector<std::string> changes;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (entry.path() == installedPlugin) {
            continue;
        }
        // A settings file is expected only if the scenario gave one; otherwise it is reported like
        // any other leftover.
        if (entry.path().filename() != kSettingsFileName || !haveSettings) {
            changes.push_back("the plug-in left " + entry.path().filename().string() + " in the game folder");
        }
    }
    if (settingsWritten) {
        const fs::path settings = folder / kSettingsFileName;
        std::string now;
        std::string problem;
        std::error_code gone;
        // symlink_status does not follow links, so a dangling link in place of the file counts as
        // there and goes on to the read.
        const bool there = fs::exists(fs::symlink_status(settings, gone));
        if (there && !ReadInputFile(settings, &now, &problem)) {
            changes.push_back("cannot read the settings file back from the game folder: " + problem);
        } else if (!there || now != settingsBytes) {
            changes.push_back("the plug-in changed or removed the settings file");
        }
    }
    return changes;
}

void GameFolder::Remove() {
    std::error_code ec;
    // The folder is deleted while still locked, and its cleanup entry is cleared last, so it stays
    // registered until the deletion has been tried.
    fs::remove_all(folder, ec);
    UnlockFolder(lock);
    lock = -1;
    ClearCleanupPath(CleanupSlot::GameFolder);
}

} // namespace sim
