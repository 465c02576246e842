#include "vehicle/notifications.h"

#include "host/natives.h"
#include "host/script_state.h"

namespace {

void RemoveTrackedNotification() {
    RemoveNotification(notificationHandle);
    notificationHandle = -1;
    notificationTicksLeft = -1;
}

} // namespace

void ShowNotification(const char* text, int32_t ticks) {
    if (!settingNotifications) {
        return; // a notification already on the feed keeps its lifetime
    }
    if (notificationHandle != -1) {
        RemoveTrackedNotification();
    }
    BeginNotification("STRING");
    AddTextComponentString(text);
    const int32_t handle = PostNotification(false, false);
    notificationTicksLeft = ticks;
    notificationHandle = handle;
}

void ShowVersionBannerOnce() {
    if (bannerShown) {
        return;
    }
    // Set before posting: with notifications off at that moment the banner is lost for good.
    bannerShown = true;
    ShowNotification("Velmarin V 1.4 By Tovrane [Gamepad Only]", kBannerTicks);
}

void CountDownNotification() {
    if (notificationHandle == -1) {
        return;
    }
    if (notificationTicksLeft > 1) {
        notificationTicksLeft -= 1;
    } else {
        RemoveTrackedNotification();
    }
}
