// The runner's side of the stand-in host DLL: velmarin-host.exe exports the
// backend its scenario session installs, for the DLL's functions to call.
// Its standard output is binary, so the story's line ends are "\n" as on Linux
// and the two stories compare byte for byte.
#include "win/stand_in_dll.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

extern "C" __declspec(dllexport) sim::HostBackend* VelmarinHostBackend() { return sim::InstalledBackend(); }

namespace {
// Before main, and so before the first line of the story.
const int binaryStdout = _setmode(_fileno(stdout), _O_BINARY);
} // namespace
