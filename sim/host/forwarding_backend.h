// A backend that passes every call on to another one, for runners that watch a
// run's calls (record them, or mark when the plug-in's own code is running) while
// the simulated game still answers them; and a scope that installs a backend and
// puts the previous one back.
#pragma once

#include "sim/host/backend.h"

#include <cstdint>

namespace sim {

class ForwardingBackend : public HostBackend {
  public:
    explicit ForwardingBackend(HostBackend& inner) : next(inner) {}

    void ScriptRegister(void* module, ScriptFunction script) override { next.ScriptRegister(module, script); }
    void ScriptUnregister(void* module) override { next.ScriptUnregister(module); }
    void KeyboardHandlerRegister(KeyboardHandler handler) override { next.KeyboardHandlerRegister(handler); }
    void KeyboardHandlerUnregister(KeyboardHandler handler) override {
        next.KeyboardHandlerUnregister(handler);
    }
    void ScriptWait(uint32_t milliseconds) override { next.ScriptWait(milliseconds); }
    void NativeInit(uint64_t hash) override { next.NativeInit(hash); }
    void NativePush64(uint64_t value) override { next.NativePush64(value); }
    uint64_t* NativeCall() override { return next.NativeCall(); }

  protected:
    HostBackend& next;
};

class ScopedBackend {
  public:
    explicit ScopedBackend(HostBackend& backend) : previous(InstalledBackend()) { InstallBackend(&backend); }
    ~ScopedBackend() { InstallBackend(previous); }
    ScopedBackend(const ScopedBackend&) = delete;
    ScopedBackend& operator=(const ScopedBackend&) = delete;

  private:
    HostBackend* previous;
};

} // namespace sim
