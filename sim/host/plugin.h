// The plug-in library, loaded fresh for one run and unloaded at its end, so every
// run starts from the library's load-time state. One implementation per platform:
// on Linux the loader registers the script itself; on Windows the library's own
// DllMain registers it, and the loader checks what it did on load and unload.
#pragma once

#include "sim/host/backend.h"

#include <filesystem>
#include <memory>
#include <string>

namespace sim {

class Plugin {
  public:
    // Loads the library and takes its entry points. On failure returns nullptr and
    // says why in *error.
    static std::unique_ptr<Plugin> Load(const std::string& path, std::string* error);
    ~Plugin(); // unloads, if Unload has not

    // Puts the library where a run loads it from and returns that path: on Windows
    // a copy in the game folder, as a player installs it; on Linux the library
    // stays where the build made it. "" on failure, with the reason in *error.
    static std::string Install(const std::string& path, const std::filesystem::path& gameFolder,
                               std::string* error);

    // Whether loading ran the library's own entry, which registered the script and
    // the keyboard handler with the host; otherwise the loader registers them.
    bool registersItself() const { return ownEntry; }

    // Unloads the library. False, with the reason in *error, when its exit did not
    // unregister what its entry registered.
    bool Unload(std::string* error);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    ScriptFunction scriptMain() const { return scriptMainFunction; }
    KeyboardHandler keyboardHandler() const { return keyboardFunction; }
    void* module() const { return handle; } // what the loader registers the script under
    void* Symbol(const char* name) const;   // a global of the plug-in, or nullptr
    const std::string& path() const { return libraryPath; }

    // After unloading: whether the library really left the process (a library
    // with unique symbols stays, and the next load would see its old globals).
    static bool IsLoaded(const std::string& path);

  private:
    Plugin() = default;
    void* handle = nullptr;
    bool ownEntry = false;
    ScriptFunction scriptMainFunction = nullptr;
    KeyboardHandler keyboardFunction = nullptr;
    std::string libraryPath;
};

} // namespace sim
