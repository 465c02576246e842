#include "controls/control_bindings.h"

#include "host/natives.h"

ControlBindings controlBindings = {};

void InstallControlBindings() {
    // Filled in with the gamepad controls.
}

bool ClaimControlJustPressed(int32_t control) {
    DisableControlAction(kControlGroup, control, false);
    return IsDisabledControlJustPressed(kControlGroup, control);
}

bool ClaimControlPressed(int32_t control) {
    DisableControlAction(kControlGroup, control, false);
    return IsDisabledControlPressed(kControlGroup, control);
}
