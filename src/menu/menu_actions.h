// What an item does when it is applied, chosen by its key.
#pragma once

#include "menu/menu_model.h"

// Runs the action the entry's key names (an exact, case-sensitive match) with the
// entry's state; a key that names no action does nothing.
void ApplyMenuEntry(const MenuEntry& entry);
