// Which control index each combo and menu button uses, and the two ways a button
// is read while it is taken away from the game for the frame.
#pragma once

#include <cstdint>

// Every control native is called with this control group.
constexpr int32_t kControlGroup = 2;

struct ControlBindings {
    int32_t modifierControl;
    int32_t radioSkipControl;
    int32_t interiorLightControl;
    int32_t engineControl;
    int32_t windowsControl;
    int32_t leftIndicatorControl;
    int32_t rightIndicatorControl;
    int32_t closeDoorsControl;
    int32_t hoodControl;
    int32_t trunkControl;
    int32_t frontLeftDoorControl;
    int32_t frontRightDoorControl;
    int32_t slowMotionControl;
    int32_t openMenuControl;
    int32_t menuLeftControl;
    int32_t menuRightControl;
    int32_t menuUpControl;
    int32_t menuDownControl;
    int32_t menuBackControl;
};

extern ControlBindings controlBindings;

// Fills controlBindings; the right indicator follows settingAltHandbrake.
void InstallControlBindings();

// Withholds the control from the game for this frame and reports a fresh press.
bool ClaimControlJustPressed(int32_t control);

// Withholds the control from the game for this frame and reports whether it is down.
bool ClaimControlPressed(int32_t control);
