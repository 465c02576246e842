#include "host/keyboard_handler.h"

// Built on both platforms, so the stand-in host on Linux registers the same
// handler that DllMain registers on Windows.
void OnKeyboardMessage(uint32_t, uint16_t, uint8_t, int32_t, int32_t, int32_t, int32_t) {}
