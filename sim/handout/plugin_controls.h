// The plug-in's controls as a player meets them, read from the running plug-in:
// which control index each combo, menu button and driving control reads (in both
// layouts of the right indicator), and how many frames its timings take. The
// player's guide and the controls card are written from this and the controls
// table, so neither can disagree with the code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

enum class ControlUse : uint8_t {
    Modifier, // held for the combos and the menu's open button
    Combo,    // pressed while the modifier is held and the menu is closed
    Menu,     // pressed while the menu is open
    Driving,  // read by the driving aids, on its own
};

struct PluginControl {
    ControlUse use;
    const char* what;    // what it does, for the player: "skip to the next radio track"
    int32_t control;     // the control index it reads
    int32_t altControl;  // the same with the alternative handbrake layout
    const char* also;    // a second control doing the same ("" for none): select has two
    int32_t alsoControl; // its index, -1 for none
    bool whileHeld;      // acts in every frame while held, not once per press
};

// Frame counts of the timings a player feels, measured on the running plug-in.
struct PluginTimings {
    int bannerFrames = 0;       // frames the version banner stays in the feed
    int notificationFrames = 0; // frames a combo's notification stays in the feed
    int exitLongFrames = 0;     // an exit press held this many frames in the seat stops the engine
    int doubleTapFrames = 0;    // the second tap may come at most this many frames after the first
    int rearmFrames = 0;        // the modifier is taken again this many frames after it was last down
    int turnFrames = 0;         // hard steering frames after a rest reading that make a turn
    int turnFramesMidTurn = 0;  // the same when the indicator was switched on while steering hard
};

// The controls in the order a player learns them: the modifier, the combos in the
// order the plug-in tests them, the menu's buttons, the driving controls. False,
// with the reason, if the plug-in could not be run or read.
bool ReadPluginControls(std::vector<PluginControl>* controls, std::string* error);
bool MeasurePluginTimings(PluginTimings* timings, std::string* error);

// Every control index the plug-in passes to a control native in a drive that
// uses every combo, the menu, both indicators and the exit button, in both
// layouts; sorted, each once.
bool CollectReadControls(std::vector<int32_t>* controls, std::string* error);

} // namespace sim
