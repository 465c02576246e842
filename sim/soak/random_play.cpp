#include "sim/soak/random_play.h"

#include <climits>
#include <cstdio>
#include <iterator>

namespace soak {

namespace {

// Every control the plug-in reads: the combos and menu buttons, the modifier, the
// exit button, steering and the two select buttons.
constexpr int32_t kReadControls[] = {99, 85, 74, 244, 19, 68, 76, 73, 79, 3, 4, 5, 6, 80, 27, 75, 63, 64};
constexpr int32_t kModifier = 99;
constexpr int32_t kOpenMenu = 27;
constexpr int32_t kMenuButtons[] = {85, 74, 27, 19, 80, 73, 76};
constexpr int32_t kComboButtons[] = {85, 74, 244, 19, 68, 76, 73, 79, 3, 4, 5, 6, 80, 27};
constexpr int32_t kSteering[] = {63, 64};

// Queries whose answer the game may give with any bits set.
constexpr const char* kQueries[] = {
    "IsVehicleNeonLightEnabled", "IsVehicleSirenOn", "IsVehicleSearchlightOn",
    "IsVehicleStopped",          "IsVehicleModel",   "HasStreamedTextureDictLoaded",
    "IsThisModelAPlane",         "IsThisModelAHeli"};

constexpr const char* kDictionaries[] = {"mphud", "helicopterhud"};

// The model each kind gets without a model option, and a car model the plug-in knows.
constexpr uint32_t kDefaultPlane = 0x504C414Eu;
constexpr uint32_t kDefaultHeli = 0x48454C49u;
constexpr uint32_t kDefaultCar = 0x43415221u;
constexpr uint32_t kCargoDeck = 0x15F27762u;

constexpr int32_t kMaxVehicles = 12;
constexpr int32_t kMaxPeds = 6;
constexpr int32_t kPassengerSeats = 4;

template <typename T, std::size_t N> T Pick(Random& random, const T (&table)[N]) {
    return table[random.Below(static_cast<uint32_t>(N))];
}

std::string Hex(uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

uint64_t Random::Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

uint32_t Random::Below(uint32_t bound) { return static_cast<uint32_t>(((Next() >> 32) * bound) >> 32); }

int32_t Random::Between(int32_t low, int32_t high) {
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    return static_cast<int32_t>(low + static_cast<int64_t>(Next() % span));
}

RandomPlay::RandomPlay(uint64_t seed) : random(seed) {
    peds.push_back({"player", -1, 0});
    handles.insert(1);
    models[kDefaultCar] = Kind::Car;
    models[kDefaultPlane] = Kind::Plane;
    models[kDefaultHeli] = Kind::Heli;
}

std::string RandomPlay::Setup() {
    std::string out;
    // A settings file, or none; its values are the ones that mean something to the
    // plug-in, and some that do not.
    if (random.Chance(80)) {
        const char* values[] = {"0", "1", "2", "-1", "", "0x1", "yes", " 1 ;on", "4294967297"};
        const char* keys[] = {"isUsingAlternativeHandbreak", "autoTurnOffIndicator",
                              "autoTurnOnBrakelightsOnIdle", "manualEngineStart"};
        out += "setting [Settings]\n";
        for (const char* key : keys) {
            if (random.Chance(85)) {
                out += std::string("setting ") + key + "=" + Pick(random, values) + "\n";
            }
        }
    }
    if (random.Chance(30)) {
        handles.erase(1);
        const int32_t handle = random.Chance(50) ? random.Between(2, 100) : random.Between(1, INT32_MAX);
        handles.insert(handle);
        out += "player handle " + std::to_string(handle) + "\n";
    }
    Screen(out);
    TextureDelay(out);
    const int32_t count = random.Between(2, 5);
    for (int32_t i = 0; i < count; ++i) {
        AddVehicle(out);
    }
    for (int32_t i = random.Between(0, 2); i > 0; --i) {
        AddPed(out);
    }
    return out;
}

Step RandomPlay::Next() {
    Step step;
    touched.clear();
    const int32_t actions = random.Between(1, 3);
    for (int32_t i = 0; i < actions; ++i) {
        const uint32_t roll = random.Below(1000);
        if (roll < 300) {
            ControlInput(step.commands);
        } else if (roll < 390) {
            ModifierCombo(step.commands);
        } else if (roll < 520) {
            MenuWork(step.commands);
        } else if (roll < 620) {
            SteeringAxis(step.commands);
        } else if (roll < 700) {
            PlayerEnters(step.commands);
        } else if (roll < 740) {
            PlayerLeaves(step.commands);
        } else if (roll < 775) {
            PedMoves(step.commands);
        } else if (roll < 795) {
            AddVehicle(step.commands);
        } else if (roll < 805) {
            DeleteVehicle(step.commands);
        } else if (roll < 812) {
            AddPed(step.commands);
        } else if (roll < 880) {
            VehicleState(step.commands);
        } else if (roll < 895) {
            TextureDelay(step.commands);
        } else if (roll < 910) {
            Screen(step.commands);
        } else if (roll < 970) {
            QueryResult(step.commands);
        } else {
            KeyMessage(step.commands);
        }
    }
    step.frames = StepFrames();
    return step;
}

int32_t RandomPlay::StepFrames() {
    const uint32_t roll = random.Below(100);
    if (roll < 55) {
        return 1;
    }
    if (roll < 78) {
        return random.Between(2, 5);
    }
    if (roll < 92) {
        return random.Between(6, 40);
    }
    if (roll < 98) {
        return random.Between(41, 150);
    }
    return random.Between(151, 600);
}

// --- the scene --------------------------------------------------------------------

int32_t RandomPlay::FreshHandle() {
    for (;;) {
        const uint32_t roll = random.Below(100);
        const int32_t handle = roll < 40   ? random.Between(2, 64)
                               : roll < 50 ? INT32_MAX - random.Between(0, 3)
                                           : random.Between(1, INT32_MAX);
        if (handles.insert(handle).second) {
            return handle;
        }
    }
}

uint32_t RandomPlay::ModelFor(Kind kind) {
    const uint32_t roll = random.Below(100);
    uint32_t model = 0;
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
    if (alive >= kMaxVehicles) {
        DeleteVehicle(out);
        return;
    }
    const uint32_t roll = random.Below(100);
    const Kind kind = roll < 70 ? Kind::Car : roll < 85 ? Kind::Plane : Kind::Heli;
    VehicleMirror v;
    v.name = "v" + std::to_string(++vehicleNames);
    v.handle = FreshHandle();
    const char* kindName = kind == Kind::Car ? "car" : kind == Kind::Plane ? "plane" : "heli";
    out += "vehicle " + v.name + " kind " + kindName + " model " + Hex(ModelFor(kind)) + " handle " +
           std::to_string(v.handle) + "\n";
    if (random.Chance(50)) {
        out += "set " + v.name + " moving\n";
    }
    vehicles.push_back(v);
}

void RandomPlay::AddPed(std::string& out) {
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
    // Any vehicle the player does not sit in: the one left behind, too.
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < static_cast<int32_t>(vehicles.size()); ++i) {
        if (vehicles[i].alive && peds[0].vehicle != i) {
            candidates.push_back(i);
        }
    }
    if (candidates.empty()) {
        return;
    }
    VehicleMirror& v = vehicles[candidates[random.Below(static_cast<uint32_t>(candidates.size()))]];
    out += "delete " + v.name + "\n";
    for (PedMirror& ped : peds) {
        if (ped.vehicle >= 0 && &vehicles[ped.vehicle] == &v) {
            ped.vehicle = -1;
        }
    }
    v.alive = false;
    v.seats.clear();
    handles.erase(v.handle); // the game may give the handle to the next vehicle
}

bool RandomPlay::SeatFree(int32_t vehicle, int32_t seat, const std::string& who) const {
    auto it = vehicles[vehicle].seats.find(seat);
    return it == vehicles[vehicle].seats.end() || it->second == who;
}

void RandomPlay::Unseat(const std::string& who) {
    for (PedMirror& ped : peds) {
        if (ped.name == who && ped.vehicle >= 0) {
            vehicles[ped.vehicle].seats.erase(ped.seat);
            ped.vehicle = -1;
        }
    }
}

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
    Seat(out, "player", vehicle, seat);
}

void RandomPlay::PlayerLeaves(std::string& out) {
    if (peds[0].vehicle < 0) {
        return;
    }
    Unseat("player");
    out += "leave\n";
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
    int32_t vehicle = peds[0].vehicle;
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
    int32_t vehicle = peds[0].vehicle;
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
               onOff + " searchlight " + onOff + " interior-light " + onOff + "\n";
        break;
    }
}

// --- inputs -------------------------------------------------------------------------

int32_t RandomPlay::RandomControl() {
    if (random.Chance(95)) {
        return Pick(random, kReadControls);
    }
    return random.Between(0, 360); // one the plug-in does not read
}

bool RandomPlay::Claim(int32_t control) { return touched.insert(control).second; }

void RandomPlay::Press(std::string& out, int32_t control, bool hold) {
    if (!Claim(control)) {
        return;
    }
    if (held.count(control) != 0) {
        if (!hold) {
            return; // a tap needs the control up
        }
        out += "release " + std::to_string(control) + "\n"; // and down again: a fresh press
    }
    if (hold) {
        held.insert(control);
        out += "hold " + std::to_string(control) + "\n";
    } else {
        out += "tap " + std::to_string(control) + "\n";
    }
}

void RandomPlay::LetGo(std::string& out, int32_t control) {
    if (held.count(control) == 0 || !Claim(control)) {
        return;
    }
    held.erase(control);
    out += "release " + std::to_string(control) + "\n";
}

void RandomPlay::ControlInput(std::string& out) {
    const int32_t control = RandomControl();
    if (held.count(control) != 0 && random.Chance(70)) {
        LetGo(out, control);
        return;
    }
    Press(out, control, random.Chance(45));
}

void RandomPlay::ModifierCombo(std::string& out) {
    if (held.count(kModifier) == 0) {
        Press(out, kModifier, true);
    }
    const int32_t buttons = random.Between(1, 3);
    for (int32_t i = 0; i < buttons; ++i) {
        Press(out, Pick(random, kComboButtons), random.Chance(25));
    }
    if (random.Chance(30)) {
        LetGo(out, kModifier);
    }
}

void RandomPlay::MenuWork(std::string& out) {
    const uint32_t roll = random.Below(100);
    if (roll < 15) {
        // The open combo (the same button is up in the menu), or a double tap of the modifier.
        if (held.count(kModifier) == 0) {
            Press(out, kModifier, true);
        }
        Press(out, kOpenMenu, false);
    } else if (roll < 20) {
        LetGo(out, kModifier);
        Press(out, kModifier, false);
    } else {
        Press(out, Pick(random, kMenuButtons), random.Chance(10));
        if (random.Chance(20)) {
            Press(out, Pick(random, kMenuButtons), false);
        }
    }
}

int32_t RandomPlay::AxisValue() {
    const uint32_t roll = random.Below(100);
    if (roll < 30) {
        return 127;
    }
    if (roll < 50) {
        return random.Between(168, 174); // around the hard-turn line
    }
    if (roll < 60) {
        return random.Between(124, 130);
    }
    if (roll < 78) {
        return random.Between(0, 254);
    }
    if (roll < 86) {
        return random.Between(255, 100000);
    }
    if (roll < 92) {
        const int32_t extremes[] = {INT32_MIN, INT32_MAX, -1, 0, 255, 256, INT32_MIN + 1};
        return Pick(random, extremes);
    }
    return static_cast<int32_t>(static_cast<uint32_t>(random.Next()));
}

void RandomPlay::SteeringAxis(std::string& out) {
    const int32_t control = random.Chance(90) ? Pick(random, kSteering) : RandomControl();
    out += "axis " + std::to_string(control) + " " + std::to_string(AxisValue()) + "\n";
    if (random.Chance(30)) {
        out += "axis " + std::to_string(Pick(random, kSteering)) + " " + std::to_string(AxisValue()) + "\n";
    }
}

// --- the game's side ------------------------------------------------------------------

void RandomPlay::TextureDelay(std::string& out) {
    std::string delay;
    const uint32_t roll = random.Below(100);
    if (roll < 40) {
        delay = "0";
    } else if (roll < 80) {
        delay = std::to_string(random.Between(1, 60));
    } else if (roll < 90) {
        delay = std::to_string(random.Between(61, 600));
    } else {
        delay = "never";
    }
    if (random.Chance(50)) {
        out += "texture-delay " + delay + "\n";
    } else {
        out += std::string("texture-delay ") + Pick(random, kDictionaries) + " " + delay + "\n";
    }
}

void RandomPlay::Screen(std::string& out) {
    int32_t width = 1920;
    int32_t height = 1080;
    const uint32_t roll = random.Below(100);
    if (roll < 20) {
        const int32_t common[][2] = {{640, 480},   {1280, 720},  {1920, 1080}, {2560, 1080}, {3440, 1440},
                                     {5760, 1080}, {7680, 4320}, {1024, 1280}, {800, 600}};
        const auto& pick = common[random.Below(static_cast<uint32_t>(std::size(common)))];
        width = pick[0];
        height = pick[1];
    } else {
        width = random.Between(640, 7680); // any ratio, tall ones too
        height = random.Between(480, 4320);
    }
    out += "screen " + std::to_string(width) + " " + std::to_string(height) + "\n";
}

void RandomPlay::QueryResult(std::string& out) {
    const char* query = Pick(random, kQueries);
    if (random.Chance(35)) {
        out += std::string("result ") + query + " off\n";
        return;
    }
    // Any low byte, under any upper bits.
    const uint32_t lowByte = random.Chance(50) ? random.Below(2) : random.Below(256);
    const uint32_t upper = random.Chance(50) ? 0u : static_cast<uint32_t>(random.Next()) & 0xFFFFFF00u;
    out +=
        std::string("result ") + query + " " + std::to_string(static_cast<int32_t>(upper | lowByte)) + "\n";
}

void RandomPlay::KeyMessage(std::string& out) {
    out += "key " + std::to_string(random.Between(0, 255)) + "\n";
}

} // namespace soak
