#include "sim/soak/invariants.h"

// The plug-in's state through its test hook, with the menu objects' layout, from
// the plug-in's own headers.
#include "host/test_hook.h"
#include "menu/menu_model.h"

#include <string>

namespace soak {

namespace {

// The version banner lives 120 countdown steps; every other confirmation 40.
constexpr const char* kBannerText = "Velmarin V 1.4 By Tovrane [Gamepad Only]";
constexpr int32_t kBannerSteps = 120;
constexpr int32_t kConfirmationSteps = 40;

constexpr int32_t kTabScrollMax = 8 * 255;
constexpr int32_t kItemScrollMax = 14 * 255;

Violation Broken(const char* invariant, const std::string& detail) { return {invariant, detail}; }

// Whether the game told the plug-in in this frame that the player drives: the
// player's ped, and the ped at the wheel of a vehicle other than 0 that the
// plug-in asked about. A varied game may say so otherwise than its seats
// (no vehicle for a ped still getting in). FALLBACK when the frame asked neither.
bool ToldDriving(const std::vector<const sim::CallRecord*>& calls, bool fallback) {
    const sim::CallRecord* player = nullptr;
    const sim::CallRecord* wheel = nullptr;
    for (const sim::CallRecord* call : calls) {
        const std::string name = call->name();
        if (player == nullptr && name == "GetPlayerPed") {
            player = call;
        } else if (wheel == nullptr && name == "GetPedInVehicleSeat" && call->args.size() == 2 &&
                   call->args[1].i == sim::kDriverSeat) {
            wheel = call;
        }
    }
    if (player == nullptr || wheel == nullptr || !player->result || !wheel->result) {
        return fallback;
    }
    return wheel->args[0].i != 0 && *wheel->result == *player->result;
}

std::string Str(int64_t value) { return std::to_string(value); }

Violation CheckMenu(const char* name, const BaseMenu& menu) {
    if (menu.alpha < 0 || menu.alpha > kMenuShownAlpha) {
        return Broken("alpha", std::string(name) + ".alpha is " + Str(menu.alpha) + ", outside 0 to 200");
    }
    if (menu.targetAlpha < 0 || menu.targetAlpha > kMenuShownAlpha) {
        return Broken("alpha",
                      std::string(name) + ".targetAlpha is " + Str(menu.targetAlpha) + ", outside 0 to 200");
    }
    return {};
}

} // namespace

void InvariantChecker::BeforeFrame(const sim::World& world) {
    const sim::Ped& player = world.player();
    drives = player.vehicle != 0 && player.seat == sim::kDriverSeat;
}

bool InvariantChecker::Bind(sim::Session& session, Violation* missing) {
    plugin = CallTestHook(session.Symbol(kTestHookName));
    if (plugin == nullptr) {
        *missing = Broken("globals", std::string("the plug-in exports no ") + kTestHookName);
    }
    return plugin != nullptr;
}

Violation InvariantChecker::CheckGlobals() const {
    const MainMenu& tabs = *plugin->tabBar;
    const MainMenu2& items = *plugin->itemList;
    if (tabs.tabCount < 1 || tabs.tabCount > kMaxTabs) {
        return Broken("tabCount", Str(tabs.tabCount) + " tabs");
    }
    if (tabs.selectedTab < 0 || tabs.selectedTab >= tabs.tabCount) {
        return Broken("selectedTab",
                      Str(tabs.selectedTab) + " is outside the " + Str(tabs.tabCount) + " tabs");
    }
    if (items.itemCount < 0 || items.itemCount > kMaxItems) {
        return Broken("itemCount", Str(items.itemCount) + " items");
    }
    if (items.itemCount > 0 && (items.selectedItem < 0 || items.selectedItem >= items.itemCount)) {
        return Broken("selectedItem",
                      Str(items.selectedItem) + " is outside the " + Str(items.itemCount) + " items");
    }
    if (Violation v = CheckMenu("tabBar", tabs); !v.empty()) {
        return v;
    }
    if (Violation v = CheckMenu("itemList", items); !v.empty()) {
        return v;
    }
    if (tabs.tabScroll < 0 || tabs.tabScroll > kTabScrollMax) {
        return Broken("tabScroll", Str(tabs.tabScroll) + " is outside 0 to 8 x 255");
    }
    if (items.itemScroll < 0 || items.itemScroll > kItemScrollMax) {
        return Broken("itemScroll", Str(items.itemScroll) + " is outside 0 to 14 x 255");
    }
    if (*plugin->indicatorCancelTicks < -1) {
        return Broken("indicatorCancelTicks", Str(*plugin->indicatorCancelTicks) + " is below -1");
    }
    const int32_t handle = *plugin->notificationHandle;
    const int32_t ticks = *plugin->notificationTicksLeft;
    // A notification the game posted as -1 leaves its countdown set: there is nothing to remove.
    const bool postedAsNone = handle == -1 && lastPosted == -1;
    if ((handle == -1) != (ticks == -1) && !postedAsNone) {
        return Broken("notification-fields", "notificationHandle " + Str(handle) +
                                                 " with notificationTicksLeft " + Str(ticks) +
                                                 ": both -1 or both set");
    }
    for (int32_t i = 0; i < plugin->flagCount; ++i) {
        const TestHookFlag& flag = plugin->flags[i];
        const uint8_t held = *reinterpret_cast<const uint8_t*>(flag.value); // its byte, not its truth
        if (held > 1) {
            return Broken("flag", std::string(flag.name) + " holds " + Str(held));
        }
    }
    return {};
}

// At most one notification of the plug-in on the feed; each removed by the countdown
// step its lifetime names, or by the next one posted in the same frame, unless the
// feed has let it go by itself at the end of its own lifetime.
Violation InvariantChecker::CheckFeed(const sim::World& world, int frame) {
    if (drives) {
        for (auto& [handle, posted] : live) {
            posted.drivingFrames += 1;
        }
    }
    const std::vector<sim::FrameEvent>& events = world.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const sim::FrameEvent& event = events[i];
        if (event.kind == sim::FrameEvent::Kind::NotificationPosted) {
            counts.notificationsPosted += 1;
            if (event.handle == -1) {
                continue; // the game gave it no handle: the feed, not the plug-in, takes it off
            }
            Posted posted;
            posted.text = event.text;
            posted.frame = frame;
            const bool banner = event.text == kBannerText;
            // The banner is posted before the countdown of its frame, which then counts.
            posted.removedAfter = banner ? (drives ? kBannerSteps - 1 : kBannerSteps) : kConfirmationSteps;
            live[event.handle] = posted;
            continue;
        }
        if (event.kind == sim::FrameEvent::Kind::NotificationExpired) {
            if (event.handle == -1) {
                continue; // never tracked: see above
            }
            auto it = live.find(event.handle);
            if (it == live.end() || frame - it->second.frame != world.feedLifetimeFrames()) {
                return Broken("feed-lifetime", "notification " + Str(event.handle) +
                                                   " left the feed by itself in frame " + Str(frame));
            }
            live.erase(it);
            continue;
        }
        if (event.kind != sim::FrameEvent::Kind::NotificationRemoved) {
            continue;
        }
        auto it = live.find(event.handle);
        if (it == live.end()) {
            return Broken("notification-lifetime",
                          "removed notification " + Str(event.handle) + " that the soak never saw posted");
        }
        bool replaced = false;
        for (std::size_t j = i + 1; j < events.size(); ++j) {
            replaced = replaced || events[j].kind == sim::FrameEvent::Kind::NotificationPosted;
        }
        const Posted& posted = it->second;
        if (!replaced && posted.drivingFrames != posted.removedAfter) {
            return Broken("notification-lifetime",
                          "\"" + posted.text + "\" (posted in frame " + Str(posted.frame) +
                              ") removed after " + Str(posted.drivingFrames) + " driving frames instead of " +
                              Str(posted.removedAfter));
        }
        live.erase(it);
    }
    for (const auto& [handle, posted] : live) {
        if (posted.drivingFrames >= posted.removedAfter) {
            return Broken("notification-lifetime", "\"" + posted.text + "\" (posted in frame " +
                                                       Str(posted.frame) + ") still on the feed after " +
                                                       Str(posted.drivingFrames) + " driving frames");
        }
    }
    int64_t held = 0; // notifications with a handle the plug-in can remove them by
    for (const sim::Notification& notification : world.feed()) {
        held += notification.handle != -1 ? 1 : 0;
    }
    if (held > 1) {
        return Broken("feed", Str(held) + " notifications on the feed");
    }
    const int32_t tracked = *plugin->notificationHandle;
    if (!live.empty() && live.begin()->first != tracked) {
        return Broken("notification-tracked", "notification " + Str(live.begin()->first) +
                                                  " is on the feed while the plug-in tracks " + Str(tracked));
    }
    return {};
}

Violation InvariantChecker::AfterFrame(sim::Session& session) {
    if (session.stopped()) {
        return Broken("hard-error", session.error());
    }
    Violation violation;
    if (plugin == nullptr && !Bind(session, &violation)) {
        return violation;
    }
    for (const sim::FrameEvent& event : session.world().events()) {
        if (event.kind == sim::FrameEvent::Kind::NotificationPosted) {
            lastPosted = event.handle;
        }
    }
    if (violation = CheckGlobals(); !violation.empty()) {
        return violation;
    }
    drives = ToldDriving(session.trace().CallsIn(session.frame()), drives);
    counts.drivingFrames += drives ? 1 : 0;
    counts.menuOpenFrames += *plugin->menuOpen ? 1 : 0;
    const sim::World& world = session.world();
    if (violation = CheckFeed(world, session.frame()); !violation.empty()) {
        return violation;
    }
    if (!drives) {
        if (!world.withheldInLastFrame().empty()) {
            return Broken("withheld", "control " + Str(*world.withheldInLastFrame().begin()) +
                                          " withheld in a frame in which the player does not drive");
        }
        if (world.timeScale != 1.0f) {
            return Broken("timescale", "time scale " + std::to_string(world.timeScale) +
                                           " in a frame in which the player does not drive");
        }
    }
    return {};
}

} // namespace soak
