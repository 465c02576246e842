// The eight functions the script host exports. The plug-in reaches the game only
// through these; on Windows they are imported from the host's DLL under its
// decorated names (see win/ScriptHookV.def), on Linux the stand-in host exports them.
#pragma once

#include <cstdint>

using KeyboardHandler = void (*)(uint32_t key, uint16_t repeats, uint8_t scanCode, int32_t isExtended,
                                 int32_t isWithAlt, int32_t wasDownBefore, int32_t isUpNow);

extern "C" {
void scriptRegister(void* module, void (*script)());
void scriptUnregister(void* module);
void keyboardHandlerRegister(KeyboardHandler handler);
void keyboardHandlerUnregister(KeyboardHandler handler);
void scriptWait(uint32_t milliseconds);
void nativeInit(uint64_t hash);
void nativePush64(uint64_t value);
uint64_t* nativeCall();
}
