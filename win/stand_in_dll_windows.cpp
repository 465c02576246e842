// The stand-in ScriptHookV.dll: the host's eight functions, which
// win/ScriptHookV-exports.def exports under the real host's decorated names and
// nothing else, so the real plug-in binds to this DLL unchanged. Each call goes
// on to the backend of the runner's process.
#include "win/stand_in_dll.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

sim::HostBackend& Backend(const char* function) {
    // FARPROC goes through the generic function pointer type to the real one.
    static const auto lookup = reinterpret_cast<sim::BackendLookup>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(nullptr), sim::kBackendLookupName)));
    sim::HostBackend* backend = lookup != nullptr ? lookup() : nullptr;
    if (backend == nullptr) {
        std::fprintf(stderr, "ScriptHookV.dll: %s called with no host running\n", function);
        std::abort();
    }
    return *backend;
}

} // namespace

extern "C" {
void SimScriptRegister(void* module, void (*script)()) {
    Backend("scriptRegister").ScriptRegister(module, script);
}
void SimScriptUnregister(void* module) { Backend("scriptUnregister").ScriptUnregister(module); }
void SimKeyboardHandlerRegister(sim::KeyboardHandler handler) {
    Backend("keyboardHandlerRegister").KeyboardHandlerRegister(handler);
}
void SimKeyboardHandlerUnregister(sim::KeyboardHandler handler) {
    Backend("keyboardHandlerUnregister").KeyboardHandlerUnregister(handler);
}
void SimScriptWait(uint32_t milliseconds) { Backend("scriptWait").ScriptWait(milliseconds); }
void SimNativeInit(uint64_t hash) { Backend("nativeInit").NativeInit(hash); }
void SimNativePush64(uint64_t value) { Backend("nativePush64").NativePush64(value); }
uint64_t* SimNativeCall() { return Backend("nativeCall").NativeCall(); }
}
