// Follows the vehicle the player uses, once per frame.
#pragma once

// First stage of every frame: reads the player's ped and the vehicle it uses, takes
// a different vehicle over with OnEnterVehicle, and sets isDriver.
void TrackPlayerVehicle();

// Resets the plug-in's view of a vehicle the player has just taken.
void OnEnterVehicle();
