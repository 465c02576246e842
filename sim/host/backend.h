// The host's eight functions, as the plug-in sees them, forward to one backend
// object: the simulated game for scenarios, or any other implementation (a null
// host for benchmarks) that a runner installs. One virtual call per function,
// but for the simulated host (SimulatedHost below).
#pragma once

#include <cstdint>

namespace sim {

using ScriptFunction = void (*)();
using KeyboardHandler = void (*)(uint32_t key, uint16_t repeats, uint8_t scanCode, int32_t isExtended,
                                 int32_t isWithAlt, int32_t wasDownBefore, int32_t isUpNow);

class Host;

class HostBackend {
  public:
    virtual ~HostBackend() = default;
    // The simulated host itself, which the exported functions then call without
    // the virtual call (every run of a scenario makes about 1,200 host calls a
    // menu frame through it); nullptr for any other backend.
    virtual Host* SimulatedHost() { return nullptr; }
    virtual void ScriptRegister(void* module, ScriptFunction script) = 0;
    virtual void ScriptUnregister(void* module) = 0;
    virtual void KeyboardHandlerRegister(KeyboardHandler handler) = 0;
    virtual void KeyboardHandlerUnregister(KeyboardHandler handler) = 0;
    virtual void ScriptWait(uint32_t milliseconds) = 0;
    virtual void NativeInit(uint64_t hash) = 0;
    virtual void NativePush64(uint64_t value) = 0;
    virtual uint64_t* NativeCall() = 0;
};

// The backend the exported functions forward to; nullptr when none is installed
// (a call then aborts the process with a message, since no run can continue).
void InstallBackend(HostBackend* backend);
HostBackend* InstalledBackend();

} // namespace sim
