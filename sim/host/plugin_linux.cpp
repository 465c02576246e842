// Plug-in loading on Linux: dlopen(RTLD_NOW | RTLD_LOCAL), dlsym, dlclose.
#include "sim/host/plugin.h"

#include <dlfcn.h>

namespace sim {

// RTLD_NOW resolves the library's functions during the load, so a missing one fails here with a
// reason instead of in the middle of a run.
std::unique_ptr<Plugin> Plugin::Load(const std::string& path, std::string* error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // Reading dlerror clears it, so it is read once and kept; it can also be null.
        const char* why = dlerror();
        *error = "cannot load plug-in " + path + ": " + (why != nullptr ? why : "unknown error");
        return nullptr;
    }
    std::unique_ptr<Plugin> plugin(new Plugin());
    plugin->handle = handle;
    plugin->libraryPath = path;
    plugin->scriptMainFunction = reinterpret_cast<ScriptFunction>(dlsym(handle, "ScriptMain"));
    plugin->keyboardFunction = reinterpret_cast<KeyboardHandler>(dlsym(handle, "OnKeyboardMessage"));
    // Only ScriptMain is required, so keyboardHandler() may return nullptr. The early return
    // destroys the plugin, whose handle is already set, and that closes the library.
    if (plugin->scriptMainFunction == nullptr) {
        *error = "plug-in " + path + " exports no ScriptMain";
        return nullptr;
    }
    return plugin;
}

Plugin::~Plugin() {
    std::string ignored;
    Unload(&ignored);
}

std::string Plugin::Install(const std::string& path, const std::filesystem::path&, std::string*) {
    return path;
}

// The library has no exit of its own here: the loader registered its script.
bool Plugin::Unload(std::string*) {
    // Clearing the handle lets the destructor call Unload again after an explicit call without a
    // second dlclose.
    if (handle != nullptr) {
        dlclose(handle);
        handle = nullptr;
    }
    return true;
}

void* Plugin::Symbol(const char* name) const { return handle != nullptr ? dlsym(handle, name) : nullptr; }

bool Plugin::IsLoaded(const std::string& path) {
    // RTLD_NOLOAD loads nothing, but a handle it returns still counts as a reference and has to be
    // closed.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}

} // namespace sim
