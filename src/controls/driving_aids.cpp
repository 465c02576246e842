#include "controls/driving_aids.h"

#include "controls/control_bindings.h"
#include "host/natives.h"
#include "host/script_state.h"
#include "menu/navigation.h"
#include "vehicle/notifications.h"
#include "vehicle/vehicle_actions.h"

#include <cstdint>

namespace {

// A steering control reads this while the stick is at rest.
constexpr int32_t kSteeringAtRest = 127;
// A reading above this is a hard turn.
constexpr int32_t kHardTurnReading = 170;
// More hard-turn frames than this complete a turn.
constexpr int32_t kTurnMadeTicks = 20;
// The counter waits here for the stick to come back to rest once a turn is made.
constexpr int32_t kTurnMade = -1;

// Measures how long the exit button has been held since its latest press; the
// press frame counts as 1. It stops at INT32_MAX rather than overflowing.
void CountExitHold() {
    if (!IsControlPressed(kControlGroup, kExitVehicleControl)) {
        return;
    }
    if (IsControlJustPressed(kControlGroup, kExitVehicleControl)) {
        exitHoldTicks = 0;
    }
    if (exitHoldTicks < INT32_MAX) {
        exitHoldTicks += 1;
    }
}

// While the plug-in holds the engine off, it stops it again in every frame.
void HoldEngineOff() {
    if (!engineOn) {
        SetEngine(false);
    }
}

// Forces the brake lights on while standing; nothing here switches them off again.
void LightBrakesAtStandstill() {
    if (settingBrakeLightsOnIdle && IsVehicleStopped(currentVehicle)) {
        SetVehicleBrakeLights(currentVehicle, true);
    }
}

// One side of the automatic cancel. Both sides share indicatorCancelTicks: from
// switching on it counts hard-turn frames, a rest reading restarts the count at 1,
// and once the count passes 20 it waits at -1 until the stick is exactly at rest,
// which switches the indicator off.
void CancelIndicatorAfterTurn(int32_t steeringControl, int32_t side, bool& indicatorOn) {
    const int32_t reading = GetControlValue(kControlGroup, steeringControl);
    int32_t ticks = indicatorCancelTicks;
    if (ticks >= 0) {
        if (reading > kHardTurnReading) {
            ticks += 1;
            indicatorCancelTicks = ticks;
        }
        if (reading == kSteeringAtRest) {
            indicatorCancelTicks = 1;
            return;
        }
    }
    if (ticks > kTurnMadeTicks) {
        indicatorCancelTicks = kTurnMade;
        return;
    }
    if (ticks == kTurnMade && reading == kSteeringAtRest) {
        indicatorCancelTicks = 0;
        indicatorOn = false;
        SetIndicator(side, false);
    }
}

void CancelIndicatorsAfterTurn() {
    if (!settingAutoIndicatorOff) {
        return;
    }
    if (leftIndicatorOn) {
        CancelIndicatorAfterTurn(kSteerLeftControl, kIndicatorLeft, leftIndicatorOn);
    }
    if (rightIndicatorOn) {
        CancelIndicatorAfterTurn(kSteerRightControl, kIndicatorRight, rightIndicatorOn);
    }
}

// A plane or helicopter is left as it is.
bool IsAircraft(uint32_t model) { return IsThisModelAPlane(model) || IsThisModelAHeli(model); }

// A long exit press stops the engine (and with manual start keeps it stopped on
// return); a short one leaves a running engine running after the player has gone.
void LeaveEngineAsChosen() {
    if (exitHoldTicks >= kEngineOffHoldTicks) {
        ShowNotification("Engine Off", kNotificationTicks);
        SetEngine(false);
        if (settingManualEngine) {
            engineOn = false;
        }
    } else if (engineOn) {
        ShowNotification("Engine On", kNotificationTicks);
        SetEngine(true);
    }
}

} // namespace

void UpdateDrivingAids() {
    CountExitHold();
    HoldEngineOff();
    LightBrakesAtStandstill();
    CancelIndicatorsAfterTurn();
}

void OnLeaveVehicle() {
    wasDriving = false;
    slowMotionOn = false;
    SetTimeScale(1.0f); // whether slow motion was on or not
    SetVehicleBrakeLights(currentVehicle, false);
    if (!IsAircraft(currentModel) && settingLeaveEngineOn) {
        LeaveEngineAsChosen();
    }
    if (menuOpen) {
        CloseMenu();
    }
}
