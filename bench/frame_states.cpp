#include "frame_states.h"

#include "host/test_hook.h"
#include "native_replay.h"
#include "sim/scenario/plugin_globals.h"

#include <dlfcn.h>

namespace bench {

namespace {

// At the wheel of a moving car (so no brake light is forced), long enough for the
// version banner of frame 1 to be gone: the countdown then calls nothing.
const std::string kDriving = "vehicle car kind car\nenter car driver\nset car moving\nrun 130\n";

// The modifier held and the open combo tapped; the modifier is then let go. A
// single press leaves the modifier withheld, so its tap window and re-arm
// countdown, which run out over the next 54 frames, make no call of their own.
const std::string kOpenMenu = "hold 99\ntap 27\nrun 1\nrelease 99\n";

} // namespace

const std::vector<FrameState>& FrameStates() {
    static const std::vector<FrameState> states = {
        {"OnFoot", "on foot, menu closed and faded", kDriving + "leave\nrun 2\n"},
        {"Driving", "driving, menu closed, modifier up", kDriving},
        // Held for 60 frames: the tap window and the re-arm countdown of its press are over.
        {"ModifierHeld", "driving, modifier held, every combo row tested, none firing",
         kDriving + "hold 99\nrun 60\n"},
        {"MenuAtRest", "menu open at rest on LIGHTS", kDriving + kOpenMenu + "run 60\n"},
        // The opening frame, then right (DOORS) and down (item 1) in the next two:
        // the recorded frame draws at opacity 97 while the tab bar and the list are
        // still gliding toward their new positions.
        {"MenuFadingIn", "menu fading in, tab bar and item list scrolling",
         kDriving + kOpenMenu + "tap 74\nrun 1\ntap 19\nrun 1\nrun 1\n", true},
    };
    return states;
}

const FrameState* FindFrameState(std::string_view name) {
    for (const FrameState& state : FrameStates()) {
        if (name == state.name) {
            return &state;
        }
    }
    return nullptr;
}

void MenuFade::Capture(MainMenu* tabBar, MainMenu2* itemList) {
    bar = tabBar;
    list = itemList;
    barAlpha = tabBar->alpha;
    barScroll = tabBar->tabScroll;
    listAlpha = itemList->alpha;
    listScroll = itemList->itemScroll;
}

PreparedState::PreparedState(const FrameState& state) : frameState(state) {
    sim::SessionOptions options;
    options.keepTrace = false;
    session = std::make_unique<sim::Session>(std::move(options));
}

std::unique_ptr<PreparedState> PreparedState::Prepare(const FrameState& state, std::string* error) {
    std::unique_ptr<PreparedState> prepared(new PreparedState(state));
    sim::Session& session = *prepared->session;
    const std::string where = std::string(state.name) + ": ";
    if (!session.Execute(state.scenario, state.name) || !session.ok()) {
        *error = where + session.error();
        for (const std::string& failure : session.failures()) {
            *error += failure + "; ";
        }
        return nullptr;
    }
    const TestHook* plugin = CallTestHook(sim::Symbol(session, kTestHookName));
    if (plugin == nullptr) {
        *error = where + "the plug-in exports no " + kTestHookName;
        return nullptr;
    }
    prepared->runFrame = plugin->runFrame;
    Dl_info loaded{};
    if (dladdr(reinterpret_cast<void*>(prepared->runFrame), &loaded) == 0) {
        *error = where + "the plug-in's image is not found";
        return nullptr;
    }
    prepared->imageBase = static_cast<const char*>(loaded.dli_fbase);
    if (state.fading) {
        prepared->fade.Capture(plugin->tabBar, plugin->itemList);
    }

    sim::HostBackend* game = sim::InstalledBackend();
    RecordingBackend recorder(*game);
    {
        sim::ScopedBackend installed(recorder);
        session.RunFrames(1);
    }
    prepared->recorded = recorder.frame();
    const std::size_t traced = session.trace().CallsIn(session.frame()).size();
    if (!session.ok() || traced != prepared->recorded.calls.size()) {
        *error = where + "the recorded frame did not run cleanly: " + session.error();
        return nullptr;
    }

    // Three frames in a row: a state that moves on from frame to frame shows here.
    const std::string check = prepared->CheckPluginFrames(3);
    if (!check.empty()) {
        *error = where + "the frame run again differs from the recorded one: " + check;
        return nullptr;
    }
    return prepared;
}

std::string PreparedState::CheckPluginFrames(int times) const {
    CheckingHost host(recorded);
    sim::ScopedBackend installed(host);
    for (int i = 0; i < times; ++i) {
        if (frameState.fading) {
            fade.Restore();
        }
        host.Rewind();
        runFrame();
        const std::string verdict = host.Verdict();
        if (!verdict.empty()) {
            return "frame " + std::to_string(i + 1) + ", " + verdict;
        }
    }
    return "";
}

bool PreparedState::InImage(uint64_t address) const {
    Dl_info object{};
    return dladdr(reinterpret_cast<const void*>(static_cast<uintptr_t>(address)), &object) != 0 &&
           object.dli_fbase == imageBase;
}

std::string PreparedState::CheckStraightFloor(StraightReplay replay) const {
    CheckingHost host(recorded);
    sim::ScopedBackend installed(host);
    host.Rewind();
    replay(imageBase);
    return host.Verdict();
}

std::string PreparedState::CheckFloor() const {
    CheckingHost host(recorded);
    sim::ScopedBackend installed(host);
    host.Rewind();
    ReplayNativeCalls(recorded.calls.data(), recorded.calls.size(), recorded.slots.data());
    return host.Verdict();
}

} // namespace bench
