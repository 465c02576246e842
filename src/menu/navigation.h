// Opening, closing and working the menu with the gamepad.
#pragma once

void OpenMenu();
void CloseMenu();
void NavigateMenu();
