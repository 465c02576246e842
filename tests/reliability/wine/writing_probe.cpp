// A plug-in that breaks the rule the real one keeps: in its first frame it writes
// into the game folder, a file of its own (PROBE_WRITES=1) or a key into the
// settings file (PROBE_WRITES=2). The Wine runner must fail its run for it.
#include "host/host_interface.h"

#include <windows.h>

#include <cstdint>

namespace {

void WritingScript() {
    if (PROBE_WRITES == 1) {
        HANDLE file = CreateFileA(".\\left-behind.txt", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        CloseHandle(file);
    } else {
        WritePrivateProfileStringA("Settings", "manualEngineStart", "1", ".\\Tovrane Velmarin.ini");
    }
    for (;;) {
        scriptWait(0);
    }
}

void Keyboard(uint32_t, uint16_t, uint8_t, int32_t, int32_t, int32_t, int32_t) {}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        scriptRegister(module, WritingScript);
        keyboardHandlerRegister(Keyboard);
    } else if (reason == DLL_PROCESS_DETACH) {
        scriptUnregister(module);
        keyboardHandlerUnregister(Keyboard);
    }
    return TRUE;
}
