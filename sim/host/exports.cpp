// The host functions the plug-in imports, exported by the executable that links
// this file (CMake ENABLE_EXPORTS), each forwarding to the installed backend.
#include "sim/host/backend.h"
#include "sim/host/host.h"

#include <cstdio>
#include <cstdlib>

namespace sim {
namespace {
HostBackend* installed = nullptr;
// Changes only together with installed; null means either no backend or one of another kind.
Host* simulated = nullptr; // installed, when it is the simulated host

[[noreturn, gnu::cold, gnu::noinline]] void NoHost(const char* function) {
    std::fprintf(stderr, VELMARIN_RUNNER_NAME ": %s called with no host running\n", function);
    std::abort();
}

// The name serves only the abort message; callers get a reference and need no null test.
HostBackend& Backend(const char* function) {
    if (installed == nullptr) [[unlikely]] {
        NoHost(function);
    }
    return *installed;
}
} // namespace

// Asks for the simulated host once per installation. A ForwardingBackend around a Host inherits
// the null answer, so its overrides see every call until the Host is installed again. The backend
// is not owned and must outlive its installation.
void InstallBackend(HostBackend* backend) {
    installed = backend;
    simulated = backend != nullptr ? backend->SimulatedHost() : nullptr;
}
HostBackend* InstalledBackend() { return installed; }

} // namespace sim

extern "C" {
// Registration and waiting take the virtual call even with the simulated host.
void scriptRegister(void* module, void (*script)()) {
    sim::Backend("scriptRegister").ScriptRegister(module, script);
}
void scriptUnregister(void* module) { sim::Backend("scriptUnregister").ScriptUnregister(module); }
void keyboardHandlerRegister(sim::KeyboardHandler handler) {
    sim::Backend("keyboardHandlerRegister").KeyboardHandlerRegister(handler);
}
void keyboardHandlerUnregister(sim::KeyboardHandler handler) {
    sim::Backend("keyboardHandlerUnregister").KeyboardHandlerUnregister(handler);
}
void scriptWait(uint32_t milliseconds) { sim::Backend("scriptWait").ScriptWait(milliseconds); }
// Host is final and defines NativeInit in its header, so the direct call can be inlined.
void nativeInit(uint64_t hash) {
    if (sim::simulated != nullptr) [[likely]] {
        sim::simulated->NativeInit(hash);
    } else {
        sim::Backend("nativeInit").NativeInit(hash);
    }
}
void nativePush64(uint64_t value) {
    if (sim::simulated != nullptr) [[likely]] {
        sim::simulated->NativePush64(value);
    } else {
        sim::Backend("nativePush64").NativePush64(value);
    }
}
// With the simulated host the pointer leads to its single result slot, which the next nativeCall
// overwrites.
uint64_t* nativeCall() {
    if (sim::simulated != nullptr) [[likely]] {
        return sim::simulated->NativeCall();
    }
    return sim::Backend("nativeCall").NativeCall();
}
}
