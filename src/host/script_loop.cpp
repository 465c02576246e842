#include "host/script_loop.h"

#include "controls/control_bindings.h"
#include "controls/driving_aids.h"
#include "controls/modifier.h"
#include "controls/quick_actions.h"
#include "host/host_interface.h"
#include "host/script_state.h"
#include "host/vehicle_tracking.h"
#include "menu/menu_model.h"
#include "menu/navigation.h"
#include "settings/settings.h"
#include "vehicle/notifications.h"

// Each return below is one of the four places where a frame ends; the loop then
// hands the fiber back to the host until the next game frame.
void RunFrame() {
    TrackPlayerVehicle();

    // The menus fade and draw in every frame, so a closing menu fades out on foot too.
    FadeAndDrawMenu(tabBar);
    FadeAndDrawMenu(itemList);

    if (!isDriver || currentVehicle == 0) {
        if (wasDriving) {
            OnLeaveVehicle();
        }
        return; // not driving: no control is read and no counter moves
    }
    wasDriving = true;

    UpdateModifier();
    UpdateDrivingAids();
    CountDownNotification();

    if (IsModifierHeld()) {
        if (!menuOpen) {
            RunQuickActionCombos();
            return;
        }
        NavigateMenu();
        return;
    }
    if (menuOpen || tabBar.alpha > 0 || itemList.alpha > 0) {
        NavigateMenu(); // also while a closed menu is still fading out
        return;
    }
}

void RunScriptLoop() {
    LoadSettings();
    InstallControlBindings(); // after the settings: the right indicator depends on one
    for (;;) {
        RunFrame();
        scriptWait(0);
    }
}

extern "C" void ScriptMain() { RunScriptLoop(); }
