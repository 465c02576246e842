// The plug-in's feed notifications: at most one is tracked at a time, and each is
// removed after a lifetime counted in frames in which the player drives.
#pragma once

#include <cstdint>

// Lifetime of a confirmation, and of the version banner, in driving frames.
constexpr int32_t kNotificationTicks = 40;
constexpr int32_t kBannerTicks = 120;

// Posts text to the feed, replacing the tracked notification; does nothing while
// notifications are switched off.
void ShowNotification(const char* text, int32_t ticks);

// The version banner, posted the first time the player takes a vehicle and never again.
void ShowVersionBannerOnce();

// Once per driving frame: removes the tracked notification when its lifetime has run.
void CountDownNotification();
