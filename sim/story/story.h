// The story of a run: one readable line per thing that happened, by frame:
// notifications posted and removed, vehicle state that changed, time scale,
// radio skips, peds getting in and out, the scenario's inputs. Hooks add more
// (the menu's story), derived only from the frame's native calls, its draw list
// and the world, never from the plug-in's globals, so every runner tells the
// same story.
#pragma once

#include "sim/trace/trace.h"
#include "sim/world/world.h"

#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace sim {

struct FrameView {
    int frame;
    const World& world;
    std::span<const CallRecord> calls; // the frame's native calls in order
    // The positions in CALLS of the calls of the indexed natives (kIndexedNatives), in order.
    std::span<const uint32_t> indexed;
    const DrawList& draws; // what the frame drew
};

class StoryHook {
  public:
    virtual ~StoryHook() = default;
    // Called once at the end of every frame; appends the frame's lines.
    virtual void Frame(const FrameView& view, std::vector<std::string>& lines) = 0;
};

// The hooks every story runs, in order (sim/story/story_hooks.cpp lists them).
std::vector<std::unique_ptr<StoryHook>> MakeStoryHooks();

class Story {
  public:
    Story();
    void StreamTo(std::ostream* out) { stream = out; }
    void KeepLines(bool keep) { keepLines = keep; } // off: lines() stays empty, the stream gets them all

    // A scenario input, told with the next frame.
    void Note(std::string line) { notes.push_back(std::move(line)); }
    void EndFrame(const FrameView& view);
    const std::vector<std::string>& lines() const { return allLines; }

  private:
    // Where a ped is: its seat, and what getting in or out it is in the middle of.
    struct Place {
        int32_t vehicle = 0;
        int32_t seat = 0;
        Boarding boarding = Boarding::None;
        int32_t boardingVehicle = 0;
        int32_t boardingSeat = 0;
        bool operator==(const Place&) const = default;
    };
    static Place PlaceOf(const Ped& ped);

    void Tell(int frame, const std::string& line);
    void TellWorldChanges(const FrameView& view);
    void TellSceneEvents(const FrameView& view);
    void TellPedPlaces(const FrameView& view);
    void TellFeedEvents(const FrameView& view);
    void TellVehicleChanges(const FrameView& view);
    void TellPlace(const FrameView& view, const Ped& ped, const Place& was, const Place& now);
    void TellSeat(const FrameView& view, const Ped& ped, const Place& was, const Place& now);

    std::vector<std::unique_ptr<StoryHook>> hooks;
    std::vector<std::string> notes;
    std::vector<std::string> allLines;
    std::ostream* stream = nullptr;
    bool keepLines = true;

    // The world as the previous frame left it.
    std::map<int32_t, VehicleState> vehicles;
    std::map<int32_t, Place> pedPlaces;
    float timeScale = 1.0f;
};

} // namespace sim
