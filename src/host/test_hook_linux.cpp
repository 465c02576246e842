/*
 * Gathers the addresses of the frame function, menus, bindings and script state in one constant
 * table and hands it out through a C function. Readers see live values, since the table holds
 * pointers and not copies.
 */
#include "host/test_hook.h"

#include "host/script_loop.h"
#include "host/script_state.h"

namespace {

// Name and address come from the same token, so they cannot drift apart.
#define VELMARIN_FLAG(name)                                                                                  \
    { #name, &name }
constexpr TestHookFlag kFlags[] = {
    VELMARIN_FLAG(isDriver),
    VELMARIN_FLAG(wasDriving),
    VELMARIN_FLAG(bannerShown),
    VELMARIN_FLAG(engineOn),
    VELMARIN_FLAG(interiorLightOn),
    VELMARIN_FLAG(leftIndicatorOn),
    VELMARIN_FLAG(rightIndicatorOn),
    VELMARIN_FLAG(slowMotionOn),
    VELMARIN_FLAG(windowsDown),
    VELMARIN_FLAG(doorsUnbreakable),
    VELMARIN_FLAG(menuOpen),
    VELMARIN_FLAG(modifierArmed),
    VELMARIN_FLAG(settingAltHandbrake),
    VELMARIN_FLAG(settingAutoIndicatorOff),
    VELMARIN_FLAG(settingBrakeLightsOnIdle),
    VELMARIN_FLAG(settingManualEngine),
    VELMARIN_FLAG(settingLeaveEngineOn),
    VELMARIN_FLAG(settingNotifications),
};
#undef VELMARIN_FLAG

// The initialisers follow the member order of TestHook; keep both in step.
constexpr TestHook kHook = {
    &RunFrame,
    &tabBar,
    &itemList,
    &controlBindings,
    &indicatorCancelTicks,
    &notificationHandle,
    &notificationTicksLeft,
    &menuOpen,
    kFlags,
    static_cast<int32_t>(sizeof kFlags / sizeof kFlags[0]),
};

} // namespace

const TestHook* VelmarinTestHook() { return &kHook; }
