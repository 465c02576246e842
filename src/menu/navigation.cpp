#include "menu/navigation.h"

void NavigateMenu() {}
