#include "controls/modifier.h"

#include "controls/control_bindings.h"
#include "host/natives.h"
#include "host/script_state.h"

#include <cstdint>

namespace {

// While the modifier is armed it is disabled, so only its first frame down counts
// as a press; while it is released, every frame it is down counts.
bool ModifierPressed() {
    const int32_t control = controlBindings.modifierControl;
    return IsDisabledControlJustPressed(kControlGroup, control) || IsControlPressed(kControlGroup, control);
}

// Counts a press inside the open tap window. The second press of a double tap
// releases the modifier; later presses only keep it released. The count stops at
// INT32_MAX so a button held for ages cannot overflow it.
void CountPress() {
    if (modifierTapWindow > 0 && modifierTapCount < INT32_MAX) {
        modifierTapCount += 1;
    }
    if (modifierTapCount == 1) {
        modifierArmed = false;
    }
    modifierTapWindow = kModifierTapWindow;
}

// The re-arm countdown; when it runs out the modifier is withheld again.
void StepRearm() {
    modifierRearmTicks -= 1;
    if (modifierRearmTicks > 0) {
        return;
    }
    modifierRearmTicks = 0;
    modifierArmed = true;
}

// The tap window shrinks by a frame and holds the countdown at 0; when it closes,
// the count is forgotten and the countdown starts, taking its first tick at once.
void StepTapWindow() {
    modifierTapWindow -= 1;
    modifierRearmTicks = 0;
    if (modifierTapWindow > 0) {
        return;
    }
    modifierTapCount = 0;
    modifierTapWindow = 0;
    modifierRearmTicks = kModifierRearmTicks;
    StepRearm();
}

} // namespace

void UpdateModifier() {
    if (modifierArmed) {
        DisableControlAction(kControlGroup, controlBindings.modifierControl, false);
    }
    if (ModifierPressed()) {
        CountPress();
        StepTapWindow();
    } else if (modifierTapWindow > 0) {
        StepTapWindow();
    } else if (modifierRearmTicks > 0) {
        StepRearm();
    }
}

bool IsModifierHeld() {
    const int32_t control = controlBindings.modifierControl;
    return IsControlPressed(kControlGroup, control) || IsDisabledControlPressed(kControlGroup, control);
}
