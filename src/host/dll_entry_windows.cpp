// The DLL's entry point and keyboard handler. Only the Windows build has them; the
// stand-in host on Linux loads the shared library and registers ScriptMain itself.
#include "host/host_interface.h"
#include "host/script_loop.h"

#include <windows.h>

// The plug-in is driven by gamepad controls only, read each frame through the
// control natives; keyboard messages are ignored.
static void OnKeyboardMessage(uint32_t, uint16_t, uint8_t, int32_t, int32_t, int32_t, int32_t) {}

extern "C" BOOL WINAPI DllMain(HINSTANCE module, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        scriptRegister(module, ScriptMain);
        keyboardHandlerRegister(OnKeyboardMessage);
    } else if (reason == DLL_PROCESS_DETACH) {
        scriptUnregister(module);
        keyboardHandlerUnregister(OnKeyboardMessage);
    }
    return TRUE;
}
