#include "settings/settings_file.h"

#include <windows.h>

int32_t ReadSettingsValue(const char* key) {
    // The result is unsigned; the default -1 comes back as its bit pattern.
    return static_cast<int32_t>(GetPrivateProfileIntA("Settings", key, -1, ".\\Tovrane Velmarin.ini"));
}
