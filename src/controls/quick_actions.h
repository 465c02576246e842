// Modifier + button combos, tested in a fixed order while the menu is closed.
#pragma once

void RunQuickActionCombos();
