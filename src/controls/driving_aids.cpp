#include "controls/driving_aids.h"

#include "host/script_state.h"

void UpdateDrivingAids() {}

void OnLeaveVehicle() { wasDriving = false; }
