// Random but legal play, as scenario lines: the player getting in and out of
// vehicles of every kind, mostly over frames as a player climbs in and out, now
// and then at once, other peds taking the wheel, vehicles appearing and
// going, every control the plug-in reads going down and up in any pattern, axis
// values over the whole 32-bit range, late or missing textures, odd screens and
// stray query results. The same seed always gives the same play.
//
// The generator keeps its own picture of the scene (who sits where, where the
// player is getting in or out and for how many frames more, which controls are
// down, which handles and models are taken), follows it through every frame of a
// step as the game does (seats taken and left at the end of getting in and out,
// the player pulled out by a varied game, foreseen from its seed), so that every
// line it writes is one the stand-in host accepts.
#pragma once

#include "sim/world/variation.h"

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace soak {

// A deterministic 64-bit generator (splitmix64), the same on every standard library.
class Random {
  public:
    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t Next();
    uint32_t Below(uint32_t bound);             // 0 .. bound-1; bound > 0
    int32_t Between(int32_t low, int32_t high); // low .. high, both included
    bool Chance(uint32_t percent) { return Below(100) < percent; }

  private:
    uint64_t state;
};

// Scenario lines (each ending in '\n') to apply before `frames` frames run.
struct Step {
    std::string commands;
    int32_t frames = 1;
};

// How the play goes beyond its defaults (the soak's): the game's answers varied
// from the seed (a vary line in the set-up, see docs/scenarios.md); walks through
// the menu: opened, tabs and items stepped through, items selected and pushed
// either way, closed again; and a driver's habits: a signalled turn with the
// stick held around the hard-turn line, and getting out after a press of the exit
// button just shorter or longer than the long press.
struct PlayStyle {
    bool variedGame = false;
    uint32_t menuTours = 0; // of a thousand steps while the player drives, how many start a walk
    uint32_t habits = 0;    // of a thousand steps while the player drives, how many start a habit
};

class RandomPlay {
  public:
    explicit RandomPlay(uint64_t seed, PlayStyle style = {});

    // The scene at the start: settings file, player, screen, first vehicles and peds.
    std::string Setup();
    // The next step; the generator's scene has then been through its frames.
    Step Next();

  private:
    enum class Kind { Car, Plane, Heli };
    enum class Boarding : uint8_t { None, GettingIn, GettingOut };
    struct VehicleMirror {
        std::string name;
        int32_t handle = 0;
        bool alive = true;
        bool fitted = false;                  // with a siren and a search light
        std::map<int32_t, std::string> seats; // seat -> ped name ("player" for the player)
    };
    struct PedMirror {
        std::string name;
        int32_t vehicle = -1; // index into vehicles, -1 on foot
        int32_t seat = 0;
    };
    // The player's getting in (the seat is kept for "player" meanwhile, and the
    // player is on foot) or out (the player still sits there).
    struct BoardingMirror {
        Boarding kind = Boarding::None;
        int32_t vehicle = -1; // index into vehicles
        int32_t seat = 0;
        int32_t framesLeft = 0;
    };
    // A step of a walk or a habit, and whether the player gets out with it: decided
    // when it comes, since the game may have pulled the player out by then.
    enum class Exit : uint8_t { None, GetOut, Leave };
    struct PendingStep {
        Step step;
        Exit exit = Exit::None;
    };

    void AddVehicle(std::string& out);
    void AddPed(std::string& out);
    void DeleteVehicle(std::string& out);
    Step NextStep();
    void PlayerEnters(std::string& out);
    void PlayerLeaves(std::string& out);
    void PlayerGetsIn(std::string& out, int32_t vehicle, int32_t seat);
    void PlayerGetsOut(std::string& out);
    void PlayerOnFootNow(std::string& out);      // leave: at once, also from the middle of getting in or out
    std::string BoardingFrames(int32_t* frames); // " frames N", or "" for the game's own duration
    void EndBoarding();
    void PlayFrames(int32_t frames);
    int32_t UsedVehicle() const; // the vehicle the player sits in or gets into, -1 for none
    bool Drives() const;
    void PedMoves(std::string& out);
    void ControlInput(std::string& out);
    void ModifierCombo(std::string& out);
    void MenuWork(std::string& out);
    void SteeringAxis(std::string& out);
    void VehicleState(std::string& out);
    void TextureDelay(std::string& out);
    void Screen(std::string& out);
    void QueryResult(std::string& out);
    void KeyMessage(std::string& out);
    std::string& Queue(int32_t frames, Exit exit = Exit::None); // a pending step's commands
    void QueueMenuTour();
    void QueueHabit();
    int32_t StepFrames();
    int32_t VarySeed() const { return static_cast<int32_t>(seed & 0x7FFFFFFFu); }

    int32_t FreshHandle();
    uint32_t ModelFor(Kind kind);
    int32_t RandomControl();
    int32_t AxisValue();
    void Seat(std::string& out, const std::string& who, int32_t vehicle, int32_t seat);
    void Unseat(const std::string& who);
    bool SeatFree(int32_t vehicle, int32_t seat, const std::string& who) const;
    // The control's command in this step: false if it already has one.
    bool Claim(int32_t control);
    void Press(std::string& out, int32_t control, bool hold);
    void LetGo(std::string& out, int32_t control);

    Random random;
    uint64_t seed;
    PlayStyle style;
    std::deque<PendingStep> pending; // the rest of a walk through the menu or a habit
    std::vector<VehicleMirror> vehicles;
    std::vector<PedMirror> peds; // peds[0] is the player
    BoardingMirror boarding;
    sim::Variation game;       // a varied game's draws, to foresee when it pulls the player out
    int frame = 0;             // frames played so far
    std::set<int32_t> handles; // taken entity handles
    std::map<uint32_t, Kind> models;
    std::set<int32_t> held;    // controls down across frames
    std::set<int32_t> touched; // controls with a command in the current step
    int32_t vehicleNames = 0;
    int32_t pedNames = 0;
};

} // namespace soak
