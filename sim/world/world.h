// The simulated game: peds, vehicles and seats, the controls, time scale, radio,
// notification feed, streamed texture dictionaries, screen and the per-frame draw
// list. Natives (natives.h) read and change it; scenarios set it up and inspect it.
// Portable C++: no platform code here.
#pragma once

#include "sim/world/text_pool.h"
#include "sim/world/variation.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace sim {

enum class VehicleKind { Car, Plane, Heli };
const char* KindName(VehicleKind kind);

constexpr int kDoors = 8;
constexpr int kWindows = 4;
constexpr int kNeons = 4;
constexpr int32_t kDriverSeat = -1;
constexpr int32_t kControlRest = 127;
// How many frames after the frame it was posted in the feed lets a notification go
// by itself (five seconds at 60 frames a second); RemoveNotification only takes it
// off sooner, and one posted with the handle -1, which cannot be removed, goes then.
constexpr int kFeedLifetimeFrames = 300;
// How long the player takes to get into a seat (open the door, climb in, shut it)
// and out of one (open the door, climb out), when a scenario says no other: a
// second and a half and a second at 60 frames a second, for a player standing at
// the door. The game's documentation gives no figure; these are our choice.
constexpr int kGetInFrames = 90;
constexpr int kGetOutFrames = 60;

struct Door {
    bool open = false;
    bool loose = false;   // opened loose (swinging)
    bool canBreak = true; // this door may break off
    bool operator==(const Door&) const = default;
};

// Everything a vehicle shows, compared frame to frame for the story.
struct VehicleState {
    std::array<Door, kDoors> doors{};
    std::array<bool, kWindows> windowDown{};
    bool leftIndicator = false;
    bool rightIndicator = false;
    bool interiorLight = false;
    std::array<bool, kNeons> neon{};
    bool siren = false;
    bool searchLight = false;
    bool engineRunning = false;
    bool brakeLightsForced = false; // lit by SetVehicleBrakeLights in this frame
    bool stopped = true;            // a vehicle stands still until a scenario sets it moving
    bool doorsBreakable = true;
    bool operator==(const VehicleState&) const = default;
};

struct Vehicle {
    std::string name;
    int32_t handle = 0;
    uint32_t model = 0;
    VehicleState state;
    std::map<int32_t, int32_t> seats; // seat index -> ped handle; -1 is the driver
    bool hasSiren = false;            // fitted with a siren (an ordinary car is not)
    bool hasSearchlight = false;      // fitted with a search light
    bool engineHeldOff = false;       // SetVehicleEngineOn(v, false, ...) in this frame
    bool brakeLightsSet = false;      // SetVehicleBrakeLights(v, true) in this frame
    int32_t startedFor = 0;           // the driver whose getting in started the engine
};

// Getting into a seat or out of one takes frames (only the player does it here).
enum class Boarding : uint8_t { None, GettingIn, GettingOut };

struct Ped {
    std::string name;
    int32_t handle = 0;
    uint32_t model = 0;
    int32_t vehicle = 0; // the vehicle whose seat the ped sits in, 0 on foot
    int32_t seat = 0;
    int seatedAfterFrame = 0; // the frame that had run when the ped took the seat
    bool walkedIn = false;    // took the seat by getting in, not put into it straight
    Boarding boarding = Boarding::None;
    int32_t boardingVehicle = 0; // the vehicle being got into or out of
    int32_t boardingSeat = 0;    // the seat being got into or out of
    int boardingFramesLeft = 0;  // frames of getting in or out still to come
};

struct Control {
    bool down = false;
    bool justPressed = false;       // went down for this frame
    bool releaseAtFrameEnd = false; // a one-frame tap
    int32_t value = kControlRest;
};

// The style the text natives set for the next DrawTextAt; reset after each draw.
struct TextStyle {
    int32_t font = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    std::array<int32_t, 4> colour{255, 255, 255, 255};
    float wrapStart = 0.0f;
    float wrapEnd = 1.0f;
    int32_t centre = 0;
    int32_t proportional = 0;
    bool dropShadowSet = false;
    std::array<int32_t, 5> dropShadow{};
    bool edgeSet = false;
    std::array<int32_t, 5> edge{};
    bool operator==(const TextStyle&) const = default;
};

struct DrawnText {
    TextStyle style;
    PooledString text;
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const DrawnText&) const = default;
};

struct DrawnSprite {
    PooledString dictionary;
    PooledString texture;
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float heading = 0.0f;
    std::array<int32_t, 4> colour{};
    bool dictionaryLoaded = false; // the game draws nothing from an unloaded dictionary
    bool operator==(const DrawnSprite&) const = default;
};

using DrawItem = std::variant<DrawnText, DrawnSprite>;
using DrawList = std::vector<DrawItem>;

struct Notification {
    int32_t handle = 0;
    std::string text;
    int postedFrame = 0;
};

struct TextureDictionary {
    bool requested = false;
    bool loaded = false;
    int framesLeft = 0; // until loaded, while requested; negative: never
};

// Things that happened in a frame that are not visible as state afterwards.
struct FrameEvent {
    enum class Kind {
        NotificationPosted,
        NotificationRemoved,
        NotificationExpired,
        RadioSkipped,
        PlayerPulledOut,
        VehicleReplaced,
        PlayerSeated, // the player's getting in ended in the seat
        PlayerOnFoot  // the player's getting out ended on foot
    };
    Kind kind;
    int32_t handle = 0; // the notification; the vehicle the player was pulled out of, got into or
                        // out of; the replacement
    std::string text;   // the notification's; the vehicle's name
    int32_t was = 0;    // the vehicle a replacement took the place of
};

class World {
  public:
    World();

    // --- set-up, by scenarios and tests --------------------------------------
    // Registers a model's kind. A model registered twice must keep its kind.
    bool RegisterModel(uint32_t model, VehicleKind kind, std::string* error);
    int32_t NewHandle(); // the next free entity handle
    bool HandleInUse(int32_t handle) const;
    Vehicle& AddVehicle(const std::string& name, int32_t handle, uint32_t model);
    Ped& AddPed(const std::string& name, int32_t handle, uint32_t model);
    bool RemoveVehicle(int32_t handle);
    // Puts a ped in a seat (leaving any seat it had), or on foot with vehicle 0,
    // straight away: for the player, that ends any getting in or out.
    bool SeatPed(int32_t ped, int32_t vehicle, int32_t seat, std::string* error);
    void UnseatPed(int32_t ped);
    // The player, on foot, starts getting into a free seat: for FRAMES frames the
    // vehicle is the one the player uses, and the seat is kept for the player, who
    // takes it at the end of the last of them. Getting out: for FRAMES frames the
    // player still sits there, using the vehicle, and is on foot at the end of the
    // last. Neither starts while the player is getting in or out already.
    bool StartGettingIn(int32_t vehicle, int32_t seat, int frames, std::string* error);
    bool StartGettingOut(int frames, std::string* error);
    void SetPlayerHandle(int32_t handle); // renames the player's ped handle

    // Controls: a press takes effect in the next frame the script runs.
    bool Hold(int32_t control, std::string* error);
    bool Tap(int32_t control, std::string* error);
    void Release(int32_t control);
    void SetControlValue(int32_t control, int32_t value);
    // The player holds the accelerator down (or lets it go): at the wheel that starts
    // an engine that is off.
    void SetAccelerating(bool on) { accelerating = on; }
    bool playerAccelerates() const { return accelerating; }

    void SetTextureDelay(int frames) { defaultTextureDelay = frames; }
    void SetTextureDelay(const std::string& dictionary, int frames) { textureDelays[dictionary] = frames; }
    // The time of day, in minutes from midnight; a search light lights only at night.
    // Day puts out every search light.
    void SetTimeOfDay(int minutes);
    int timeOfDay() const { return minuteOfDay; }
    bool IsNight() const { return minuteOfDay >= kNightFrom || minuteOfDay < kNightUntil; }
    static constexpr int kNightFrom = 20 * 60;
    static constexpr int kNightUntil = 6 * 60;
    // Frames a notification stays in the feed unless removed sooner; -1: for ever.
    void SetFeedLifetime(int frames) { feedLifetime = frames; }
    int feedLifetimeFrames() const { return feedLifetime; }
    void SetScreen(int32_t width, int32_t height) {
        screenWidth = width;
        screenHeight = height;
    }

    // --- frame ---------------------------------------------------------------
    void BeginFrame(int frame);
    // Ends the frame: keeps its draw list, remembers the withheld controls,
    // advances edges and texture timers, lets the feed drop notifications whose
    // time is up, puts out brake lights not set in the frame, and lets the game start
    // engines.
    void EndFrame();
    // A text command still open at the end of a frame, or "" when none.
    std::string OpenTextCommand() const;

    // --- queries -------------------------------------------------------------
    Vehicle* FindVehicle(int32_t handle);
    const Vehicle* FindVehicle(int32_t handle) const;
    const Vehicle* FindVehicleByName(const std::string& name) const;
    Vehicle* FindVehicleByName(const std::string& name);
    Ped* FindPed(int32_t handle);
    const Ped* FindPed(int32_t handle) const;
    const Ped* FindPedByName(const std::string& name) const;
    const Ped& player() const { return peds.at(playerHandle); }
    int32_t playerPed() const { return playerHandle; }
    const std::map<int32_t, Vehicle>& vehicles() const { return vehicleTable; }
    const std::map<int32_t, Ped>& allPeds() const { return peds; }
    bool IsPlane(uint32_t model) const;
    bool IsHeli(uint32_t model) const;

    const Control* FindControl(int32_t control) const;
    bool IsDisabled(int32_t control) const;
    bool WasWithheldLastFrame(int32_t control) const;
    // In ascending order, each once.
    const std::vector<int32_t>& withheldInLastFrame() const { return withheldLastFrame; }

    const DrawList& drawList() const { return currentDraws; }       // the frame being run
    const DrawList& lastFrameDrawList() const { return lastDraws; } // the frame that ended last
    const std::vector<Notification>& feed() const { return notifications; }
    const std::vector<FrameEvent>& events() const { return frameEvents; }
    const std::map<std::string, TextureDictionary, std::less<>>& textureDictionaries() const {
        return dictionaries;
    }

    int frame() const { return currentFrame; }
    float timeScale = 1.0f;
    int radioSkips = 0;
    // The display the pictures are drawn at.
    int32_t screenWidth = 1920;
    int32_t screenHeight = 1080;
    // What the game's resolution query answers: always 1280 x 720, whatever the
    // display (a scenario may make it answer otherwise).
    int32_t resolutionWidth = 1280;
    int32_t resolutionHeight = 720;
    // Results a scenario forces for a native, by name, in place of the world's
    // answer (the raw 32 bits the plug-in receives).
    std::map<std::string, int32_t> forcedResults;
    // The answers the game is free to give, varied from a seed (off at first).
    Variation variation;
    // A boolean answer, varied within its meaning when booleans vary: WHERE says
    // which question it answers (the native and its arguments).
    int32_t BooleanAnswer(bool value, const char* native, uint64_t where = 0, uint64_t more = 0) const;
    int32_t LowByteAnswer(bool value, const char* native, uint64_t where = 0, uint64_t more = 0) const;
    // The vehicle a ped is using, as the game answers: the one it sits in, or is
    // getting into or out of; a varied game answers none now and then.
    int32_t VehicleUsedBy(const Ped& ped) const;
    // A control's value, as the game answers: flicked to either end now and then.
    int32_t ControlValue(int32_t control) const;

    // --- what the natives do (natives.cpp calls these) -------------------------
    void Disable(int32_t control);
    void RequestDictionary(std::string_view name);
    void ReleaseDictionary(std::string_view name);
    bool DictionaryLoaded(std::string_view name) const;
    // The same for a pooled name, remembered until a dictionary changes (every
    // sprite asks it).
    bool DictionaryLoaded(PooledString name) const;
    bool DictionaryLoaded(const char* name) const { return DictionaryLoaded(std::string_view(name)); }

    // Text commands. Each returns false, with what was malformed in ERROR, for a
    // malformed one.
    bool BeginText(PooledString label, std::string& error);
    bool BeginNotification(PooledString label, std::string& error);
    bool AddComponent(PooledString text, std::string& error);
    bool DrawText(float x, float y, std::string& error);
    bool PostNotification(int32_t* handle, std::string& error);
    void RemoveNotification(int32_t handle);
    TextStyle& pendingStyle() { return style; }
    void DrawSprite(const DrawnSprite& sprite);
    void SkipRadio();

  private:
    std::map<uint32_t, VehicleKind> models;
    std::map<int32_t, Vehicle> vehicleTable;
    std::map<int32_t, Ped> peds;
    // Handles by name, so that a scene of many thousand vehicles sets up in
    // linear time; a lookup checks the name it finds.
    std::unordered_map<std::string, int32_t> vehicleNames;
    std::unordered_map<std::string, int32_t> pedNames;
    int32_t playerHandle = 1;
    int32_t nextHandle = 2;

    std::map<int32_t, Control> controls;
    // Sorted sets of control indices; kept as vectors so a frame reuses their room.
    std::vector<int32_t> disabledNow;
    std::vector<int32_t> withheldLastFrame;

    int defaultTextureDelay = 0;
    std::map<std::string, int, std::less<>> textureDelays;
    std::map<std::string, TextureDictionary, std::less<>> dictionaries;
    struct LoadedAnswer {
        const std::string* name = nullptr; // a pool entry
        bool loaded = false;
    };
    mutable std::array<LoadedAnswer, 4> loadedAnswers{}; // cleared whenever a dictionary changes
    void DictionariesChanged() { loadedAnswers = {}; }

    enum class Building { None, Text, Notification };
    Building building = Building::None;
    bool componentAdded = false;
    PooledString component;
    TextStyle style;
    DrawList currentDraws;
    DrawList lastDraws;

    void VaryScene();
    void ReplaceVehicle(Vehicle& vehicle);
    // The reasons a seat cannot be taken or a getting in or out started; each gives false.
    bool SeatTaken(const Vehicle& vehicle, int32_t ped, std::string* error) const;
    bool AlreadyBoarding(std::string* error) const;
    void AdvanceBoarding();
    int32_t NotificationHandle();

    std::vector<Notification> notifications;
    int32_t nextNotification = 1;
    int32_t notificationsPosted = 0;
    std::map<std::string, int32_t> dictionaryRequests;
    int32_t replacements = 0;
    int feedLifetime = kFeedLifetimeFrames;
    int minuteOfDay = 21 * 60; // night, as the pictures' dusk road
    bool accelerating = false;
    bool mayBeBoarding = false; // set when the player starts getting in or out; cleared once seen over
    std::vector<FrameEvent> frameEvents;
    int currentFrame = 0;
};

} // namespace sim
