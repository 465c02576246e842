#include "controls/quick_actions.h"

#include "controls/control_bindings.h"
#include "host/natives.h"
#include "host/script_state.h"
#include "menu/navigation.h"
#include "vehicle/notifications.h"
#include "vehicle/vehicle_actions.h"

namespace {

void ToggleInteriorLight() {
    interiorLightOn = !interiorLightOn;
    SetInteriorLight(interiorLightOn);
    ShowNotification(interiorLightOn ? "Interior Light On" : "Interior Light Off", kNotificationTicks);
}

void ToggleSlowMotion() {
    slowMotionOn = !slowMotionOn;
    SetTimeScale(slowMotionOn ? 0.5f : 1.0f);
    ShowNotification(slowMotionOn ? "Slow Motion Active" : "Slow Motion Deactive", kNotificationTicks);
}

// Only the flag changes: the manual engine hold acts on it from the next frame, and
// turning it back on just ends the hold, leaving the engine to the game.
void ToggleEngineFlag() {
    engineOn = !engineOn;
    ShowNotification(engineOn ? "Engine On" : "Engine Off", kNotificationTicks);
}

// Unlike the other toggles, this one posts before it records the new state.
void ToggleWindows() {
    if (windowsDown) {
        RaiseAllWindows();
        ShowNotification("Windows Rolled Up", kNotificationTicks);
        windowsDown = false;
    } else {
        RollDownWindows(currentVehicle);
        ShowNotification("Windows Rolled Down", kNotificationTicks);
        windowsDown = true;
    }
}

void ShutDoorsAndConfirm() {
    ShutAllDoors(false);
    ShowNotification("All Doors Shut", kNotificationTicks);
}

// The cargo-deck model has a deck instead of a trunk: it is kept from breaking off
// and opened without hanging loose.
void OpenTrunkOrCargoDeck() {
    if (IsVehicleModel(currentVehicle, kCargoDeckModel)) {
        PrepareCargoDoor();
        OpenDoor(2, false); // the deck
    } else {
        OpenDoor(5, true); // trunk
    }
}

} // namespace

// Every row claims its button whether it fires or not, so none of these buttons
// reaches the game while the combos run; any number of rows can fire in one frame.
void RunQuickActionCombos() {
    const ControlBindings& bind = controlBindings;
    if (ClaimControlJustPressed(bind.openMenuControl)) {
        OpenMenu(); // the rows below still run in this frame
    }
    if (ClaimControlJustPressed(bind.radioSkipControl)) {
        SkipRadioForward();
        ShowNotification("Radio Skipped", kNotificationTicks);
    }
    if (ClaimControlJustPressed(bind.interiorLightControl)) {
        ToggleInteriorLight();
    }
    if (ClaimControlJustPressed(bind.slowMotionControl)) {
        ToggleSlowMotion();
    }
    if (ClaimControlJustPressed(bind.engineControl)) {
        ToggleEngineFlag();
    }
    if (ClaimControlJustPressed(bind.windowsControl)) {
        ToggleWindows();
    }
    if (ClaimControlJustPressed(bind.leftIndicatorControl)) {
        SwitchIndicator(kIndicatorLeft, !leftIndicatorOn);
    }
    if (ClaimControlJustPressed(bind.rightIndicatorControl)) {
        SwitchIndicator(kIndicatorRight, !rightIndicatorOn);
    }
    if (ClaimControlJustPressed(bind.closeDoorsControl)) {
        ShutDoorsAndConfirm();
    }
    if (ClaimControlJustPressed(bind.hoodControl)) {
        OpenDoor(4, true); // hood
    }
    // The trunk and front doors act in every frame their button is held.
    if (ClaimControlPressed(bind.trunkControl)) {
        OpenTrunkOrCargoDeck();
    }
    if (ClaimControlPressed(bind.frontLeftDoorControl)) {
        OpenDoor(0, true); // front left
    }
    if (ClaimControlPressed(bind.frontRightDoorControl)) {
        OpenDoor(1, true); // front right
    }
}
