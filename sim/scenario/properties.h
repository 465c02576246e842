// The vehicle properties a scenario names after a vehicle, shared by "set" and
// "expect": "door 2 open", "window 1 down", "left indicator on", "neon 3 off",
// "siren on", "moving".
#pragma once

#include "sim/scenario/line.h"
#include "sim/world/world.h"

#include <string>

namespace sim::commands {

// One property as read: the field of the vehicle's state it names, the value
// written, and the text for messages.
struct Property {
    bool* field = nullptr;
    bool value = false;
    std::string text; // as written, for messages
};

// Reads a property after the vehicle's name.
bool ReadProperty(Line& line, VehicleState& state, Property* out);

// A value of the property in its own words: open/shut, down/up, stopped/moving, on/off.
std::string PropertyValueText(const Property& property, bool value);

} // namespace sim::commands
