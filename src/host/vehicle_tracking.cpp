#include "host/vehicle_tracking.h"

#include "host/natives.h"
#include "host/script_state.h"
#include "vehicle/notifications.h"

void OnEnterVehicle() {
    // Planes and helicopters always keep their engine; the model tests run only
    // while manual engine start is on, and the helicopter test only after the plane test.
    engineOn = !(settingManualEngine && !IsThisModelAPlane(currentModel) && !IsThisModelAHeli(currentModel));
    // The game keeps the new vehicle's lights, windows and doors as they are; only our view of them resets.
    interiorLightOn = false;
    leftIndicatorOn = false;
    rightIndicatorOn = false;
    windowsDown = false;
    doorsUnbreakable = false;
    indicatorCancelTicks = -1;
}

void TrackPlayerVehicle() {
    playerPed = GetPlayerPed();
    const int32_t usedVehicle = GetVehiclePedIsUsing(playerPed);
    if (usedVehicle != 0 && usedVehicle != currentVehicle) {
        currentVehicle = usedVehicle;
        currentModel = GetEntityModel(currentVehicle);
        OnEnterVehicle();
        ShowVersionBannerOnce();
    }
    // Asked every frame, also for a vehicle the player has left or none at all;
    // the driving test treats a vehicle of 0 as not driving.
    isDriver = GetPedInVehicleSeat(currentVehicle, -1) == playerPed;
}
