#include "controls/modifier.h"

void UpdateModifier() {}

bool IsModifierHeld() { return false; }
