#include "settings/settings_file.h"

#include "settings/profile_reader.h"

int32_t ReadSettingsValue(const char* key) {
    // The file in the working directory (in WebAssembly, of the module's file
    // system), read with our own copy of the platform's profile reader.
    return ReadProfileInt("./Tovrane Velmarin.ini", "Settings", key, -1);
}
