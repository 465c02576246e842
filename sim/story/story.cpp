/*
 * Turns each frame of the simulated world into lines of plain text, one per thing that happened.
 * EndFrame drives it: queued notes go out first, then the differences between the world and the
 * snapshots kept from the frame before, then what the hooks have to say, and only then are the
 * snapshots brought up to date. The differences come from two sources, the frame's event list and
 * a comparison of stored vehicle states, ped places and time scale with the current ones. Each
 * line passes through Tell, which adds the frame number and hands it to the stream, the kept list,
 * or both.
 */
#include "sim/story/story.h"

#include <algorithm>
#include <cstdio>

namespace sim {

// A hook may carry state from frame to frame, as the menu's does to spot what changed, so the
// hooks are created once with the story.
Story::Story() : hooks(MakeStoryHooks()) {}

namespace {

std::string OnOff(bool on) { return on ? "on" : "off"; }

std::string SeatName(int32_t seat) {
    return seat == kDriverSeat ? "driver" : "passenger " + std::to_string(seat);
}

// A handle the world no longer knows still gets a readable name: 12 becomes "vehicle 12". This
// matters when a ped's earlier place refers to a vehicle that has since gone.
std::string VehicleName(const World& world, int32_t handle) {
    const Vehicle* vehicle = world.FindVehicle(handle);
    return vehicle != nullptr ? vehicle->name : "vehicle " + std::to_string(handle);
}

// Appends one phrase per difference, in a fixed order from doors to breakability, so equal states
// leave the list empty and the caller can skip the vehicle.
void Changes(const VehicleState& was, const VehicleState& now, std::vector<std::string>& out) {
    for (int i = 0; i < kDoors; ++i) {
        const Door& a = was.doors[i];
        const Door& b = now.doors[i];
        // Looseness counts only while the door is open. A shut door whose loose flag flips says
        // nothing; once it opens, the change of open brings out " open (loose)".
        if (a.open != b.open || (b.open && a.loose != b.loose)) {
            out.push_back("door " + std::to_string(i) +
                          (b.open ? (b.loose ? " open (loose)" : " open") : " shut"));
        }
        if (a.canBreak != b.canBreak) {
            out.push_back("door " + std::to_string(i) + (b.canBreak ? " can break" : " cannot break"));
        }
    }
    for (int i = 0; i < kWindows; ++i) {
        if (was.windowDown[i] != now.windowDown[i]) {
            out.push_back("window " + std::to_string(i) + (now.windowDown[i] ? " down" : " up"));
        }
    }
    if (was.leftIndicator != now.leftIndicator) {
        out.push_back("left indicator " + OnOff(now.leftIndicator));
    }
    if (was.rightIndicator != now.rightIndicator) {
        out.push_back("right indicator " + OnOff(now.rightIndicator));
    }
    if (was.interiorLight != now.interiorLight) {
        out.push_back("interior light " + OnOff(now.interiorLight));
    }
    for (int i = 0; i < kNeons; ++i) {
        if (was.neon[i] != now.neon[i]) {
            out.push_back("neon " + std::to_string(i) + " " + OnOff(now.neon[i]));
        }
    }
    if (was.siren != now.siren) {
        out.push_back("siren " + OnOff(now.siren));
    }
    if (was.searchLight != now.searchLight) {
        out.push_back("search light " + OnOff(now.searchLight));
    }
    if (was.engineRunning != now.engineRunning) {
        out.push_back("engine " + OnOff(now.engineRunning));
    }
    if (was.brakeLightsForced != now.brakeLightsForced) {
        out.push_back(now.brakeLightsForced ? "brake lights forced on" : "brake lights out");
    }
    if (was.stopped != now.stopped) {
        out.push_back(now.stopped ? "standing still" : "moving");
    }
    if (was.doorsBreakable != now.doorsBreakable) {
        out.push_back(now.doorsBreakable ? "doors breakable" : "doors unbreakable");
    }
}

} // namespace

void Story::Tell(int frame, const std::string& line) {
    char prefix[32];
    // The number is padded to four places, so frame 7 gives "frame    7  " and lines stay aligned
    // up to frame 9999; longer numbers widen the prefix but still fit the buffer.
    std::snprintf(prefix, sizeof prefix, "frame %4d  ", frame);
    if (stream != nullptr) {
        *stream << prefix << line << '\n';
    }
    if (keepLines) {
        allLines.push_back(prefix + line);
    }
}

void Story::TellWorldChanges(const FrameView& view) {
    // What the game did to the scene by itself comes before the seats it changed.
    TellSceneEvents(view);
    TellPedPlaces(view);
    TellFeedEvents(view);
    TellVehicleChanges(view);
    // The stored value is the one from the end of the last frame; EndFrame overwrites it after
    // this check.
    if (view.world.timeScale != timeScale) {
        Tell(view.frame, "time scale " + FormatFloat(view.world.timeScale));
    }
}

void Story::TellSceneEvents(const FrameView& view) {
    for (const FrameEvent& event : view.world.events()) {
        if (event.kind == FrameEvent::Kind::PlayerPulledOut) {
            Tell(view.frame, "the game pulls the player out of " + event.text);
        } else if (event.kind == FrameEvent::Kind::VehicleReplaced) {
            Tell(view.frame, "the game replaces " + event.text + " (handle " + std::to_string(event.was) +
                                 ") with a new one (handle " + std::to_string(event.handle) + ")");
        }
    }
}

void Story::TellPedPlaces(const FrameView& view) {
    for (const auto& [handle, ped] : view.world.allPeds()) {
        auto before = pedPlaces.find(handle);
        // A ped with no stored place is compared with a default one, so a ped first seen in a
        // vehicle is told as a change.
        const Place was = before != pedPlaces.end() ? before->second : Place{};
        const Place now = PlaceOf(ped);
        if (was != now) {
            TellPlace(view, ped, was, now);
        }
    }
}

// The notification feed and the radio; the scene's events and the seats are told before.
void Story::TellFeedEvents(const FrameView& view) {
    for (const FrameEvent& event : view.world.events()) {
        // There is no default case, so a compiler that checks switches over enums can point out a
        // new kind that nobody handles here.
        switch (event.kind) {
        case FrameEvent::Kind::NotificationPosted:
            Tell(view.frame,
                 "notification " + std::to_string(event.handle) + " posted: " + JsonString(event.text));
            break;
        case FrameEvent::Kind::NotificationRemoved:
            Tell(view.frame,
                 "notification " + std::to_string(event.handle) + " removed: " + JsonString(event.text));
            break;
        case FrameEvent::Kind::NotificationExpired:
            Tell(view.frame, "notification " + std::to_string(event.handle) +
                                 " leaves the feed by itself: " + JsonString(event.text));
            break;
        case FrameEvent::Kind::RadioSkipped:
            // The count is the world's total at the end of the frame, not the event's own, so two
            // skips in one frame give two lines with the same number.
            Tell(view.frame,
                 "radio skipped to the next track (" + std::to_string(view.world.radioSkips) + " skips)");
            break;
        case FrameEvent::Kind::PlayerPulledOut:
        case FrameEvent::Kind::VehicleReplaced:
        case FrameEvent::Kind::PlayerSeated:
        case FrameEvent::Kind::PlayerOnFoot:
            break; // told with the scene and the seats
        }
    }
}

// One line per vehicle whose state changed: its name, then every change.
void Story::TellVehicleChanges(const FrameView& view) {
    for (const auto& [handle, vehicle] : view.world.vehicles()) {
        // A handle not seen before is measured against a default state, so a new vehicle tells
        // whatever differs from that. One that has left the world isn't visited and gets no line.
        auto before = vehicles.find(handle);
        std::vector<std::string> changes;
        Changes(before != vehicles.end() ? before->second : VehicleState{}, vehicle.state, changes);
        if (changes.empty()) {
            continue;
        }
        std::string line = vehicle.name + ":";
        for (std::size_t i = 0; i < changes.size(); ++i) {
            line += (i == 0 ? " " : ", ") + changes[i];
        }
        Tell(view.frame, line);
    }
}

// The boarding vehicle and seat stay 0 unless the ped is boarding. Otherwise leftover values in
// the ped would make two equal places compare as different.
Story::Place Story::PlaceOf(const Ped& ped) {
    Place place{ped.vehicle, ped.seat, ped.boarding, 0, 0};
    if (ped.boarding != Boarding::None) {
        place.boardingVehicle = ped.boardingVehicle;
        place.boardingSeat = ped.boardingSeat;
    }
    return place;
}

// A ped's seat that changed, or its getting in or out that started, ended or was cut
// short: what was left off first, then the seat, then what was started.
void Story::TellPlace(const FrameView& view, const Ped& ped, const Place& was, const Place& now) {
    const World& world = view.world;
    // These events carry the player's outcome, so for any other ped this is false and its seat
    // change is told by comparing places.
    auto ended = [&](FrameEvent::Kind kind) {
        return std::any_of(world.events().begin(), world.events().end(), [&](const FrameEvent& event) {
            return event.kind == kind && ped.handle == world.playerPed();
        });
    };
    // A vehicle replaced under a ped getting in or out is the same one to get into.
    auto same = [&](int32_t a, int32_t b) {
        // The order of arguments matters: a is the old handle and b the new. If 12 was replaced by
        // 15 in this frame, same(12, 15) holds but same(15, 12) doesn't.
        return a == b || std::any_of(world.events().begin(), world.events().end(), [&](const FrameEvent& e) {
                   return e.kind == FrameEvent::Kind::VehicleReplaced && e.was == a && e.handle == b;
               });
    };
    // False as soon as the direction, vehicle or seat differs, so a ped that switches its target
    // from one vehicle to another gets a "stops" line and then a "starts" line.
    const bool goesOn = was.boarding == now.boarding && same(was.boardingVehicle, now.boardingVehicle) &&
                        was.boardingSeat == now.boardingSeat;
    const bool seated = ended(FrameEvent::Kind::PlayerSeated);
    const bool onFoot = ended(FrameEvent::Kind::PlayerOnFoot);
    // Left off: the ped is neither in the seat it was getting into nor out of the
    // vehicle it was getting out of.
    if (was.boarding == Boarding::GettingIn && !goesOn && !seated &&
        !(now.vehicle == was.boardingVehicle && now.seat == was.boardingSeat)) {
        Tell(view.frame, ped.name + " stops getting in " + VehicleName(world, was.boardingVehicle));
    } else if (was.boarding == Boarding::GettingOut && !goesOn && !onFoot && now.vehicle != 0) {
        Tell(view.frame, ped.name + " stops getting out of " + VehicleName(world, was.boardingVehicle));
    }
    // The events take precedence over the bare comparison, so a finished boarding reads as "is
    // seated" or "is on foot" and isn't told a second time as a plain seat change.
    if (seated) {
        Tell(view.frame,
             ped.name + " is seated in " + VehicleName(world, now.vehicle) + " as " + SeatName(now.seat));
    } else if (onFoot) {
        Tell(view.frame, ped.name + " is on foot, out of " + VehicleName(world, was.vehicle));
    } else if (was.vehicle != now.vehicle || was.seat != now.seat) {
        TellSeat(view, ped, was, now);
    }
    if (now.boarding == Boarding::GettingIn && !goesOn) {
        Tell(view.frame, ped.name + " starts getting in " + VehicleName(world, now.boardingVehicle) + " as " +
                             SeatName(now.boardingSeat));
    } else if (now.boarding == Boarding::GettingOut && !goesOn) {
        Tell(view.frame, ped.name + " starts getting out of " + VehicleName(world, now.vehicle));
    }
}

// Handle 0 means no vehicle. A change of seat within one vehicle takes the last branch, naming the
// same vehicle on both sides, with only the new seat showing the difference.
void Story::TellSeat(const FrameView& view, const Ped& ped, const Place& was, const Place& now) {
    const World& world = view.world;
    if (now.vehicle == 0) {
        Tell(view.frame, ped.name + " gets out of " + VehicleName(world, was.vehicle));
    } else if (was.vehicle == 0) {
        Tell(view.frame,
             ped.name + " gets in " + VehicleName(world, now.vehicle) + " as " + SeatName(now.seat));
    } else {
        Tell(view.frame, ped.name + " moves from " + VehicleName(world, was.vehicle) + " to " +
                             VehicleName(world, now.vehicle) + " as " + SeatName(now.seat));
    }
}

void Story::EndFrame(const FrameView& view) {
    for (const std::string& note : notes) {
        Tell(view.frame, note);
    }
    // Cleared once told, so that a note appears under one frame only.
    notes.clear();
    TellWorldChanges(view);
    std::vector<std::string> hookLines;
    // Hooks append bare lines to one shared list, in hook order; the frame number is added when
    // the list is told below.
    for (auto& hook : hooks) {
        hook->Frame(view, hookLines);
    }
    for (const std::string& line : hookLines) {
        Tell(view.frame, line);
    }
    // Updated in place: a frame in which no vehicle or ped came or went allocates nothing.
    std::erase_if(vehicles,
                  [&](const auto& entry) { return view.world.FindVehicle(entry.first) == nullptr; });
    // This must follow all the telling above: stored any earlier, the new states would be compared
    // with themselves and no change would show.
    for (const auto& [handle, vehicle] : view.world.vehicles()) {
        vehicles[handle] = vehicle.state;
    }
    // Forgetting a ped that left means that, should its handle appear again, it starts from the
    // default place and not from where the earlier one was.
    std::erase_if(pedPlaces, [&](const auto& entry) { return view.world.FindPed(entry.first) == nullptr; });
    for (const auto& [handle, ped] : view.world.allPeds()) {
        pedPlaces[handle] = PlaceOf(ped);
    }
    timeScale = view.world.timeScale;
}

} // namespace sim
