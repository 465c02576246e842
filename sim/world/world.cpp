/*
 * Holds the state of a simulated scene and moves it on frame by frame: vehicles, peds, controls,
 * texture dictionaries, the notification feed and what is drawn. BeginFrame sets the frame number
 * and empties the events and draws, the calls of the frame then change or query the state, and
 * EndFrame counts down what takes time. Peds and vehicles refer to each other by handle, so
 * seating, removing and replacing must update both sides. Where a kind of variation is on, answers
 * are drawn from Variation, many of them keyed by the current frame. Calls that refuse write a
 * message to error and return false.
 */
#include "sim/world/world.h"

#include <algorithm>
#include <climits>

namespace sim {

const char* KindName(VehicleKind kind) {
    switch (kind) {
    case VehicleKind::Plane:
        return "plane";
    case VehicleKind::Heli:
        return "heli";
    case VehicleKind::Car:
        break;
    }
    return "car";
}

// The player is an ordinary entry in the ped table, there from the start. Other methods fetch it
// with peds.at(playerHandle), which throws if the entry is gone.
World::World() {
    Ped player;
    player.name = "player";
    player.handle = playerHandle;
    peds[playerHandle] = player;
    pedNames[player.name] = playerHandle;
}

bool World::RegisterModel(uint32_t model, VehicleKind kind, std::string* error) {
    // emplace leaves an existing entry alone, so a model keeps its first kind: the same kind again
    // succeeds, another kind is refused.
    auto [it, inserted] = models.emplace(model, kind);
    if (!inserted && it->second != kind) {
        *error = "model " + std::to_string(model) + " is already a " + KindName(it->second);
        return false;
    }
    return true;
}

// Vehicles and peds share one range of handles, and 0 is skipped because it stands for no vehicle.
// With nextHandle at 5 and handles 5 and 6 in use, this returns 7 and leaves 8 for the next call,
// so two calls in a row differ even if nothing was added in between.
int32_t World::NewHandle() {
    while (HandleInUse(nextHandle) || nextHandle == 0) {
        ++nextHandle;
    }
    return nextHandle++;
}

bool World::HandleInUse(int32_t handle) const {
    return vehicleTable.count(handle) != 0 || peds.count(handle) != 0;
}

// A handle already in the table keeps its seats and state and only gets the new name, handle and
// model. A name already in use moves to this handle; the older vehicle stays in the table but is
// no longer found by name.
Vehicle& World::AddVehicle(const std::string& name, int32_t handle, uint32_t model) {
    Vehicle& vehicle = vehicleTable[handle];
    vehicleNames[name] = handle;
    vehicle.name = name;
    vehicle.handle = handle;
    vehicle.model = model;
    return vehicle;
}

// Overwrites as AddVehicle does: a ped already under this handle keeps its seat. Seating is left
// to SeatPed.
Ped& World::AddPed(const std::string& name, int32_t handle, uint32_t model) {
    Ped& ped = peds[handle];
    pedNames[name] = handle;
    ped.name = name;
    ped.handle = handle;
    ped.model = model;
    return ped;
}

bool World::RemoveVehicle(int32_t handle) {
    Vehicle* vehicle = FindVehicle(handle);
    if (vehicle == nullptr) {
        return false;
    }
    // The occupants are put on foot before the entry goes. Otherwise they would still point at a
    // handle that leads nowhere, or to a later vehicle that is given the same one.
    for (const auto& [seat, ped] : vehicle->seats) {
        if (Ped* p = FindPed(ped)) {
            p->vehicle = 0;
            p->seat = 0;
        }
    }
    Ped& player = peds.at(playerHandle);
    if (player.boarding != Boarding::None && player.boardingVehicle == handle) {
        player.boarding = Boarding::None; // nothing left to get into or out of
    }
    auto named = vehicleNames.find(vehicle->name);
    // Another vehicle may have taken over the name since; its entry must stay.
    if (named != vehicleNames.end() && named->second == handle) {
        vehicleNames.erase(named);
    }
    vehicleTable.erase(handle);
    return true;
}

// Puts a ped into a seat at once, without any getting in. The checks come before the first change,
// so a refusal leaves the ped where it was. A ped may be seated again in the seat it already has,
// which only restarts its settling time.
bool World::SeatPed(int32_t pedHandle, int32_t vehicleHandle, int32_t seat, std::string* error) {
    Ped* ped = FindPed(pedHandle);
    Vehicle* vehicle = FindVehicle(vehicleHandle);
    if (ped == nullptr || vehicle == nullptr) {
        *error = "no such ped or vehicle";
        return false;
    }
    auto taken = vehicle->seats.find(seat);
    if (taken != vehicle->seats.end() && taken->second != pedHandle) {
        return SeatTaken(*vehicle, taken->second, error);
    }
    // A seat the player is heading for is not yet in the vehicle's seats, so the test above cannot
    // see it. The player is let through, as AdvanceBoarding seats them by this same method.
    const Ped& player = peds.at(playerHandle);
    if (pedHandle != playerHandle && player.boarding == Boarding::GettingIn &&
        player.boardingVehicle == vehicleHandle && player.boardingSeat == seat) {
        *error = "that seat of " + vehicle->name + " is kept for the player, who is getting in";
        return false;
    }
    // Must come before the new seat is written: for a ped seated again in its own seat, it erases
    // that very entry.
    UnseatPed(pedHandle);
    vehicle->seats[seat] = pedHandle;
    ped->vehicle = vehicleHandle;
    ped->seat = seat;
    // VehicleUsedBy counts the settling frames from here. walkedIn is cleared for each seating,
    // and AdvanceBoarding sets it again afterwards for a player who got in on foot.
    ped->seatedAfterFrame = currentFrame;
    ped->walkedIn = false;
    return true;
}

// An unknown handle is ignored, and a ped on foot only has its boarding ended. The ped's vehicle
// and seat are zeroed last, because they say which seat entry to erase.
void World::UnseatPed(int32_t pedHandle) {
    Ped* ped = FindPed(pedHandle);
    if (ped == nullptr) {
        return;
    }
    ped->boarding = Boarding::None; // put somewhere straight away: no getting in or out goes on
    if (ped->vehicle == 0) {
        return;
    }
    if (Vehicle* vehicle = FindVehicle(ped->vehicle)) {
        vehicle->seats.erase(ped->seat);
    }
    ped->vehicle = 0;
    ped->seat = 0;
}

// Moves the player's entry to another key and carries along what refers to the old one: the seat,
// the startedFor marks and the name. The new handle must not belong to another ped, whose entry
// would be overwritten.
void World::SetPlayerHandle(int32_t handle) {
    if (handle == playerHandle) {
        return;
    }
    Ped player = peds.at(playerHandle);
    peds.erase(playerHandle);
    player.handle = handle;
    if (Vehicle* vehicle = FindVehicle(player.vehicle)) {
        vehicle->seats[player.seat] = handle;
    }
    for (auto& [vehicleHandle, vehicle] : vehicleTable) {
        // Left at the old handle, EndFrame would take the player for a new driver and start the
        // engine once more.
        if (vehicle.startedFor == playerHandle) {
            vehicle.startedFor = handle; // the same driver under another handle
        }
    }
    peds[handle] = player;
    pedNames[player.name] = handle;
    playerHandle = handle;
}

// Returns false in every case, so that a caller can write the message and refuse in one statement.
// AlreadyBoarding works the same way.
bool World::SeatTaken(const Vehicle& vehicle, int32_t ped, std::string* error) const {
    const Ped* other = FindPed(ped);
    *error = "that seat of " + vehicle.name + " is taken by " + (other != nullptr ? other->name : "a ped");
    return false;
}

// Call it only while a boarding goes on: whatever is not GettingIn is reported as getting out.
bool World::AlreadyBoarding(std::string* error) const {
    *error = std::string("the player is getting ") +
             (peds.at(playerHandle).boarding == sim::Boarding::GettingIn ? "in" : "out") + " already";
    return false;
}

// Only notes what is to happen: the player stays on foot until AdvanceBoarding has counted the
// frames down. The count drops at the end of each frame, the current one included, so 3 frames
// begun in frame 10 seat the player at the end of frame 12. With 0 or 1 it happens at the end of
// the current frame.
bool World::StartGettingIn(int32_t vehicleHandle, int32_t seat, int frames, std::string* error) {
    Ped& player = peds.at(playerHandle);
    const Vehicle* vehicle = FindVehicle(vehicleHandle);
    if (vehicle == nullptr) {
        *error = "no such vehicle";
        return false;
    }
    if (player.boarding != Boarding::None) {
        return AlreadyBoarding(error);
    }
    if (player.vehicle != 0) {
        const Vehicle* sitting = FindVehicle(player.vehicle);
        *error = "the player sits in " + (sitting != nullptr ? sitting->name : std::string("a vehicle")) +
                 ": get out first (get-out, or leave), or change seats straight away with enter";
        return false;
    }
    auto taken = vehicle->seats.find(seat);
    // The player is on foot by now, so whoever is in the seat is someone else.
    if (taken != vehicle->seats.end()) {
        return SeatTaken(*vehicle, taken->second, error);
    }
    player.boarding = Boarding::GettingIn;
    // Lets AdvanceBoarding look at the player; without it the countdown would not run.
    mayBeBoarding = true;
    player.boardingVehicle = vehicleHandle;
    player.boardingSeat = seat;
    player.boardingFramesLeft = frames;
    return true;
}

// The player keeps the seat, and the vehicle keeps its driver, until the countdown ends. Frames
// count as in StartGettingIn.
bool World::StartGettingOut(int frames, std::string* error) {
    Ped& player = peds.at(playerHandle);
    if (player.boarding != Boarding::None) {
        return AlreadyBoarding(error);
    }
    if (player.vehicle == 0) {
        *error = "the player is on foot: there is nothing to get out of";
        return false;
    }
    player.boarding = Boarding::GettingOut;
    mayBeBoarding = true;
    player.boardingVehicle = player.vehicle;
    player.boardingSeat = player.seat;
    player.boardingFramesLeft = frames;
    return true;
}

// At the end of the last frame of getting in the player takes the seat kept for
// them; at the end of the last frame of getting out, the player is on foot.
void World::AdvanceBoarding() {
    if (!mayBeBoarding) {
        return; // the frames of a drive look the player up no more than before
    }
    Ped& player = peds.at(playerHandle);
    // The flag may be out of date, since UnseatPed and RemoveVehicle end a boarding without
    // lowering it. It is corrected here, at the next end of a frame.
    mayBeBoarding = player.boarding != Boarding::None;
    if (!mayBeBoarding || --player.boardingFramesLeft > 0) {
        return;
    }
    const int32_t vehicle = player.boardingVehicle;
    const Vehicle* target = FindVehicle(vehicle); // deleting the vehicle has ended the boarding
    if (player.boarding == Boarding::GettingIn && target != nullptr) {
        FrameEvent seated{FrameEvent::Kind::PlayerSeated, vehicle, target->name};
        std::string unused;
        SeatPed(playerHandle, vehicle, player.boardingSeat, &unused); // the seat was kept free
        // Has to follow SeatPed, which clears it. A player who walked in is spared the settling
        // frames of VehicleUsedBy.
        player.walkedIn = true;
        frameEvents.push_back(std::move(seated));
    } else if (target != nullptr) {
        FrameEvent onFoot{FrameEvent::Kind::PlayerOnFoot, vehicle, target->name};
        UnseatPed(playerHandle);
        frameEvents.push_back(std::move(onFoot));
    }
    // Seating and unseating have already done this; it matters when the vehicle was not found.
    player.boarding = Boarding::None;
}

// Turns a tap of the same frame into a hold by calling off its release. That is no second press,
// so justPressed is set only when the control was up. A control already held is refused.
bool World::Hold(int32_t control, std::string* error) {
    Control& c = controls[control];
    if (c.down && !c.releaseAtFrameEnd) {
        *error = "control " + std::to_string(control) + " is already down";
        return false;
    }
    if (!c.down) {
        c.justPressed = true;
    }
    c.down = true;
    c.releaseAtFrameEnd = false;
    return true;
}

// The control is down until EndFrame lets it go. Unlike Hold, this refuses a control that is down
// in any way, tapped or held.
bool World::Tap(int32_t control, std::string* error) {
    Control& c = controls[control];
    if (c.down) {
        *error = "control " + std::to_string(control) + " is already down";
        return false;
    }
    c.down = true;
    c.justPressed = true;
    c.releaseAtFrameEnd = true;
    return true;
}

// Clears the press too, so a control pressed and released within one frame reads as not pressed
// for the rest of it.
void World::Release(int32_t control) {
    Control& c = controls[control];
    c.down = false;
    c.justPressed = false;
    c.releaseAtFrameEnd = false;
}

void World::SetTimeOfDay(int minutes) {
    minuteOfDay = minutes;
    // By day the searchlight of every vehicle goes out. Nightfall switches none back on.
    if (!IsNight()) {
        for (auto& [handle, vehicle] : vehicleTable) {
            vehicle.state.searchLight = false;
        }
    }
}

void World::SetControlValue(int32_t control, int32_t value) { controls[control].value = value; }

const Control* World::FindControl(int32_t control) const {
    auto it = controls.find(control);
    return it == controls.end() ? nullptr : &it->second;
}

// Keeps the list sorted and without duplicates, as the binary searches in IsDisabled and
// WasWithheldLastFrame need. With 3 and 9 in it, 7 goes between them, and a second 7 changes
// nothing.
void World::Disable(int32_t control) {
    auto at = std::lower_bound(disabledNow.begin(), disabledNow.end(), control);
    if (at == disabledNow.end() || *at != control) {
        disabledNow.insert(at, control);
    }
}

bool World::IsDisabled(int32_t control) const {
    return std::binary_search(disabledNow.begin(), disabledNow.end(), control);
}

// Searches the list EndFrame swapped in, which is sorted because Disable built it that way.
bool World::WasWithheldLastFrame(int32_t control) const {
    return std::binary_search(withheldLastFrame.begin(), withheldLastFrame.end(), control);
}

// The order counts: the scene change is drawn from currentFrame, and the events are emptied first
// so that those VaryScene adds are still there during the frame.
void World::BeginFrame(int frame) {
    currentFrame = frame;
    frameEvents.clear();
    currentDraws.clear();
    if (variation.On(kVaryPullOut | kVaryReplace)) {
        VaryScene();
    }
}

// Between two frames the game may pull the player out of the seat (no exit button),
// or put a new vehicle in the place of the player's (the one the player sits in or
// is getting into).
void World::VaryScene() {
    Ped& player = peds.at(playerHandle);
    // A player getting out still has a vehicle and so counts as seated. Only a player on the way
    // in counts as boarding, and SceneChangeAt never pulls that one out.
    const bool boarding = player.vehicle == 0 && player.boarding == Boarding::GettingIn;
    Vehicle* vehicle = FindVehicle(boarding ? player.boardingVehicle : player.vehicle);
    if (vehicle == nullptr) {
        return;
    }
    switch (variation.SceneChangeAt(currentFrame, !boarding)) {
    case SceneChange::PullOut:
        frameEvents.push_back({FrameEvent::Kind::PlayerPulledOut, vehicle->handle, vehicle->name, 0});
        // This also ends a getting out that was under way.
        UnseatPed(playerHandle);
        break;
    case SceneChange::Replace:
        ReplaceVehicle(*vehicle);
        break;
    case SceneChange::None:
        break;
    }
}

// The same name and model, a new handle, fresh state, everyone in the same seats
// (and a player getting in or out goes on with the new one).
void World::ReplaceVehicle(Vehicle& vehicle) {
    // The first replacement gets 0x01000000, the next 0x01000001, and so on past handles already
    // in use.
    int32_t handle = kReplacementHandles + replacements;
    while (HandleInUse(handle)) {
        ++handle;
    }
    // The search resumes just after the handle taken, not from the start of the range.
    replacements = handle - kReplacementHandles + 1;
    Vehicle replacement;
    replacement.name = vehicle.name;
    replacement.handle = handle;
    replacement.model = vehicle.model;
    replacement.hasSiren = vehicle.hasSiren; // the same model, fitted the same way
    replacement.hasSearchlight = vehicle.hasSearchlight;
    replacement.seats = vehicle.seats;
    // Copied because vehicle refers into the table: after the erase it must not be touched, and
    // the old handle is still needed below.
    const int32_t old = vehicle.handle;
    vehicleTable.erase(old);
    for (const auto& [seat, ped] : replacement.seats) {
        if (Ped* p = FindPed(ped)) {
            // Only the handle changes. The seat and the frame of seating stay, so the settling
            // time does not begin again.
            p->vehicle = handle;
        }
    }
    Ped& player = peds.at(playerHandle);
    if (player.boarding != Boarding::None && player.boardingVehicle == old) {
        player.boardingVehicle = handle;
    }
    // The event and the name entry read replacement.name, so both come before the move into the
    // table.
    frameEvents.push_back({FrameEvent::Kind::VehicleReplaced, handle, replacement.name, old});
    vehicleNames[replacement.name] = handle;
    vehicleTable[handle] = std::move(replacement);
}

// False is a plain 0 even when booleans vary, since any other word would read as true. The draw is
// keyed by the native's name, the two extra words and the block of frames: frames 128 to 255 share
// one answer, and frame 256 may bring another true word.
int32_t World::BooleanAnswer(bool value, const char* native, uint64_t where, uint64_t more) const {
    if (!value || !variation.On(kVaryBooleans)) {
        return value ? 1 : 0;
    }
    // The same question gets the same answer for a while (128 frames).
    return Variation::TrueWord(
        variation.Draw(TextWord(native), where, more, static_cast<uint64_t>(currentFrame >> 7)));
}

// Here false varies as well. It may come back as 0x5A00, say, where the word is not 0 but its low
// byte is, so a caller has to look at that byte alone.
int32_t World::LowByteAnswer(bool value, const char* native, uint64_t where, uint64_t more) const {
    if (!variation.On(kVaryBooleans)) {
        return value ? 1 : 0;
    }
    return Variation::LowByteAnswer(
        value, variation.Draw(TextWord(native), where, more, static_cast<uint64_t>(currentFrame >> 7)));
}

// Answers with the handle of the vehicle a ped is in or getting into, or 0 for none. A real
// vehicle may also be answered with 0 for a while when that variation is on.
int32_t World::VehicleUsedBy(const Ped& ped) const {
    // Getting in, the vehicle is the one being got into; getting out, the ped still
    // sits in it.
    const bool gettingIn = ped.boarding == Boarding::GettingIn;
    const int32_t used = gettingIn ? ped.boardingVehicle : ped.vehicle;
    if (used == 0 || !variation.On(kVaryVehicleZero)) {
        return used;
    }
    // Up to three frames after a ped was put into a seat straight away, and a frame
    // now and then, the game has the ped in no vehicle yet.
    if (!gettingIn && !ped.walkedIn) {
        // Gives 0 to 3, fixed for one seating because the ped and its frame of seating key the
        // draw. Seated after frame 10 with a 2, the ped has no vehicle in frames 10, 11 and 12;
        // from 13 on only the test below can say so.
        const uint64_t settle = variation.Draw(TextWord("getting in"), static_cast<uint32_t>(ped.handle),
                                               static_cast<uint64_t>(ped.seatedAfterFrame)) %
                                4;
        if (currentFrame - ped.seatedAfterFrame <= static_cast<int>(settle)) {
            return 0;
        }
    }
    // Keyed by the frame alone, so within one frame the draw is the same for whichever ped is
    // asked about. It hits about 2 frames in 100, also while getting in.
    const uint64_t blip = variation.Draw(TextWord("no vehicle"), static_cast<uint64_t>(currentFrame));
    return blip % 100 < 2 ? 0 : used;
}

int32_t World::ControlValue(int32_t control) const {
    const Control* c = FindControl(control);
    // A control that was never set reads as being at rest.
    const int32_t value = c != nullptr ? c->value : kControlRest;
    if (!variation.On(kVaryControls)) {
        return value;
    }
    // In one block of 64 frames in four, the stick goes to an end for a few frames.
    const uint64_t draw = variation.Draw(TextWord("stick"), static_cast<uint32_t>(control),
                                         static_cast<uint64_t>(currentFrame >> 6));
    if (draw % 4 != 0) {
        return value;
    }
    // The flick starts 0 to 63 frames into the block and lasts 1 to 24. It does not run on into
    // the next block, which has a draw of its own: offset 60 with length 10 shows only in
    // positions 60 to 63.
    const int offset = static_cast<int>((draw >> 8) % 64);
    const int length = 1 + static_cast<int>((draw >> 16) % 24);
    const int at = currentFrame & 63;
    if (at < offset || at >= offset + length) {
        return value;
    }
    constexpr int32_t kEnds[] = {0, 254, 255};
    // Taken from the block's draw, so the stick stays at one end for the whole flick.
    return kEnds[(draw >> 24) % 3];
}

// Closes the frame: this frame's draws and disabled controls become last frame's, taps are let go,
// and dictionaries, the feed, engines and boarding move on by one frame. Events added here stay
// readable until the next BeginFrame empties them.
void World::EndFrame() {
    // Swapped, not moved: each list keeps its room for the frames to come.
    lastDraws.swap(currentDraws);
    // After the swap this holds the draws of an earlier frame, which must not mix with the next
    // frame's.
    currentDraws.clear();
    withheldLastFrame.swap(disabledNow);
    disabledNow.clear();
    for (auto& [index, control] : controls) {
        control.justPressed = false;
        if (control.releaseAtFrameEnd) {
            control.down = false;
            control.releaseAtFrameEnd = false;
        }
    }
    for (auto& [name, dictionary] : dictionaries) {
        // Only a count above 0 goes down, so a dictionary given -1 stays unloaded. One requested
        // in frame 5 with a count of 2 is loaded at the end of frame 6.
        if (dictionary.requested && !dictionary.loaded && dictionary.framesLeft > 0) {
            if (--dictionary.framesLeft == 0) {
                dictionary.loaded = true;
                DictionariesChanged();
            }
        }
    }
    // The feed lets a notification go at the end of the frame its lifetime after the
    // one it was posted in (one with the handle -1, which nobody can remove, too).
    for (auto it = notifications.begin(); it != notifications.end();) {
        // A negative lifetime means that notifications do not expire. With a lifetime of 100, one
        // posted in frame 20 goes at the end of frame 120.
        if (feedLifetime >= 0 && currentFrame - it->postedFrame >= feedLifetime) {
            frameEvents.push_back({FrameEvent::Kind::NotificationExpired, it->handle, it->text});
            it = notifications.erase(it);
        } else {
            ++it;
        }
    }
    // The game starts the engine when a driver gets in, at the end of the driver's
    // first frame at the wheel, and after that only when the driver accelerates (not
    // while climbing out), unless the script held it off in that very frame. Forced
    // brake lights last for the frame they are set in.
    const bool pedalDown = accelerating && peds.at(playerHandle).boarding != Boarding::GettingOut;
    for (auto& [handle, vehicle] : vehicleTable) {
        auto driver = vehicle.seats.find(kDriverSeat);
        if (driver == vehicle.seats.end()) {
            // Forgets the driver, so the same ped counts as a new one on coming back to the wheel.
            vehicle.startedFor = 0;
        } else if (driver->second != vehicle.startedFor) {
            // Noted even if the engine was held off, so the start for a new driver is tried once.
            // After that only the player's accelerating starts it.
            vehicle.startedFor = driver->second;
            vehicle.state.engineRunning = vehicle.state.engineRunning || !vehicle.engineHeldOff;
        } else if (driver->second == playerHandle && pedalDown && !vehicle.engineHeldOff) {
            vehicle.state.engineRunning = true;
        }
        // Holding off counts for one frame only, so it has to be asked for again in each frame.
        vehicle.engineHeldOff = false;
        if (!vehicle.brakeLightsSet) {
            vehicle.state.brakeLightsForced = false;
        }
        vehicle.brakeLightsSet = false;
    }
    // After the engines: a driver who takes the seat now has a first frame at the
    // wheel still to come.
    AdvanceBoarding();
}

// Only reports a text or notification that is still open, without closing it. The answer is empty
// when nothing is being built.
std::string World::OpenTextCommand() const {
    switch (building) {
    case Building::Text:
        return "a text begun with BeginTextEntry was never drawn with DrawTextAt";
    case Building::Notification:
        return "a notification begun with BeginNotification was never posted";
    case Building::None:
        break;
    }
    return "";
}

Vehicle* World::FindVehicle(int32_t handle) {
    auto it = vehicleTable.find(handle);
    return it == vehicleTable.end() ? nullptr : &it->second;
}

const Vehicle* World::FindVehicle(int32_t handle) const {
    auto it = vehicleTable.find(handle);
    return it == vehicleTable.end() ? nullptr : &it->second;
}

// A name entry can outlive the name: AddVehicle with "a" and then "b" on handle 5 leaves both
// leading to 5. The vehicle found must therefore still bear the name, and asking for "a" gives
// nullptr.
Vehicle* World::FindVehicleByName(const std::string& name) {
    auto named = vehicleNames.find(name);
    Vehicle* vehicle = named != vehicleNames.end() ? FindVehicle(named->second) : nullptr;
    return vehicle != nullptr && vehicle->name == name ? vehicle : nullptr;
}

const Vehicle* World::FindVehicleByName(const std::string& name) const {
    // The cast only shares the lookup; the other version changes nothing in the world.
    return const_cast<World*>(this)->FindVehicleByName(name);
}

Ped* World::FindPed(int32_t handle) {
    auto it = peds.find(handle);
    return it == peds.end() ? nullptr : &it->second;
}

const Ped* World::FindPed(int32_t handle) const {
    auto it = peds.find(handle);
    return it == peds.end() ? nullptr : &it->second;
}

// Checks the name found against the ped, for the same reason as FindVehicleByName.
const Ped* World::FindPedByName(const std::string& name) const {
    auto named = pedNames.find(name);
    const Ped* ped = named != pedNames.end() ? FindPed(named->second) : nullptr;
    return ped != nullptr && ped->name == name ? ped : nullptr;
}

// A model that was never registered is neither plane nor heli.
bool World::IsPlane(uint32_t model) const {
    auto it = models.find(model);
    return it != models.end() && it->second == VehicleKind::Plane;
}

bool World::IsHeli(uint32_t model) const {
    auto it = models.find(model);
    return it != models.end() && it->second == VehicleKind::Heli;
}

void World::RequestDictionary(std::string_view name) {
    auto known = dictionaries.find(name);
    if (known == dictionaries.end()) {
        known = dictionaries.emplace(std::string(name), TextureDictionary{}).first;
    }
    TextureDictionary& dictionary = known->second;
    // Asking again while a request stands changes nothing, so a script may ask in every frame
    // without restarting the countdown.
    if (dictionary.requested) {
        return;
    }
    auto delay = textureDelays.find(name);
    // A delay set for this name goes before the default; a varied one, drawn below, replaces
    // either.
    int frames = delay != textureDelays.end() ? delay->second : defaultTextureDelay;
    if (variation.On(kVaryTextures)) {
        const std::string named(name);
        // The count of requests for this name is part of the key, so asking again after a release
        // may give another delay. Releasing does not reset that count.
        const uint64_t draw = variation.Draw(TextWord("texture"), TextWord(named.c_str()),
                                             static_cast<uint64_t>(dictionaryRequests[named]++));
        const uint32_t roll = static_cast<uint32_t>(draw % 10);
        const int later = static_cast<int>((draw >> 8) % 540);
        // Of ten draws, four load at once, three after 1 to 60 frames, two after 61 to 600, and
        // one never, as EndFrame leaves -1 alone.
        frames = roll < 4 ? 0 : roll < 7 ? 1 + later % 60 : roll < 9 ? 61 + later : -1;
    }
    dictionary.requested = true;
    dictionary.framesLeft = frames;
    // With no delay the dictionary is loaded within this very call, before any EndFrame.
    dictionary.loaded = frames == 0;
    DictionariesChanged();
}

// The entry stays but goes back to unrequested, so the next request starts afresh. An unknown name
// is ignored.
void World::ReleaseDictionary(std::string_view name) {
    auto it = dictionaries.find(name);
    if (it != dictionaries.end()) {
        it->second = TextureDictionary{};
        DictionariesChanged();
    }
}

bool World::DictionaryLoaded(std::string_view name) const {
    auto it = dictionaries.find(name);
    return it != dictionaries.end() && it->second.loaded;
}

// Looks first in a short list of recent answers, compared by pool entry instead of by text. Those
// answers hold only until a dictionary changes, so code that alters one must call
// DictionariesChanged, as requesting, releasing and loading do.
bool World::DictionaryLoaded(PooledString name) const {
    for (const LoadedAnswer& answer : loadedAnswers) {
        if (answer.name == name.poolEntry()) {
            return answer.loaded;
        }
    }
    const bool loaded = DictionaryLoaded(name.str());
    // Moves the last slot to the front, where the new answer overwrites it: A B C becomes C A B,
    // and then C is replaced. The answer stored longest ago is the one lost.
    std::rotate(loadedAnswers.rbegin(), loadedAnswers.rbegin() + 1, loadedAnswers.rend());
    loadedAnswers[0] = {name.poolEntry(), loaded};
    return loaded;
}

namespace {

// Made on the first call and kept, so checking a label does not build a new PooledString each
// time.
const PooledString& StringEntry() {
    static const PooledString entry("STRING");
    return entry;
}

} // namespace

// Opens a text, which then needs one AddComponent and a DrawText to close it. Only one text or
// notification can be open at a time, and a refusal leaves the open one as it was.
bool World::BeginText(PooledString label, std::string& error) {
    if (building == Building::Notification) {
        error = "a notification is being built (BeginNotification without PostNotification)";
        return false;
    }
    if (building == Building::Text) {
        error = "the previous BeginTextEntry was never drawn with DrawTextAt";
        return false;
    }
    if (label != StringEntry()) {
        error = "the text entry must be \"STRING\", not \"" + std::string(label.str()) + "\"";
        return false;
    }
    building = Building::Text;
    componentAdded = false;
    component = {};
    return true;
}

// The counterpart of BeginText, closed by PostNotification. Both share the same component, which
// is why neither may start inside the other.
bool World::BeginNotification(PooledString label, std::string& error) {
    if (building == Building::Text) {
        error = "a text entry is open (BeginTextEntry without DrawTextAt)";
        return false;
    }
    if (building == Building::Notification) {
        error = "the previous BeginNotification was never posted";
        return false;
    }
    if (label != StringEntry()) {
        error = "the notification's text entry must be \"STRING\", not \"" + std::string(label.str()) + "\"";
        return false;
    }
    building = Building::Notification;
    componentAdded = false;
    component = {};
    return true;
}

// Serves texts and notifications alike. The flag, not the component, tells whether one was given,
// so an empty text counts too.
bool World::AddComponent(PooledString text, std::string& error) {
    if (building == Building::None) {
        error = "no BeginTextEntry or BeginNotification before it";
        return false;
    }
    if (componentAdded) {
        error = "a second string component for the same text";
        return false;
    }
    componentAdded = true;
    component = text;
    return true;
}

// Needs an open text with its component. A refusal changes nothing, so a text that lacks only its
// component can still be given one and drawn.
bool World::DrawText(float x, float y, std::string& error) {
    if (building != Building::Text || !componentAdded) {
        if (building == Building::Notification) {
            error = "no BeginTextEntry(\"STRING\") since the previous DrawTextAt (a notification is being "
                    "built)";
        } else {
            error = building == Building::Text
                        ? "no AddTextComponentString since BeginTextEntry"
                        : "no BeginTextEntry(\"STRING\") and AddTextComponentString since the "
                          "previous DrawTextAt";
        }
        return false;
    }
    // Texts and sprites go into one list, which keeps the order in which they were drawn.
    DrawnText& drawn = std::get<DrawnText>(currentDraws.emplace_back(std::in_place_type<DrawnText>));
    drawn.style = style;
    drawn.text = component;
    drawn.x = x;
    drawn.y = y;
    // A style holds for one text only and must be set again for the next. A refused draw leaves it
    // in place.
    style = TextStyle{};
    building = Building::None;
    componentAdded = false;
    component = {};
    return true;
}

// The caller's handle is written only on success. The notification joins the feed after its handle
// is chosen, so NotificationHandle compares it with the earlier ones alone.
bool World::PostNotification(int32_t* handle, std::string& error) {
    if (building != Building::Notification || !componentAdded) {
        error = building == Building::Notification ? "no AddTextComponentString since BeginNotification"
                                                   : "no BeginNotification(\"STRING\") before it";
        return false;
    }
    Notification posted;
    posted.handle = NotificationHandle();
    posted.text = std::string(component.str());
    posted.postedFrame = currentFrame;
    notifications.push_back(posted);
    frameEvents.push_back({FrameEvent::Kind::NotificationPosted, posted.handle, posted.text});
    *handle = posted.handle;
    building = Building::None;
    componentAdded = false;
    component = {};
    return true;
}

// The next notification's handle: counting up from 1, or when notifications vary
// -1 (none) now and then, or a large one.
int32_t World::NotificationHandle() {
    // The counter moves on even when another handle is given in the end, so varied answers leave
    // no number to be counted twice.
    const int32_t counted = nextNotification++;
    if (!variation.On(kVaryNotifications)) {
        return counted;
    }
    const uint64_t draw =
        variation.Draw(TextWord("notification"), static_cast<uint64_t>(notificationsPosted++));
    const int32_t small = static_cast<int32_t>((draw >> 8) % 4096);
    int32_t handle = counted;
    // Two draws in ten give -1, one each goes to the four unusual ranges, and four keep the
    // counted handle. With small at most 4095, none of the sums overflows, and -2 - small stays
    // clear of -1.
    switch (draw % 10) {
    case 0:
    case 1:
        return -1;
    case 2:
        handle = INT32_MAX - small;
        break;
    case 3:
        handle = INT32_MIN + small;
        break;
    case 4:
        handle = 0x40000000 + small * 4099;
        break;
    case 5:
        handle = -2 - small;
        break;
    default:
        break;
    }
    // An answer of -1 has returned before this check, so several notifications on the feed can
    // have it at once.
    for (const Notification& live : notifications) {
        if (live.handle == handle) {
            return counted; // a handle on the feed is not given twice
        }
    }
    return handle;
}

// Takes the first match only. An unknown handle is ignored and leaves no event.
void World::RemoveNotification(int32_t handle) {
    for (auto it = notifications.begin(); it != notifications.end(); ++it) {
        if (it->handle == handle) {
            // Recorded before the erase, after which the text can no longer be read through the
            // iterator.
            frameEvents.push_back({FrameEvent::Kind::NotificationRemoved, handle, it->text});
            notifications.erase(it);
            return;
        }
    }
}

void World::DrawSprite(const DrawnSprite& sprite) {
    DrawnSprite& drawn = std::get<DrawnSprite>(currentDraws.emplace_back(sprite));
    // Fixed at the moment of drawing, whatever the caller's sprite said: a dictionary that loads
    // later in the frame does not change it.
    drawn.dictionaryLoaded = DictionaryLoaded(sprite.dictionary);
}

// The event is gone at the next BeginFrame, which leaves the count alone.
void World::SkipRadio() {
    ++radioSkips;
    frameEvents.push_back({FrameEvent::Kind::RadioSkipped, 0, ""});
}

} // namespace sim
