/*
 * Fills one shared table of control numbers, and reads a control while withholding it from the
 * game, so a key does only the script's work.
 */
#include "controls/control_bindings.h"

#include "host/natives.h"
#include "host/script_state.h"

ControlBindings controlBindings = {};

// settingAltHandbrake is read only here, so it must be set before this call, and a later change
// needs another call.
void InstallControlBindings() {
    controlBindings.modifierControl = 99;
    controlBindings.radioSkipControl = 85;
    controlBindings.interiorLightControl = 74;
    controlBindings.engineControl = 244;
    controlBindings.windowsControl = 19;
    controlBindings.leftIndicatorControl = 68;
    // The alternative handbrake layout moves the right indicator from 76 to 73.
    controlBindings.rightIndicatorControl = settingAltHandbrake ? 73 : 76;
    controlBindings.closeDoorsControl = 79;
    controlBindings.hoodControl = 3;
    controlBindings.trunkControl = 4;
    controlBindings.frontLeftDoorControl = 5;
    controlBindings.frontRightDoorControl = 6;
    controlBindings.slowMotionControl = 80;
    controlBindings.openMenuControl = 27;
    // The menu reuses numbers bound above: 85 is also radio skip, so one press matches both
    // bindings.
    controlBindings.menuLeftControl = 85;
    controlBindings.menuRightControl = 74;
    controlBindings.menuUpControl = 27;
    controlBindings.menuDownControl = 19;
    controlBindings.menuBackControl = 80;
}

// Disabling comes first because the query reads disabled controls; it lasts one frame, so call
// this every frame.
bool ClaimControlJustPressed(int32_t control) {
    DisableControlAction(kControlGroup, control, false);
    return IsDisabledControlJustPressed(kControlGroup, control);
}

bool ClaimControlPressed(int32_t control) {
    DisableControlAction(kControlGroup, control, false);
    return IsDisabledControlPressed(kControlGroup, control);
}
