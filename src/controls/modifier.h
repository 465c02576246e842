// The modifier button: withheld from the game while the player drives, handed back
// for a while after a double tap.
#pragma once

// Once per driving frame, before the driving aids.
void UpdateModifier();

// Whether the modifier is down, withheld in this frame or not.
bool IsModifierHeld();
