// Operations on the vehicle the player uses (currentVehicle), which each pass the
// vehicle first. Numbering: doors 0 front left, 1 front right, 2 rear left (the
// cargo deck on the cargo-deck model), 3 rear right, 4 hood, 5 trunk, 6 back,
// 7 second back door; windows 0 front left, 1 front right, 2 back left, 3 back
// right; neon 0 left, 1 right, 2 front, 3 back; indicator side 1 left, 0 right.
#pragma once

#include <cstdint>

constexpr int32_t kIndicatorLeft = 1;
constexpr int32_t kIndicatorRight = 0;

// The model whose door 2 is a cargo deck.
constexpr uint32_t kCargoDeckModel = 0x15F27762;

void ShutAllDoors(bool instantly);
void OpenDoor(int32_t door, bool loose);
void ShutDoor(int32_t door);
void LowerWindow(int32_t window);
void RaiseWindow(int32_t window);
// Windows 0, 1, 2 and 3, in that order: one call each, there is no native for all four.
void RaiseAllWindows();
void SetInteriorLight(bool on);
void SetEngine(bool on);
void SetDoorsBreakable(bool breakable);
void PrepareCargoDoor();
void SetIndicator(int32_t side, bool on);
// Switches one indicator, the plug-in's flag with the light, and restarts the shared
// automatic-cancel count; the other side is left as it is, so both can flash at once.
void SwitchIndicator(int32_t side, bool on);
void SetSearchlight(bool on, bool second);
void SetNeon(int32_t index, bool on);
