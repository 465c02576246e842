// The platform's way of reading one integer key of the settings file.
#pragma once

#include <cstdint>

// The value of key in section "Settings" of the settings file, or -1 when the file,
// the section or the key is missing.
int32_t ReadSettingsValue(const char* key);
