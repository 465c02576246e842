#include "sim/world/world.h"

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

World::World() {
    Ped player;
    player.name = "player";
    player.handle = playerHandle;
    peds[playerHandle] = player;
}

bool World::RegisterModel(uint32_t model, VehicleKind kind, std::string* error) {
    auto [it, inserted] = models.emplace(model, kind);
    if (!inserted && it->second != kind) {
        *error = "model " + std::to_string(model) + " is already a " + KindName(it->second);
        return false;
    }
    return true;
}

int32_t World::NewHandle() {
    while (HandleInUse(nextHandle) || nextHandle == 0) {
        ++nextHandle;
    }
    return nextHandle++;
}

bool World::HandleInUse(int32_t handle) const {
    return vehicleTable.count(handle) != 0 || peds.count(handle) != 0;
}

Vehicle& World::AddVehicle(const std::string& name, int32_t handle, uint32_t model) {
    Vehicle& vehicle = vehicleTable[handle];
    vehicle.name = name;
    vehicle.handle = handle;
    vehicle.model = model;
    return vehicle;
}

Ped& World::AddPed(const std::string& name, int32_t handle, uint32_t model) {
    Ped& ped = peds[handle];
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
    for (const auto& [seat, ped] : vehicle->seats) {
        if (Ped* p = FindPed(ped)) {
            p->vehicle = 0;
            p->seat = 0;
        }
    }
    vehicleTable.erase(handle);
    return true;
}

bool World::SeatPed(int32_t pedHandle, int32_t vehicleHandle, int32_t seat, std::string* error) {
    Ped* ped = FindPed(pedHandle);
    Vehicle* vehicle = FindVehicle(vehicleHandle);
    if (ped == nullptr || vehicle == nullptr) {
        *error = "no such ped or vehicle";
        return false;
    }
    auto taken = vehicle->seats.find(seat);
    if (taken != vehicle->seats.end() && taken->second != pedHandle) {
        const Ped* other = FindPed(taken->second);
        *error =
            "that seat of " + vehicle->name + " is taken by " + (other != nullptr ? other->name : "a ped");
        return false;
    }
    UnseatPed(pedHandle);
    vehicle->seats[seat] = pedHandle;
    ped->vehicle = vehicleHandle;
    ped->seat = seat;
    return true;
}

void World::UnseatPed(int32_t pedHandle) {
    Ped* ped = FindPed(pedHandle);
    if (ped == nullptr || ped->vehicle == 0) {
        return;
    }
    if (Vehicle* vehicle = FindVehicle(ped->vehicle)) {
        vehicle->seats.erase(ped->seat);
    }
    ped->vehicle = 0;
    ped->seat = 0;
}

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
    peds[handle] = player;
    playerHandle = handle;
}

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

void World::Release(int32_t control) {
    Control& c = controls[control];
    c.down = false;
    c.justPressed = false;
    c.releaseAtFrameEnd = false;
}

void World::SetTimeOfDay(int minutes) {
    minuteOfDay = minutes;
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

void World::BeginFrame(int frame) {
    currentFrame = frame;
    frameEvents.clear();
    currentDraws.clear();
}

void World::EndFrame() {
    lastDraws = std::move(currentDraws);
    currentDraws.clear();
    withheldLastFrame = std::move(disabledNow);
    disabledNow.clear();
    for (auto& [index, control] : controls) {
        control.justPressed = false;
        if (control.releaseAtFrameEnd) {
            control.down = false;
            control.releaseAtFrameEnd = false;
        }
    }
    for (auto& [name, dictionary] : dictionaries) {
        if (dictionary.requested && !dictionary.loaded && dictionary.framesLeft > 0) {
            if (--dictionary.framesLeft == 0) {
                dictionary.loaded = true;
            }
        }
    }
    // The feed lets a notification go at the end of the last frame of its lifetime,
    // counting the frame it was posted in.
    for (auto it = notifications.begin(); it != notifications.end();) {
        if (feedLifetime >= 0 && currentFrame - it->postedFrame + 1 >= feedLifetime) {
            frameEvents.push_back({FrameEvent::Kind::NotificationExpired, it->handle, it->text});
            it = notifications.erase(it);
        } else {
            ++it;
        }
    }
    // The game runs the engine of a vehicle with someone in the driver's seat,
    // unless the script held it off in this very frame.
    // Forced brake lights last for the frame they are set in.
    for (auto& [handle, vehicle] : vehicleTable) {
        if (vehicle.seats.count(kDriverSeat) != 0 && !vehicle.engineHeldOff) {
            vehicle.state.engineRunning = true;
        }
        vehicle.engineHeldOff = false;
        if (!vehicle.brakeLightsSet) {
            vehicle.state.brakeLightsForced = false;
        }
        vehicle.brakeLightsSet = false;
    }
}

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

Vehicle* World::FindVehicleByName(const std::string& name) {
    for (auto& [handle, vehicle] : vehicleTable) {
        if (vehicle.name == name) {
            return &vehicle;
        }
    }
    return nullptr;
}

const Vehicle* World::FindVehicleByName(const std::string& name) const {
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

const Ped* World::FindPedByName(const std::string& name) const {
    for (const auto& [handle, ped] : peds) {
        if (ped.name == name) {
            return &ped;
        }
    }
    return nullptr;
}

bool World::IsPlane(uint32_t model) const {
    auto it = models.find(model);
    return it != models.end() && it->second == VehicleKind::Plane;
}

bool World::IsHeli(uint32_t model) const {
    auto it = models.find(model);
    return it != models.end() && it->second == VehicleKind::Heli;
}

void World::RequestDictionary(const std::string& name) {
    TextureDictionary& dictionary = dictionaries[name];
    if (dictionary.requested) {
        return;
    }
    auto delay = textureDelays.find(name);
    const int frames = delay != textureDelays.end() ? delay->second : defaultTextureDelay;
    dictionary.requested = true;
    dictionary.framesLeft = frames;
    dictionary.loaded = frames == 0;
}

void World::ReleaseDictionary(const std::string& name) {
    auto it = dictionaries.find(name);
    if (it != dictionaries.end()) {
        it->second = TextureDictionary{};
    }
}

bool World::DictionaryLoaded(const std::string& name) const {
    auto it = dictionaries.find(name);
    return it != dictionaries.end() && it->second.loaded;
}

std::string World::BeginText(const std::string& label) {
    if (building == Building::Notification) {
        return "a notification is being built (BeginNotification without PostNotification)";
    }
    if (building == Building::Text) {
        return "the previous BeginTextEntry was never drawn with DrawTextAt";
    }
    if (label != "STRING") {
        return "the text entry must be \"STRING\", not \"" + label + "\"";
    }
    building = Building::Text;
    componentAdded = false;
    component.clear();
    return "";
}

std::string World::BeginNotification(const std::string& label) {
    if (building == Building::Text) {
        return "a text entry is open (BeginTextEntry without DrawTextAt)";
    }
    if (building == Building::Notification) {
        return "the previous BeginNotification was never posted";
    }
    if (label != "STRING") {
        return "the notification's text entry must be \"STRING\", not \"" + label + "\"";
    }
    building = Building::Notification;
    componentAdded = false;
    component.clear();
    return "";
}

std::string World::AddComponent(const std::string& text) {
    if (building == Building::None) {
        return "no BeginTextEntry or BeginNotification before it";
    }
    if (componentAdded) {
        return "a second string component for the same text";
    }
    componentAdded = true;
    component = text;
    return "";
}

std::string World::DrawText(float x, float y) {
    if (building != Building::Text || !componentAdded) {
        if (building == Building::Notification) {
            return "no BeginTextEntry(\"STRING\") since the previous DrawTextAt (a notification is being "
                   "built)";
        }
        return building == Building::Text
                   ? "no AddTextComponentString since BeginTextEntry"
                   : "no BeginTextEntry(\"STRING\") and AddTextComponentString since the "
                     "previous DrawTextAt";
    }
    DrawnText drawn;
    drawn.style = style;
    drawn.text = component;
    drawn.x = x;
    drawn.y = y;
    currentDraws.emplace_back(std::move(drawn));
    style = TextStyle{};
    building = Building::None;
    componentAdded = false;
    component.clear();
    return "";
}

std::string World::PostNotification(int32_t* handle) {
    if (building != Building::Notification || !componentAdded) {
        return building == Building::Notification ? "no AddTextComponentString since BeginNotification"
                                                  : "no BeginNotification(\"STRING\") before it";
    }
    Notification posted;
    posted.handle = nextNotification++;
    posted.text = component;
    posted.postedFrame = currentFrame;
    notifications.push_back(posted);
    frameEvents.push_back({FrameEvent::Kind::NotificationPosted, posted.handle, posted.text});
    *handle = posted.handle;
    building = Building::None;
    componentAdded = false;
    component.clear();
    return "";
}

void World::RemoveNotification(int32_t handle) {
    for (auto it = notifications.begin(); it != notifications.end(); ++it) {
        if (it->handle == handle) {
            frameEvents.push_back({FrameEvent::Kind::NotificationRemoved, handle, it->text});
            notifications.erase(it);
            return;
        }
    }
}

void World::DrawSprite(DrawnSprite sprite) {
    sprite.dictionaryLoaded = DictionaryLoaded(sprite.dictionary);
    currentDraws.emplace_back(std::move(sprite));
}

void World::SkipRadio() {
    ++radioSkips;
    frameEvents.push_back({FrameEvent::Kind::RadioSkipped, 0, ""});
}

} // namespace sim
