// The DLL's entry point. Only the Windows build has it; the stand-in host on Linux
// loads the shared library and registers ScriptMain and OnKeyboardMessage itself.
#include "host/host_interface.h"
#include "host/keyboard_handler.h"
#include "host/script_loop.h"

#include <windows.h>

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
