// What must hold after every frame, whatever the player and the game did: the
// menu's selection and scroll inside their bounds, opacities inside 0..200, the
// counters inside their ranges, the notification on the feed alone, tracked and
// removed on time, nothing claimed and no slow motion while the player does not
// drive, the vehicle in use followed from the first frame it is answered, not
// driving before a seat got into is taken, and at the wheel until climbed out.
// Read from the plug-in's globals (through its test hook), its calls and the world.
#pragma once

#include "sim/scenario/session.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct TestHook; // the plug-in's (host/test_hook.h)

namespace soak {

struct Violation {
    std::string invariant; // a short name: "selectedItem", "notification-lifetime", ...
    std::string detail;
    bool empty() const { return invariant.empty(); }
    std::string Describe() const { return invariant + ": " + detail; }
};

// How much of the plug-in the play reached, counted by the checker.
struct Coverage {
    int64_t drivingFrames = 0;
    int64_t menuOpenFrames = 0;
    int64_t notificationsPosted = 0;
    int64_t gettingInFrames = 0; // frames that began with the player getting in
    int64_t gettingOutFrames = 0;
};

class InvariantChecker {
  public:
    // Before each frame runs: whether the player drives in it, as the world has it
    // (what the frame's own answers say, once it has run, comes first), and where
    // the player is getting in or out.
    void BeforeFrame(const sim::World& world);
    // After the frame: the first invariant that does not hold, or none.
    Violation AfterFrame(sim::Session& session);
    const Coverage& coverage() const { return counts; }

  private:
    struct Posted {
        std::string text;
        int frame = 0;
        int32_t drivingFrames = 0; // countdown steps that ran since it was posted
        int32_t removedAfter = 0;  // the countdown step that must remove it
    };

    bool Bind(sim::Session& session, Violation* missing);
    Violation CheckGlobals() const;
    Violation CheckFeed(const sim::World& world, int frame);
    Violation FollowFeedEvents(const sim::World& world, int frame);
    Violation CheckNotificationsLeft(const sim::World& world) const;
    Violation CheckBoarding(const sim::World& world, const std::vector<const sim::CallRecord*>& calls);

    // Where the player was getting in or out as the frame began.
    struct BoardingBefore {
        sim::Boarding kind = sim::Boarding::None;
        int32_t vehicle = 0;
        bool atWheel = false;
    };

    const TestHook* plugin = nullptr; // the loaded plug-in's hook, once bound
    const bool* isDriver = nullptr;   // two of its flags, found by name
    const bool* wasDriving = nullptr;
    BoardingBefore boarding;
    Coverage counts;
    bool drives = false;
    int32_t lastPosted = 0;         // the handle the game gave the latest notification
    std::map<int32_t, Posted> live; // the plug-in's notifications on the feed, by handle (-1: none kept)
};

} // namespace soak
