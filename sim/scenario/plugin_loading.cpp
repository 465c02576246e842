/*
 * Brings a run's plug-in up and takes it down again. StartPlugin installs the library, loads the
 * installed file and registers it with the host if it does not do so itself, stopping at the first
 * step that fails. StopPlugin gathers problems instead of stopping at one.
 */
#include "sim/scenario/plugin_loading.h"

namespace sim {

std::string DefaultPluginPath() {
#if defined(VELMARIN_PLUGIN_PATH)
    return VELMARIN_PLUGIN_PATH;
#else
    return "";
#endif
}

std::unique_ptr<Plugin> StartPlugin(Host& host, const std::filesystem::path& path,
                                    const std::filesystem::path& gameFolder, std::filesystem::path* installed,
                                    std::string* error) {
    *installed = Plugin::Install(path.string(), gameFolder, error);
    if (installed->empty()) {
        return nullptr;
    }
    std::unique_ptr<Plugin> plugin = Plugin::Load(installed->string(), error);
    if (plugin == nullptr) {
        return nullptr;
    }
    if (!plugin->registersItself()) {
        // What the plug-in's DLL entry does on the real host, done by the loader here.
        host.ScriptRegister(plugin->module(), plugin->scriptMain());
        if (plugin->keyboardHandler() != nullptr) {
            host.KeyboardHandlerRegister(plugin->keyboardHandler());
        }
    }
    return plugin;
}

// The pointer must not be null on entry, and it is empty afterwards.
std::vector<std::string> StopPlugin(std::unique_ptr<Plugin>& plugin) {
    std::vector<std::string> problems;
    // Copied now because the plug-in object is gone by the time IsLoaded needs the path.
    const std::string path = plugin->path();
    std::string problem;
    if (!plugin->Unload(&problem)) {
        problems.push_back(problem);
    }
    plugin.reset();
    if (Plugin::IsLoaded(path)) {
        problems.push_back("the plug-in stayed loaded after it was unloaded (unique symbols?), so the next "
                           "run would not start from fresh globals: " +
                           path);
    }
    return problems;
}

} // namespace sim
