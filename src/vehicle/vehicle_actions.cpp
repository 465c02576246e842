/*
 * Forwards each operation to the natives with currentVehicle read at the moment of the call, so
 * that global must already hold the vehicle meant; SwitchIndicator alone also writes script state.
 */
#include "vehicle/vehicle_actions.h"

#include "host/natives.h"
#include "host/script_state.h"

void ShutAllDoors(bool instantly) { SetVehicleDoorsShut(currentVehicle, instantly); }

// Doors always swing open rather than snapping (open instantly is false).
void OpenDoor(int32_t door, bool loose) { SetVehicleDoorOpen(currentVehicle, door, loose, false); }

// The door swings shut, as instantly is fixed to false; ShutAllDoors leaves that choice to its
// caller.
void ShutDoor(int32_t door) { SetVehicleDoorShut(currentVehicle, door, false); }
void LowerWindow(int32_t window) { RollDownWindow(currentVehicle, window); }
void RaiseWindow(int32_t window) { RollUpWindow(currentVehicle, window); }

void RaiseAllWindows() {
    for (int32_t window = 0; window < 4; ++window) {
        RaiseWindow(window);
    }
}
void SetInteriorLight(bool on) { SetVehicleInteriorLight(currentVehicle, on); }
void SetEngine(bool on) { SetVehicleEngineOn(currentVehicle, on, true); }
void SetDoorsBreakable(bool breakable) { SetVehicleDoorsBreakable(currentVehicle, breakable); }

// The cargo deck must not break off when it is opened.
void PrepareCargoDoor() { SetVehicleDoorCanBreak(currentVehicle, 2, false); }

// Changes the light alone: the indicator flags and the cancel count keep their values.
void SetIndicator(int32_t side, bool on) { SetVehicleIndicatorLights(currentVehicle, side, on); }

void SwitchIndicator(int32_t side, bool on) {
    // Reset on switching off as well as on, and for either side, so switching the right one while
    // the left flashes restarts the left one's count too.
    indicatorCancelTicks = 0;
    (side == kIndicatorLeft ? leftIndicatorOn : rightIndicatorOn) = on;
    SetIndicator(side, on);
}
void SetSearchlight(bool on, bool second) { SetVehicleSearchlight(currentVehicle, on, second); }
void SetNeon(int32_t index, bool on) { SetVehicleNeonLightEnabled(currentVehicle, index, on); }
