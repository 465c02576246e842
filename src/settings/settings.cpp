#include "settings/settings.h"

void LoadSettings() {}
