// Opening, closing and working the menu with the gamepad.
#pragma once

// Rebuilds the list for the tab shown last and fades both menus in from 0.
void OpenMenu();

// Fades both menus out from where they stand; their dictionaries go at the end.
void CloseMenu();

// One pass over the menu buttons, each withheld from the game for the frame.
void NavigateMenu();
