// The items of each tab, built afresh from the live state whenever a tab is shown.
#pragma once

#include "menu/menu_model.h"

#include <cstdint>

// Fills items from its first slot with the catalogue that tabLabel names and sets
// *itemCount; slots past the new count, and states a catalogue leaves alone, keep
// what they held. A label that names no tab gives an empty list.
void BuildTabItems(const char* tabLabel, MenuEntry* items, int32_t* itemCount);
