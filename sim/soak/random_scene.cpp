// The soak's random play, its scene: vehicles and peds coming and going, seats,
// the player getting in and out (over frames, or at once), the vehicles' state.
#include "sim/soak/random_play.h"

#include "sim/soak/random_tables.h"
#include "sim/world/variation.h"
#include "sim/world/world.h"

#include <climits>

namespace soak {

// Returns a positive handle that is already recorded as taken, so callers must not insert it
// again. The small range makes low numbers common; once 2 to 64 are used up, the wide range still
// lets the loop finish.
int32_t RandomPlay::FreshHandle() {
    for (;;) {
        const uint32_t roll = random.Below(100);
        const int32_t handle = roll < 40   ? random.Between(2, 64)
                               : roll < 50 ? INT32_MAX - random.Between(0, 3)
                                           : random.Between(1, INT32_MAX);
        // Vehicles that replace the player's take their handles from kReplacementHandles up.
        const bool replacements =
            handle >= sim::kReplacementHandles && handle < sim::kReplacementHandles + 0x10000;
        // The range test comes before the insert, so a refused handle is not left marked as taken.
        // A duplicate makes the insert fail, and the whole draw starts over.
        if ((!style.variedGame || !replacements) && handles.insert(handle).second) {
            return handle;
        }
    }
}

// Keeps each model number tied to one kind for the whole play. Vehicles of the same kind may share
// a model, and deleting a vehicle does not free its number.
uint32_t RandomPlay::ModelFor(Kind kind) {
    const uint32_t roll = random.Below(100);
    uint32_t model = 0;
    // A roll of 25 to 34 means the cargo deck for a car but falls through to the special values
    // for planes and helis, which get those twice as often.
    if (roll < 25) {
        model = kind == Kind::Plane ? kDefaultPlane : kind == Kind::Heli ? kDefaultHeli : kDefaultCar;
    } else if (roll < 35 && kind == Kind::Car) {
        model = kCargoDeck;
    } else if (roll < 45) {
        const uint32_t specials[] = {0u, 0xFFFFFFFFu, 0x80000000u, 1u, 0x7FFFFFFFu};
        model = Pick(random, specials);
    } else {
        model = static_cast<uint32_t>(random.Next());
    }
    // emplace leaves an existing entry alone. If a car already has model 0 and a heli draws 0, the
    // kinds differ and the heli gets an unused number instead.
    auto [it, inserted] = models.emplace(model, kind);
    if (!inserted && it->second != kind) {
        // The model is another kind's already: take a fresh one of this kind.
        do {
            model = static_cast<uint32_t>(random.Next());
        } while (models.count(model) != 0);
        models.emplace(model, kind);
    }
    return model;
}

void RandomPlay::AddVehicle(std::string& out) {
    int32_t alive = 0;
    for (const VehicleMirror& v : vehicles) {
        alive += v.alive ? 1 : 0;
    }
    // At the limit the call removes a vehicle instead of adding one. Deleted entries stay in the
    // vector, so its size cannot serve as the count.
    if (alive >= kMaxVehicles) {
        DeleteVehicle(out);
        return;
    }
    const uint32_t roll = random.Below(100);
    const Kind kind = roll < 70 ? Kind::Car : roll < 85 ? Kind::Plane : Kind::Heli;
    VehicleMirror v;
    // The counter only goes up, so a new vehicle never shares a name with a deleted one, even when
    // it gets the same handle.
    v.name = "v" + std::to_string(++vehicleNames);
    v.handle = FreshHandle();
    const char* kindName = kind == Kind::Car ? "car" : kind == Kind::Plane ? "plane" : "heli";
    // Every other handle fitted with a siren and a search light, without a draw of its own.
    v.fitted = v.handle % 2 == 0;
    out += "vehicle " + v.name + " kind " + kindName + " model " + Hex(ModelFor(kind)) + " handle " +
           std::to_string(v.handle) + (v.fitted ? " siren searchlight\n" : "\n");
    if (random.Chance(50)) {
        out += "set " + v.name + " moving\n";
    }
    vehicles.push_back(v);
}

void RandomPlay::AddPed(std::string& out) {
    // The player is in peds too, so the comparison is strict: kMaxPeds others fit beside him.
    if (static_cast<int32_t>(peds.size()) > kMaxPeds) {
        return;
    }
    PedMirror ped;
    ped.name = "p" + std::to_string(++pedNames);
    out += "ped " + ped.name + " model " + Hex(static_cast<uint32_t>(random.Next())) + " handle " +
           std::to_string(FreshHandle()) + "\n";
    peds.push_back(ped);
}

void RandomPlay::DeleteVehicle(std::string& out) {
    // Any vehicle the player does not sit in: the one left behind, the one being got
    // into, and the one being climbed out of, too.
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < static_cast<int32_t>(vehicles.size()); ++i) {
        const bool climbedOutOf = boarding.kind == Boarding::GettingOut && boarding.vehicle == i;
        if (vehicles[i].alive && (peds[0].vehicle != i || climbedOutOf)) {
            candidates.push_back(i);
        }
    }
    if (candidates.empty()) {
        return;
    }
    const int32_t index = candidates[random.Below(static_cast<uint32_t>(candidates.size()))];
    VehicleMirror& v = vehicles[index];
    out += "delete " + v.name + "\n";
    if (boarding.kind != Boarding::None && boarding.vehicle == index) {
        EndBoarding(); // nothing left to get into or out of: the player is on foot
    }
    for (PedMirror& ped : peds) {
        if (ped.vehicle == index) {
            ped.vehicle = -1;
        }
    }
    v.alive = false;
    v.seats.clear();
    handles.erase(v.handle); // the game may give the handle to the next vehicle
}

// A seat held by the same ped counts as free, so taking one's own seat again is allowed and writes
// the line once more.
bool RandomPlay::SeatFree(int32_t vehicle, int32_t seat, const std::string& who) const {
    auto it = vehicles[vehicle].seats.find(seat);
    return it == vehicles[vehicle].seats.end() || it->second == who;
}

// Changes only the mirror and does nothing for a ped on foot. The caller writes the matching
// "unseat" or "leave" line.
void RandomPlay::Unseat(const std::string& who) {
    for (PedMirror& ped : peds) {
        if (ped.name == who && ped.vehicle >= 0) {
            vehicles[ped.vehicle].seats.erase(ped.seat);
            ped.vehicle = -1;
        }
    }
}

// The caller must have found the seat free, as its entry is overwritten. Leaving the old seat
// comes first; otherwise its entry would remain and SeatFree would refuse it to others. Ped p2 in
// seat 0 of v3 gives "seat p2 v3 passenger 0", and the player at its wheel "enter v3 driver".
void RandomPlay::Seat(std::string& out, const std::string& who, int32_t vehicle, int32_t seat) {
    Unseat(who);
    for (PedMirror& ped : peds) {
        if (ped.name == who) {
            ped.vehicle = vehicle;
            ped.seat = seat;
        }
    }
    vehicles[vehicle].seats[seat] = who;
    const std::string where =
        vehicles[vehicle].name + (seat == -1 ? " driver" : " passenger " + std::to_string(seat));
    out += (who == "player" ? "enter " + where : "seat " + who + " " + where) + "\n";
}

void RandomPlay::PlayerEnters(std::string& out) {
    std::vector<int32_t> alive;
    for (int32_t i = 0; i < static_cast<int32_t>(vehicles.size()); ++i) {
        if (vehicles[i].alive) {
            alive.push_back(i);
        }
    }
    if (alive.empty()) {
        AddVehicle(out);
        return;
    }
    // Getting in or out goes on for its frames; now and then the game puts the
    // player into a seat at once in the middle of it, or from another seat.
    const bool onFoot = peds[0].vehicle < 0 && boarding.kind == Boarding::None;
    if (!onFoot && !random.Chance(boarding.kind != Boarding::None ? 15 : 10)) {
        return;
    }
    // Mostly the wheel, and often the vehicle used last: the plug-in works while the player drives.
    int32_t vehicle = alive[random.Below(static_cast<uint32_t>(alive.size()))];
    const int32_t seat = random.Chance(80) ? -1 : random.Between(0, kPassengerSeats - 1);
    if (!SeatFree(vehicle, seat, "player")) {
        if (seat != -1 || !random.Chance(50)) {
            return;
        }
        // The player takes the wheel from the ped who had it, who gets out.
        const std::string driver = vehicles[vehicle].seats[-1];
        Unseat(driver);
        out += "unseat " + driver + "\n";
    }
    // A player on foot mostly walks up and climbs in; from a seat, only at once.
    if (onFoot && random.Chance(75)) {
        PlayerGetsIn(out, vehicle, seat);
        return;
    }
    EndBoarding();
    Seat(out, "player", vehicle, seat);
}

void RandomPlay::PlayerLeaves(std::string& out) {
    if (boarding.kind != Boarding::None) {
        if (random.Chance(15)) {
            PlayerOnFootNow(out); // out at once from the middle of getting in or out
        }
        return;
    }
    if (peds[0].vehicle < 0) {
        return;
    }
    if (random.Chance(75)) {
        PlayerGetsOut(out);
        return;
    }
    PlayerOnFootNow(out);
}

void RandomPlay::PlayerOnFootNow(std::string& out) {
    EndBoarding();
    Unseat("player");
    out += "leave\n";
}

// The game's own duration mostly, else a short one: a single frame too.
std::string RandomPlay::BoardingFrames(int32_t* frames) {
    if (random.Chance(65)) {
        return "";
    }
    const uint32_t roll = random.Below(100);
    *frames = roll < 20 ? 1 : roll < 50 ? random.Between(2, 5) : random.Between(6, 45);
    return " frames " + std::to_string(*frames);
}

void RandomPlay::PlayerGetsIn(std::string& out, int32_t vehicle, int32_t seat) {
    int32_t frames = sim::kGetInFrames;
    const std::string duration = BoardingFrames(&frames);
    boarding = {Boarding::GettingIn, vehicle, seat, frames};
    vehicles[vehicle].seats[seat] = "player"; // kept for the player meanwhile
    out += "get-in " + vehicles[vehicle].name +
           (seat == -1 ? " driver" : " passenger " + std::to_string(seat)) + duration + "\n";
}

void RandomPlay::PlayerGetsOut(std::string& out) {
    int32_t frames = sim::kGetOutFrames;
    const std::string duration = BoardingFrames(&frames);
    boarding = {Boarding::GettingOut, peds[0].vehicle, peds[0].seat, frames};
    out += "get-out" + duration + "\n";
}

void RandomPlay::EndBoarding() {
    if (boarding.kind == Boarding::GettingIn) {
        auto kept = vehicles[boarding.vehicle].seats.find(boarding.seat);
        if (kept != vehicles[boarding.vehicle].seats.end() && kept->second == "player") {
            vehicles[boarding.vehicle].seats.erase(kept);
        }
    }
    boarding = {};
}

// The scene through FRAMES frames as the game plays them: as each begins, a varied
// game may pull a seated player out (getting out too, not getting in); at its end,
// getting in or out counts down, and the last frame seats the player, or leaves
// them on foot.
void RandomPlay::PlayFrames(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) {
        ++frame;
        const bool seated = peds[0].vehicle >= 0;
        if (style.variedGame && seated && game.SceneChangeAt(frame, true) == sim::SceneChange::PullOut) {
            EndBoarding();
            Unseat("player");
        }
        if (boarding.kind == Boarding::None || --boarding.framesLeft > 0) {
            continue;
        }
        if (boarding.kind == Boarding::GettingIn) {
            peds[0].vehicle = boarding.vehicle; // the seat was kept: it is the player's now
            peds[0].seat = boarding.seat;
        } else {
            Unseat("player");
        }
        boarding = {};
    }
}

int32_t RandomPlay::UsedVehicle() const {
    return boarding.kind == Boarding::GettingIn ? boarding.vehicle : peds[0].vehicle;
}

bool RandomPlay::Drives() const {
    return peds[0].vehicle >= 0 && peds[0].seat == -1 && boarding.kind == Boarding::None;
}

void RandomPlay::PedMoves(std::string& out) {
    if (peds.size() < 2) {
        AddPed(out);
        return;
    }
    PedMirror& ped = peds[1 + random.Below(static_cast<uint32_t>(peds.size() - 1))];
    if (ped.vehicle >= 0 && random.Chance(40)) {
        const std::string name = ped.name;
        Unseat(name);
        out += "unseat " + name + "\n";
        return;
    }
    // Another ped takes a seat: often the wheel of the vehicle the player uses or left.
    int32_t vehicle = UsedVehicle();
    if (vehicle < 0 || random.Chance(30)) {
        vehicle = static_cast<int32_t>(random.Below(static_cast<uint32_t>(vehicles.size())));
    }
    if (vehicle < 0 || !vehicles[vehicle].alive) {
        return;
    }
    const int32_t seat = random.Chance(60) ? -1 : random.Between(0, kPassengerSeats - 1);
    if (SeatFree(vehicle, seat, ped.name)) {
        Seat(out, ped.name, vehicle, seat);
    }
}

void RandomPlay::VehicleState(std::string& out) {
    int32_t vehicle = UsedVehicle();
    if (vehicle < 0 || random.Chance(20)) {
        if (vehicles.empty()) {
            return;
        }
        vehicle = static_cast<int32_t>(random.Below(static_cast<uint32_t>(vehicles.size())));
    }
    if (!vehicles[vehicle].alive) {
        return;
    }
    const std::string name = vehicles[vehicle].name;
    const char* onOff = random.Chance(50) ? "on" : "off";
    const char* fittedOnOff = vehicles[vehicle].fitted ? onOff : "off";
    switch (random.Below(8)) {
    case 0:
    case 1:
    case 2:
        out += "set " + name + (random.Chance(50) ? " moving\n" : " stopped\n");
        break;
    case 3:
        out += "set " + name + " door " + std::to_string(random.Between(0, 7)) +
               (random.Chance(50) ? " open\n" : " shut\n");
        break;
    case 4:
        out += "set " + name + " window " + std::to_string(random.Between(0, 3)) +
               (random.Chance(50) ? " down\n" : " up\n");
        break;
    case 5:
        out += "set " + name + " engine " + onOff + "\n";
        break;
    case 6:
        out += "set " + name + " indicator " + (random.Chance(50) ? "left " : "right ") + onOff + "\n";
        break;
    default:
        out += "set " + name + " neon " + std::to_string(random.Between(0, 3)) + " " + onOff + " siren " +
               fittedOnOff + " searchlight " + fittedOnOff + " interior-light " + onOff + "\n";
        break;
    }
}

} // namespace soak
