// The vehicle properties: one reader per kind of property, found by its first word.
#include "sim/scenario/properties.h"

#include <cstdint>

namespace sim::commands {

namespace {

std::string OnOffText(bool on) { return on ? "on" : "off"; }

// An index after the property's name: 0 to count - 1.
bool ReadIndex(Line& line, const std::string& name, int count, int32_t* index) {
    if (!line.Int(index, "index")) {
        return false;
    }
    // The readers use the index directly on the state's arrays, so it has to be in range before
    // they get it.
    if (*index < 0 || *index >= count) {
        return line.Error(name + " index must be 0 to " + std::to_string(count - 1));
    }
    return true;
}

// One of two words: yes gives true, no false.
bool ReadChoice(Line& line, const std::string& name, const char* yes, const char* no, bool* value) {
    std::string word;
    if (!line.Word(&word, name.c_str())) {
        return false;
    }
    // The name serves only the message for a missing word; the value is true for the first of the
    // two words.
    if (word == yes || word == no) {
        *value = word == yes;
        return true;
    }
    return line.Error(std::string("expected ") + yes + " or " + no + ", not " + word);
}

// door N open|shut, door N loose on|off, door N can-break on|off
bool ReadDoor(Line& line, const std::string& name, VehicleState& state, Property* out) {
    int32_t index = 0;
    if (!ReadIndex(line, name, kDoors, &index)) {
        return false;
    }
    Door& door = state.doors[index];
    std::string what;
    if (!line.Word(&what, "open, shut, loose or can-break")) {
        return false;
    }
    if (what == "open" || what == "shut") {
        // Only the address of the field is taken, so reading a property changes nothing in the
        // state. The pointer is good only as long as that state is.
        out->field = &door.open;
        out->value = what == "open";
    } else if (what == "loose") {
        out->field = &door.loose;
        if (!line.Flag(&out->value, "loose")) {
            return false;
        }
    } else if (what == "can-break") {
        out->field = &door.canBreak;
        if (!line.Flag(&out->value, "can-break")) {
            return false;
        }
    } else {
        return line.Error("expected open, shut, loose or can-break, not " + what);
    }
    // PropertyValueText looks at how this text ends to choose its words: "door 2 open" is answered
    // with open or shut, "door 2 loose" with on or off.
    out->text = "door " + std::to_string(index) + " " + what;
    return true;
}

// window N down|up
bool ReadWindow(Line& line, const std::string& name, VehicleState& state, Property* out) {
    int32_t index = 0;
    if (!ReadIndex(line, name, kWindows, &index)) {
        return false;
    }
    // Field and text are filled in before the value is read, so after a false return *out may be
    // half set and must not be used.
    out->field = &state.windowDown[index];
    out->text = "window " + std::to_string(index);
    return ReadChoice(line, name, "down", "up", &out->value);
}

// indicator left|right on|off
bool ReadIndicator(Line& line, const std::string&, VehicleState& state, Property* out) {
    std::string side;
    if (!line.Word(&side, "left or right")) {
        return false;
    }
    if (side != "left" && side != "right") {
        return line.Error("expected left or right, not " + side);
    }
    // The text turns the words round: "indicator left on" is reported as "left indicator".
    out->field = side == "left" ? &state.leftIndicator : &state.rightIndicator;
    out->text = side + " indicator";
    return line.Flag(&out->value, "indicator");
}

// neon N on|off
bool ReadNeon(Line& line, const std::string& name, VehicleState& state, Property* out) {
    int32_t index = 0;
    if (!ReadIndex(line, name, kNeons, &index)) {
        return false;
    }
    out->field = &state.neon[index];
    out->text = "neon " + std::to_string(index);
    return line.Flag(&out->value, "neon");
}

// moving, stopped: the word is the value.
bool ReadMotion(Line&, const std::string& name, VehicleState& state, Property* out) {
    // Both words name the one field, stopped, so "moving" is that field with the value false. No
    // further word is read, and the text stays as ReadProperty set it.
    out->field = &state.stopped;
    out->value = name == "stopped";
    return true;
}

using PropertyReader = bool (*)(Line& line, const std::string& name, VehicleState& state, Property* out);

// One signature for all readers lets them share a table, which is why some take a parameter they
// leave unnamed.
struct PropertyKind {
    const char* name;
    PropertyReader read;
};

constexpr PropertyKind kKinds[] = {
    {"door", &ReadDoor}, {"window", &ReadWindow}, {"indicator", &ReadIndicator},
    {"neon", &ReadNeon}, {"moving", &ReadMotion}, {"stopped", &ReadMotion},
};

// Switches that are simply on or off: NAME on|off.
struct Switch {
    const char* name;
    // A pointer to member names the field without a vehicle, so one constant table serves
    // whichever state ReadProperty is given.
    bool VehicleState::*field;
};

// A property that needs no more than on or off is added here, without a reader. Its name must
// differ from those in kKinds, which are searched first.
constexpr Switch kSwitches[] = {
    {"interior-light", &VehicleState::interiorLight},   {"siren", &VehicleState::siren},
    {"searchlight", &VehicleState::searchLight},        {"engine", &VehicleState::engineRunning},
    {"brake-lights", &VehicleState::brakeLightsForced}, {"doors-breakable", &VehicleState::doorsBreakable},
};

} // namespace

bool ReadProperty(Line& line, VehicleState& state, Property* out) {
    std::string name;
    if (!line.Word(&name, "vehicle property")) {
        return false;
    }
    // Set before the search because switches and motion words keep it; the other readers replace
    // it with a fuller text.
    out->text = name;
    for (const PropertyKind& kind : kKinds) {
        if (name == kind.name) {
            return kind.read(line, name, state, out);
        }
    }
    for (const Switch& item : kSwitches) {
        if (name == item.name) {
            out->field = &(state.*item.field);
            return line.Flag(&out->value, item.name);
        }
    }
    return line.Error("unknown vehicle property " + name);
}

// The value is passed separately from property.value, so one property can word either state: for
// "door 2 shut", true still gives "open".
std::string PropertyValueText(const Property& property, bool value) {
    const std::string& t = property.text;
    // rfind from position 0 can match only at the start, which makes it a prefix test.
    if (t.rfind("door ", 0) == 0 && (t.ends_with(" open") || t.ends_with(" shut"))) {
        return value ? "open" : "shut";
    }
    if (t.rfind("window", 0) == 0) {
        return value ? "down" : "up";
    }
    // True means stopped whichever word was written, as ReadMotion points both at the same field.
    if (t == "moving" || t == "stopped") {
        return value ? "stopped" : "moving";
    }
    return OnOffText(value);
}

} // namespace sim::commands
