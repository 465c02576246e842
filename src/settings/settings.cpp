#include "settings/settings.h"

#include "host/script_state.h"
#include "settings/settings_file.h"

// A missing key reads as -1, which is neither 0 nor 1: the two settings tested for 1
// start off and the two tested against 0 start on.
void LoadSettings() {
    settingAltHandbrake = ReadSettingsValue("isUsingAlternativeHandbreak") == 1;
    settingAutoIndicatorOff = ReadSettingsValue("autoTurnOffIndicator") != 0;
    settingBrakeLightsOnIdle = ReadSettingsValue("autoTurnOnBrakelightsOnIdle") != 0;
    settingManualEngine = ReadSettingsValue("manualEngineStart") == 1;
}
