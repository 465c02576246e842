/*
 * Holds a fixed table of items for each tab and copies the one matching a tab's label into the
 * menu's item slots. While copying, each entry's state is read from the script's flags and
 * settings or asked of the current vehicle, so the list shows the situation at the moment it is
 * built. Later changes made elsewhere appear only after another build.
 */
#include "menu/tab_contents.h"

#include "host/natives.h"
#include "host/script_state.h"

#include <cstring>

namespace {

// Where an entry's initial state comes from when the list is built.
enum class StateSource : uint8_t {
    // The slots are shared by all tabs, so this can be a leftover from the previous tab: slot 8
    // holds Search Light under LIGHTS and Close All Doors under DOORS. The door buttons ignore the
    // state they are given.
    Kept, // left as the slot held it
    Off,
    LeftIndicator,
    RightIndicator,
    InteriorLight,
    NeonLeft,
    NeonRight,
    NeonFront,
    NeonBack,
    Siren,
    Searchlight,
    DoorsUnbreakable,
    AutoIndicatorOff,
    AltHandbrake,
    ManualEngine,
    BrakeLightsOnIdle,
    LeaveEngineOn,
    Notifications,
};

// The key has to equal a key in the action table of menu_actions.cpp, case included, or applying
// the item does nothing. The label is only displayed and can change freely.
struct CatalogueEntry {
    const char* key;
    const char* label;
    int32_t kind;
    StateSource state;
};

// Points at one of the static tables below and owns nothing; several tabs may share a table.
struct Catalogue {
    const char* tabLabel;
    const CatalogueEntry* entries;
    int32_t count;
};

constexpr CatalogueEntry kLights[] = {
    {"leftIndicator", "Left Indicator", kKindToggle, StateSource::LeftIndicator},
    {"rightIndicator", "Right Indicator", kKindToggle, StateSource::RightIndicator},
    {"interiorLight", "Interiror Light", kKindToggle, StateSource::InteriorLight},
    {"neonLeft", "Neon Left", kKindToggle, StateSource::NeonLeft},
    {"neonRight", "Neon Right", kKindToggle, StateSource::NeonRight},
    {"neonFront", "Neon Front", kKindToggle, StateSource::NeonFront},
    {"neonBack", "Neon Back", kKindToggle, StateSource::NeonBack},
    {"siren", "Siren", kKindToggle, StateSource::Siren},
    {"searchLight", "Search Light", kKindToggle, StateSource::Searchlight},
};

// Doors and windows start shut and up in the list; the vehicle is not asked.
constexpr CatalogueEntry kDoors[] = {
    {"FrontLeftDoor", "Front Left Door", kKindTwoWay, StateSource::Off},
    {"FrontRightDoor", "Front Right Door", kKindTwoWay, StateSource::Off},
    {"RearLeftDoor", "Rear Left Door", kKindTwoWay, StateSource::Off},
    {"RearRightDoor", "Rear Right Door", kKindTwoWay, StateSource::Off},
    {"Hood", "Hood", kKindTwoWay, StateSource::Off},
    {"Trunk", "Trunk", kKindTwoWay, StateSource::Off},
    {"Back", "Back", kKindTwoWay, StateSource::Off},
    {"Back2", "Back 2", kKindTwoWay, StateSource::Off},
    {"CloseAllDoors", "Close All Doors", kKindButton, StateSource::Kept},
    {"ForceCloseAllDoors", "Force Close", kKindButton, StateSource::Kept},
    {"UnbreakableDoors", "Unbreakable Doors", kKindToggle, StateSource::DoorsUnbreakable},
};

// A two-way item's starting state does not reach its action, because left or right overwrites it
// before the item is applied.
constexpr CatalogueEntry kWindows[] = {
    {"FrontLeftWindow", "Front Left Window", kKindTwoWay, StateSource::Off},
    {"FrontRightWindow", "Front Right Window", kKindTwoWay, StateSource::Off},
    {"BackLeftWindow", "Back Left Window", kKindTwoWay, StateSource::Off},
    {"BackRightWindow", "Back Right Window", kKindTwoWay, StateSource::Off},
    {"RollUpAllWindows", "Rollup All Windows", kKindButton, StateSource::Off},
};

// One table serves the five tabs from ENGINE to CHEATS.
constexpr CatalogueEntry kUnfinished[] = {
    {"", "In Development", kKindPlaceholder, StateSource::Kept},
};

// Each setting's other names, side by side: settings/settings.h.
constexpr CatalogueEntry kSettings[] = {
    {"AutoTurnOffIndicator", "Auto Turn Off Indicator", kKindToggle, StateSource::AutoIndicatorOff},
    {"AlternativeHandbrake", "Using A As Handbrake", kKindToggle, StateSource::AltHandbrake},
    {"isManualEngineOn", "Manual Engine Start", kKindToggle, StateSource::ManualEngine},
    {"BrakeLightsOnIdle", "Brake Lights On Idle", kKindToggle, StateSource::BrakeLightsOnIdle},
    {"canLeaveEngineOn", "Leave Engine On", kKindToggle, StateSource::LeaveEngineOn},
    {"isNotifectionActive", "Show Notifections", kKindToggle, StateSource::Notifications},
};

// N is deduced from the array, so the count follows the table when an entry is added or removed.
template <int32_t N> constexpr Catalogue Tab(const char* label, const CatalogueEntry (&entries)[N]) {
    return {label, entries, N};
}

// Looked up by label, so the order here is free, but each label must equal the tab bar's text in
// menu_model.cpp exactly; a tab without a match gets an empty list.
constexpr Catalogue kCatalogues[] = {
    Tab("LIGHTS", kLights),     Tab("DOORS", kDoors),        Tab("WINDOWS", kWindows),
    Tab("ENGINE", kUnfinished), Tab("CUSTOMS", kUnfinished), Tab("MY CARS", kUnfinished),
    Tab("MANAGE", kUnfinished), Tab("CHEATS", kUnfinished),  Tab("SETTINGS", kSettings),
};

// A query's low byte may hold any value; a bool must hold 0 or 1.
bool QueryByte(uint8_t lowByte) { return lowByte != 0; }

// Reads the state at the moment the entry is written, so the vehicle queries run
// in catalogue order, each with the current vehicle as it is then.
bool ReadState(StateSource source, bool kept) {
    switch (source) {
    case StateSource::Kept:
        return kept;
    case StateSource::Off:
        return false;
    case StateSource::LeftIndicator:
        // The indicators and the interior light come from the script's own flags, which
        // OnEnterVehicle clears, so they show as off after a change of vehicle.
        return leftIndicatorOn;
    case StateSource::RightIndicator:
        return rightIndicatorOn;
    case StateSource::InteriorLight:
        return interiorLightOn;
    case StateSource::NeonLeft:
        // The neon numbers 0 to 3 stand for left, right, front and back, as in the SwitchNeon
        // actions; the two places must agree.
        return QueryByte(IsVehicleNeonLightEnabled(currentVehicle, 0));
    case StateSource::NeonRight:
        return QueryByte(IsVehicleNeonLightEnabled(currentVehicle, 1));
    case StateSource::NeonFront:
        return QueryByte(IsVehicleNeonLightEnabled(currentVehicle, 2));
    case StateSource::NeonBack:
        return QueryByte(IsVehicleNeonLightEnabled(currentVehicle, 3));
    case StateSource::Siren:
        return QueryByte(IsVehicleSirenOn(currentVehicle));
    case StateSource::Searchlight:
        return QueryByte(IsVehicleSearchlightOn(currentVehicle));
    case StateSource::DoorsUnbreakable:
        return doorsUnbreakable;
    case StateSource::AutoIndicatorOff:
        return settingAutoIndicatorOff;
    case StateSource::AltHandbrake:
        return settingAltHandbrake;
    case StateSource::ManualEngine:
        return settingManualEngine;
    case StateSource::BrakeLightsOnIdle:
        return settingBrakeLightsOnIdle;
    case StateSource::LeaveEngineOn:
        return settingLeaveEngineOn;
    case StateSource::Notifications:
        return settingNotifications;
    }
    // Every enumerator returns above; this line covers a value outside the enumeration.
    return kept;
}

} // namespace

// Writes without a bounds check, so items must have room for the longest table, the 11 entries of
// DOORS; the menu's array has 15 slots. Slots past the new count keep their old contents, and an
// unknown label changes only the count, to 0.
void BuildTabItems(const char* tabLabel, MenuEntry* items, int32_t* itemCount) {
    for (const Catalogue& catalogue : kCatalogues) {
        if (std::strcmp(tabLabel, catalogue.tabLabel) != 0) {
            continue;
        }
        for (int32_t i = 0; i < catalogue.count; ++i) {
            const CatalogueEntry& source = catalogue.entries[i];
            MenuEntry& entry = items[i];
            entry.key = source.key;
            entry.label = source.label;
            entry.index = i;
            entry.kind = source.kind;
            // The slot's old state is passed in before being overwritten, which is what lets Kept
            // return it.
            entry.state = ReadState(source.state, entry.state);
        }
        *itemCount = catalogue.count;
        return;
    }
    *itemCount = 0;
}
