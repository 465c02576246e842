#include "menu/menu_actions.h"

#include "controls/control_bindings.h"
#include "host/natives.h"
#include "host/script_state.h"
#include "vehicle/vehicle_actions.h"

#include <cstring>

namespace {

using Action = void (*)(bool state);

struct KeyedAction {
    const char* key;
    Action action;
};

// Doors on the left open when the item is pushed left (state false), the others when
// it is pushed right (state true), so each door opens toward its own side.
template <int32_t Door> void OpenOnLeft(bool state) {
    if (state) {
        ShutDoor(Door);
    } else {
        OpenDoor(Door, true);
    }
}

template <int32_t Door> void OpenOnRight(bool state) {
    if (state) {
        OpenDoor(Door, true);
    } else {
        ShutDoor(Door);
    }
}

// Left lowers a window, right raises it.
template <int32_t Window> void MoveWindow(bool state) {
    if (state) {
        RaiseWindow(Window);
    } else {
        LowerWindow(Window);
    }
}

template <int32_t Neon> void SwitchNeon(bool state) { SetNeon(Neon, state); }

// Searched in this order; the first whole-string match runs.
constexpr KeyedAction kActions[] = {
    {"AutoTurnOffIndicator", [](bool s) { settingAutoIndicatorOff = s; }},
    {"AlternativeHandbrake",
     [](bool s) {
         settingAltHandbrake = s;
         InstallControlBindings(); // the right indicator combo follows at once
     }},
    {"isManualEngineOn", [](bool s) { settingManualEngine = s; }},
    {"BrakeLightsOnIdle", [](bool s) { settingBrakeLightsOnIdle = s; }},
    {"canLeaveEngineOn", [](bool s) { settingLeaveEngineOn = s; }},
    {"isNotifectionActive", [](bool s) { settingNotifications = s; }},
    {"leftIndicator", [](bool s) { SwitchIndicator(kIndicatorLeft, s); }},
    {"rightIndicator", [](bool s) { SwitchIndicator(kIndicatorRight, s); }},
    {"interiorLight",
     [](bool s) {
         interiorLightOn = s;
         SetInteriorLight(s);
     }},
    {"siren", [](bool s) { SetVehicleSiren(currentVehicle, s); }},
    {"neonLeft", SwitchNeon<0>},
    {"neonRight", SwitchNeon<1>},
    {"neonFront", SwitchNeon<2>},
    {"neonBack", SwitchNeon<3>},
    {"searchLight", [](bool s) { SetSearchlight(s, s); }},
    {"FrontLeftDoor", OpenOnLeft<0>},
    {"FrontRightDoor", OpenOnRight<1>},
    {"RearLeftDoor", OpenOnLeft<2>},
    {"RearRightDoor", OpenOnRight<3>},
    {"Hood", OpenOnRight<4>},
    {"Trunk", OpenOnRight<5>},
    {"Back", OpenOnRight<6>},
    {"Back2", OpenOnRight<7>},
    {"CloseAllDoors", [](bool) { ShutAllDoors(false); }},
    {"ForceCloseAllDoors", [](bool) { ShutAllDoors(true); }},
    {"UnbreakableDoors",
     [](bool s) {
         doorsUnbreakable = s;
         SetDoorsBreakable(!s);
     }},
    {"FrontLeftWindow", MoveWindow<0>},
    {"FrontRightWindow", MoveWindow<1>},
    {"BackLeftWindow", MoveWindow<2>},
    {"BackRightWindow", MoveWindow<3>},
    // Raises all four, in the order the windows combo does; windowsDown is the
    // combo's own flag and stays as it is.
    {"RollUpAllWindows", [](bool) { RaiseAllWindows(); }},
};

} // namespace

void ApplyMenuEntry(const MenuEntry& entry) {
    for (const KeyedAction& keyed : kActions) {
        if (std::strcmp(entry.key, keyed.key) == 0) {
            keyed.action(entry.state);
            return;
        }
    }
}
