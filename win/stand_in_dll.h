// How the stand-in ScriptHookV.dll reaches the simulated host. The host and the
// world live in the runner's process (velmarin-host.exe), which exports one
// function under this name returning the installed backend; the DLL's eight
// functions look it up in the process's main module and pass every call on.
#pragma once

#include "sim/host/backend.h"

namespace sim {

using BackendLookup = HostBackend* (*)();
inline constexpr const char* kBackendLookupName = "VelmarinHostBackend";

} // namespace sim

extern "C" sim::HostBackend* VelmarinHostBackend();
