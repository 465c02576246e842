#include "menu/navigation.h"

void OpenMenu() {}
void CloseMenu() {}
void NavigateMenu() {}
