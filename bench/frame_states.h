// The states one frame is measured in, and a plug-in brought into one of them:
// a scenario runs in a sim::Session until the game and the plug-in are really in
// that state, then the next frame's native calls are recorded. From then on the
// plug-in's frame (RunFrame) can run again and again against a host that only
// replays that recording.
#pragma once

#include "frame_recording.h"
#include "menu/menu_model.h"
#include "sim/scenario/session.h"
#include "straight_floor.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

struct FrameState {
    const char* name;    // as the benchmarks name it: "Frame/OnFoot", "Floor/OnFoot"
    const char* summary; // for the table
    std::string scenario;
    // The menu fades and scrolls, so each frame moves it on: its opacity and scroll
    // are put back before every frame. The other states stand still frame to frame.
    bool fading = false;
};

const std::vector<FrameState>& FrameStates();
const FrameState* FindFrameState(std::string_view name);

using FrameFunction = void (*)();

// The values a fading, scrolling menu moves in a frame, as they stood before the
// recorded frame.
class MenuFade {
  public:
    void Capture(MainMenu* tabBar, MainMenu2* itemList);
    void Restore() const {
        bar->alpha = barAlpha;
        bar->tabScroll = barScroll;
        list->alpha = listAlpha;
        list->itemScroll = listScroll;
    }

  private:
    MainMenu* bar = nullptr;
    MainMenu2* list = nullptr;
    int32_t barAlpha = 0;
    int32_t barScroll = 0;
    int32_t listAlpha = 0;
    int32_t listScroll = 0;
};

class PreparedState {
  public:
    // Runs the state's scenario, records the frame after it and checks that the
    // frame, run again, makes exactly the recorded calls. Returns nullptr and says
    // why in *error if any of it fails.
    static std::unique_ptr<PreparedState> Prepare(const FrameState& state, std::string* error);

    const FrameState& state() const { return frameState; }
    const RecordedFrame& frame() const { return recorded; }
    FrameFunction frameFunction() const { return runFrame; }
    // Where the plug-in is loaded, and whether an address lies in its image (its
    // strings and globals, which the natives get pointers to).
    const char* image() const { return imageBase; }
    bool InImage(uint64_t address) const;
    void RestoreMenuFade() const { fade.Restore(); }

    // Runs the plug-in's frame `times` times under the checking host (putting the
    // menu fade back first where the state fades); "" if each made the recorded calls.
    std::string CheckPluginFrames(int times) const;
    // The same for the floor's replay of the recording, and for its straight-line
    // replay (none: not checked).
    std::string CheckFloor() const;
    std::string CheckStraightFloor(StraightReplay replay) const;

  private:
    explicit PreparedState(const FrameState& state);

    const FrameState& frameState;
    std::unique_ptr<sim::Session> session;
    FrameFunction runFrame = nullptr;
    const char* imageBase = nullptr;
    MenuFade fade;
    RecordedFrame recorded;
};

} // namespace bench
