#include "sim/soak/invariants.h"

#include "sim/scenario/plugin_globals.h"

// The plug-in's state through its test hook, with the menu objects' layout, from
// the plug-in's own headers.
#include "host/test_hook.h"
#include "menu/menu_model.h"

#include <string>
#include <string_view>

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

// The first call of NAME in the frame, and the driving test after it (whose wheel
// the plug-in asked about).
const sim::CallRecord* FirstCall(const std::vector<const sim::CallRecord*>& calls, const char* name,
                                 std::size_t* at) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        if (std::string_view(calls[i]->name()) == name) {
            *at = i;
            return calls[i];
        }
    }
    return nullptr;
}

const sim::CallRecord* WheelAsked(const std::vector<const sim::CallRecord*>& calls, std::size_t from) {
    for (std::size_t i = from; i < calls.size(); ++i) {
        const sim::CallRecord* call = calls[i];
        if (std::string_view(call->name()) == "GetPedInVehicleSeat" && call->args.size() == 2 &&
            call->args[1].i == sim::kDriverSeat) {
            return call;
        }
    }
    return nullptr;
}

bool PlayerMoved(const sim::World& world) {
    for (const sim::FrameEvent& event : world.events()) {
        if (event.kind == sim::FrameEvent::Kind::PlayerPulledOut ||
            event.kind == sim::FrameEvent::Kind::VehicleReplaced) {
            return true;
        }
    }
    return false;
}

} // namespace

void InvariantChecker::BeforeFrame(const sim::World& world) {
    const sim::Ped& player = world.player();
    drives = player.vehicle != 0 && player.seat == sim::kDriverSeat;
    boarding = {player.boarding, player.boardingVehicle, player.boardingSeat == sim::kDriverSeat};
}

bool InvariantChecker::Bind(sim::Session& session, Violation* missing) {
    plugin = CallTestHook(sim::Symbol(session, kTestHookName));
    if (plugin == nullptr) {
        *missing = Broken("globals", std::string("the plug-in exports no ") + kTestHookName);
        return false;
    }
    for (int32_t i = 0; i < plugin->flagCount; ++i) {
        const std::string name = plugin->flags[i].name;
        isDriver = name == "isDriver" ? plugin->flags[i].value : isDriver;
        wasDriving = name == "wasDriving" ? plugin->flags[i].value : wasDriving;
    }
    if (isDriver == nullptr || wasDriving == nullptr) {
        *missing = Broken("globals", "the plug-in's hook names no isDriver or no wasDriving flag");
        plugin = nullptr;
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
    const Violation events = FollowFeedEvents(world, frame);
    return !events.empty() ? events : CheckNotificationsLeft(world);
}

// The frame's posts and removals: each removal at the end of its countdown, of a
// notification the soak saw posted.
Violation InvariantChecker::FollowFeedEvents(const sim::World& world, int frame) {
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
    return {};
}

// What stays on the feed: nothing past its countdown, at most one notification
// the plug-in can remove, and that one the plug-in's own.
Violation InvariantChecker::CheckNotificationsLeft(const sim::World& world) const {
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

// The vehicle the game answered in use is the one whose wheel the plug-in asks
// about in the same frame (so getting in, it follows the vehicle from the first
// frame, before the seat is the player's); a frame spent getting in is no driving
// frame, neither as the game answered nor for the plug-in; and getting out of the
// driver's seat of the vehicle it follows, the plug-in is at the wheel to the last
// frame (unless the game pulled the player out or replaced the vehicle meanwhile).
Violation InvariantChecker::CheckBoarding(const sim::World& world,
                                          const std::vector<const sim::CallRecord*>& calls) {
    std::size_t at = 0;
    const sim::CallRecord* used = FirstCall(calls, "GetVehiclePedIsUsing", &at);
    const sim::CallRecord* wheel = used != nullptr ? WheelAsked(calls, at + 1) : nullptr;
    if (used != nullptr && used->result && *used->result != 0 &&
        (wheel == nullptr || wheel->args[0].i != *used->result)) {
        return Broken("tracking", "the game answered vehicle " + Str(*used->result) +
                                      " in use, and the plug-in asked about the wheel of " +
                                      (wheel != nullptr ? Str(wheel->args[0].i) : std::string("none")));
    }
    if (boarding.kind == sim::Boarding::GettingIn) {
        counts.gettingInFrames += 1;
        if (drives || *isDriver || *wasDriving) {
            return Broken("seated-too-soon",
                          std::string(drives ? "the game answered" : "the plug-in counted") +
                              " the player at the wheel in a frame spent getting into " +
                              Str(boarding.vehicle));
        }
    }
    if (boarding.kind == sim::Boarding::GettingOut) {
        counts.gettingOutFrames += 1;
        const bool followed = wheel != nullptr && wheel->args[0].i == boarding.vehicle;
        if (boarding.atWheel && followed && !PlayerMoved(world) && !*isDriver) {
            return Broken("at-the-wheel",
                          "the plug-in stopped driving while the player, still at the wheel of " +
                              Str(boarding.vehicle) + ", was getting out");
        }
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
    const std::vector<const sim::CallRecord*> calls = session.trace().CallsIn(session.frame());
    drives = ToldDriving(calls, drives);
    counts.drivingFrames += drives ? 1 : 0;
    counts.menuOpenFrames += *plugin->menuOpen ? 1 : 0;
    const sim::World& world = session.world();
    if (violation = CheckFeed(world, session.frame()); !violation.empty()) {
        return violation;
    }
    if (violation = CheckBoarding(world, calls); !violation.empty()) {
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
