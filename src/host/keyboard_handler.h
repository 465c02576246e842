// The keyboard handler the plug-in gives the host. The plug-in is driven by
// gamepad controls only, read each frame through the control natives, so it
// takes no action on a key message.
#pragma once

#include <cstdint>

extern "C" void OnKeyboardMessage(uint32_t key, uint16_t repeats, uint8_t scanCode, int32_t isExtended,
                                  int32_t isWithAlt, int32_t wasDownBefore, int32_t isUpNow);
