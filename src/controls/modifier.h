// The modifier button: withheld from the game while the player drives, handed back
// for a while after a double tap.
#pragma once

#include <cstdint>

// A second press within this many frames of the first is a double tap.
constexpr int32_t kModifierTapWindow = 15;
// Frames after the tap window closes until the modifier is withheld again.
constexpr int32_t kModifierRearmTicks = 40;

// Once per driving frame, before the driving aids.
void UpdateModifier();

// Whether the modifier is down, withheld in this frame or not.
bool IsModifierHeld();
