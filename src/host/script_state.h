// The script's global state: the player and vehicle it follows, its own view of the
// vehicle's toggles, the frame counters of the controls and aids, the notification
// on screen, and the six settings. Only the script fiber touches it.
#pragma once

#include <cstdint>

// Player and vehicle.
extern int32_t playerPed;
extern int32_t currentVehicle; // the last vehicle used; never reset to 0 once set
extern uint32_t currentModel;
extern bool isDriver;
extern bool wasDriving;
extern bool bannerShown;

// Toggles of the current vehicle, as the plug-in has set them.
extern bool engineOn;
extern bool interiorLightOn;
extern bool leftIndicatorOn;
extern bool rightIndicatorOn;
extern bool slowMotionOn;
extern bool windowsDown;
extern bool doorsUnbreakable;
extern bool menuOpen;

// Counters and handles; -1 marks an idle counter or no handle.
extern int32_t indicatorCancelTicks;
extern int32_t exitHoldTicks;
extern bool modifierArmed;
extern int32_t modifierTapCount;
extern int32_t modifierTapWindow;
extern int32_t modifierRearmTicks;
extern int32_t notificationHandle;
extern int32_t notificationTicksLeft;

// Settings: the first four come from the settings file, all six from the menu
// (each setting's other names: settings/settings.h).
extern bool settingAltHandbrake;
extern bool settingAutoIndicatorOff;
extern bool settingBrakeLightsOnIdle;
extern bool settingManualEngine;
extern bool settingLeaveEngineOn;
extern bool settingNotifications;
