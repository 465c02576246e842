// Aids that run by themselves in every driving frame, and the handling of leaving
// the driver's seat.
#pragma once

// Once per driving frame, after UpdateModifier.
void UpdateDrivingAids();

// In the first frame in which the player no longer drives.
void OnLeaveVehicle();
