#include "controls/quick_actions.h"

void RunQuickActionCombos() {}
