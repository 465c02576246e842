// The eight functions the script host exports. The plug-in reaches the game only
// through these; on Windows they are imported from the host's DLL under its
// decorated names (see win/ScriptHookV.def), on Linux the stand-in host exports them.
#pragma once

#include <cstdint>

// Declared as DLL imports on Windows, so that each call goes straight through the
// import table rather than through a jump stub the linker would add.
#if defined(_WIN32)
#define VELMARIN_HOST_FUNCTION __declspec(dllimport)
#else
#define VELMARIN_HOST_FUNCTION
#endif

using KeyboardHandler = void (*)(uint32_t key, uint16_t repeats, uint8_t scanCode, int32_t isExtended,
                                 int32_t isWithAlt, int32_t wasDownBefore, int32_t isUpNow);

extern "C" {
VELMARIN_HOST_FUNCTION void scriptRegister(void* module, void (*script)());
VELMARIN_HOST_FUNCTION void scriptUnregister(void* module);
VELMARIN_HOST_FUNCTION void keyboardHandlerRegister(KeyboardHandler handler);
VELMARIN_HOST_FUNCTION void keyboardHandlerUnregister(KeyboardHandler handler);
VELMARIN_HOST_FUNCTION void scriptWait(uint32_t milliseconds);
VELMARIN_HOST_FUNCTION void nativeInit(uint64_t hash);
VELMARIN_HOST_FUNCTION void nativePush64(uint64_t value);
VELMARIN_HOST_FUNCTION uint64_t* nativeCall();
}
