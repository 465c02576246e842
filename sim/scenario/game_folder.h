// The game folder a run works in: a fresh, empty folder of its own under the
// temporary directory, the run's working directory while the plug-in runs, holding
// the settings file the scenario wrote (or none). The plug-in reads that file and
// writes nothing: what it left or changed there is a failure of the run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace sim {

inline constexpr const char* kSettingsFileName = "Tovrane Velmarin.ini";

class GameFolder {
  public:
    GameFolder() = default;
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    // Makes the folder, named after this process and held by it while the run
    // lasts; the first in a process removes the folders of runs whose process is gone.
    bool Create(std::string* error);
    const std::filesystem::path& path() const { return folder; }

    // Adds to the settings file the plug-in finds in the folder. False, with the
    // reason in *error, once the file would pass kMaxInputBytes.
    bool AddSettings(const std::string& bytes, std::string* error);
    // Writes the settings file, if the scenario gave one, before the plug-in starts.
    bool WriteSettings(std::string* error);
    // What the plug-in left in the folder or did to the settings file, one
    // message each; `installedPlugin` is the plug-in itself, installed there for
    // the run (Windows).
    std::vector<std::string> Changes(const std::filesystem::path& installedPlugin) const;
    // Removes the folder and lets go of it.
    void Remove();

  private:
    std::filesystem::path folder;
    long lock = -1;
    std::string settingsBytes;
    bool haveSettings = false;
    bool settingsWritten = false; // the settings file went into the folder whole
};

// Game folders are "velmarin-game-PID-RANDOM" under the temporary directory.
// Removes those whose process is gone (a run that was killed), leaving every
// folder a live run holds.
void RemoveStaleGameFolders(const std::filesystem::path& temporaryDirectory);

} // namespace sim
