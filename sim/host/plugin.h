// The plug-in library, loaded fresh for one run and unloaded at its end, so every
// run starts from the library's load-time state. One implementation per platform.
#pragma once

#include "host/backend.h"

#include <memory>
#include <string>

namespace sim {

class Plugin {
  public:
    // Loads the library and takes its entry points. On failure returns nullptr and
    // says why in *error.
    static std::unique_ptr<Plugin> Load(const std::string& path, std::string* error);
    ~Plugin(); // unloads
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
    ScriptFunction scriptMainFunction = nullptr;
    KeyboardHandler keyboardFunction = nullptr;
    std::string libraryPath;
};

} // namespace sim
