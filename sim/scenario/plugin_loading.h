// The plug-in of one run: put where the run loads it from, loaded afresh, and its
// script and keyboard handler registered with the host as its entry does on the
// real host; at the end unloaded, and checked really gone.
#pragma once

#include "sim/host/host.h"
#include "sim/host/plugin.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// The plug-in the build made (libvelmarin.so), or "" if the build has none.
std::string DefaultPluginPath();

// Installs the plug-in at `path` for a run in `gameFolder` (*installed: where it
// now is), loads it and registers it with `host`. nullptr, with the reason in
// *error, when any step fails.
std::unique_ptr<Plugin> StartPlugin(Host& host, const std::filesystem::path& path,
                                    const std::filesystem::path& gameFolder, std::filesystem::path* installed,
                                    std::string* error);

// Unloads the plug-in and gives what went wrong, one message each: an exit that
// did not unregister what its entry registered, a library that stayed loaded.
std::vector<std::string> StopPlugin(std::unique_ptr<Plugin>& plugin);

} // namespace sim
