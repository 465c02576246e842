// The plug-in in WebAssembly: linked into the module, since there is no library to
// load. Its load-time state is the module's own, so one module instance runs the
// plug-in once: a second run in the same instance would start from the globals
// the first left behind, and is refused. A runner that wants a fresh plug-in makes
// a fresh instance of the module (the page does, the Node runner is one per run).
#include "sim/host/plugin.h"

extern "C" void ScriptMain();
extern "C" void OnKeyboardMessage(uint32_t key, uint16_t repeats, uint8_t scanCode, int32_t isExtended,
                                  int32_t isWithAlt, int32_t wasDownBefore, int32_t isUpNow);

namespace sim {

namespace {
bool loadedOnce = false;
int moduleTag = 0; // what the loader registers the script under
} // namespace

std::unique_ptr<Plugin> Plugin::Load(const std::string& path, std::string* error) {
    if (loadedOnce) {
        *error = "the plug-in linked into this module has run already, and its globals are no longer those "
                 "of load time: run again in a fresh instance of the module";
        return nullptr;
    }
    loadedOnce = true;
    std::unique_ptr<Plugin> plugin(new Plugin());
    plugin->handle = &moduleTag;
    plugin->libraryPath = path;
    plugin->scriptMainFunction = &ScriptMain;
    plugin->keyboardFunction = &OnKeyboardMessage;
    return plugin;
}

Plugin::~Plugin() = default;

std::string Plugin::Install(const std::string& path, const std::filesystem::path&, std::string*) {
    return path;
}

bool Plugin::Unload(std::string*) {
    handle = nullptr;
    return true;
}

// The plug-in's globals have no names to look up in a linked module.
void* Plugin::Symbol(const char*) const { return nullptr; }

bool Plugin::IsLoaded(const std::string&) { return false; }

} // namespace sim
