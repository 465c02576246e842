// Aids that run by themselves in every driving frame, and the handling of leaving
// the driver's seat.
#pragma once

#include <cstdint>

// Fixed controls, not part of the bindings.
constexpr int32_t kExitVehicleControl = 75;
constexpr int32_t kSteerLeftControl = 63;
constexpr int32_t kSteerRightControl = 64;

// Frames of exit hold after which leaving turns the engine off.
constexpr int32_t kEngineOffHoldTicks = 20;

// Once per driving frame, after UpdateModifier: exit-button counter, manual engine
// hold, brake lights at standstill, automatic indicator cancel.
void UpdateDrivingAids();

// In the first frame in which the player no longer drives.
void OnLeaveVehicle();
