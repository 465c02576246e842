/*
 * Defines the globals that the stages of a frame share, with the values they hold until the
 * settings are loaded and the first frame runs.
 */
#include "host/script_state.h"

int32_t playerPed = 0;
int32_t currentVehicle = 0;
uint32_t currentModel = 0;
bool isDriver = false;
bool wasDriving = false;
bool bannerShown = false;

// Starts true so that HoldEngineOff leaves the engine alone until something clears the flag.
bool engineOn = true;
bool interiorLightOn = false;
bool leftIndicatorOn = false;
bool rightIndicatorOn = false;
bool slowMotionOn = false;
bool windowsDown = false;
bool doorsUnbreakable = false;
bool menuOpen = false;

int32_t indicatorCancelTicks = -1;
int32_t exitHoldTicks = 0;
bool modifierArmed = true;
int32_t modifierTapCount = 0;
int32_t modifierTapWindow = 0;
int32_t modifierRearmTicks = 0;
int32_t notificationHandle = -1;
int32_t notificationTicksLeft = -1;

bool settingAltHandbrake = false;
bool settingAutoIndicatorOff = true;
bool settingBrakeLightsOnIdle = true;
bool settingManualEngine = false;
bool settingLeaveEngineOn = true;
bool settingNotifications = true;
