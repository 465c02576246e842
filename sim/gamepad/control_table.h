// The game's default bindings of every control index the plug-in reads: which
// gamepad button (the game's standard layout) and which keyboard key the player
// presses for it, and where a browser's standard-mapping gamepad reports it.
// The player's guide, the controls card and the playground all read this one
// table; the plug-in keeps its own control indices and never sees it.
#pragma once

#include <cstdint>

// Where a browser's Gamepad API (mapping "standard") reports a control.
enum class PadInputKind : uint8_t {
    Button,       // buttons[padIndex]
    AxisNegative, // axes[padIndex] below 0 (stick left or up)
    AxisPositive, // axes[padIndex] above 0 (stick right or down)
    AxisWhole,    // axes[padIndex] over its whole range (a steering axis)
};

struct ControlRow {
    int32_t control;       // the game's control index
    const char* action;    // the game's name for the input action
    const char* padButton; // the default gamepad button, standard layout
    PadInputKind padKind;  // how the browser's standard mapping reports it
    int32_t padIndex;      // buttons[] or axes[] index in that mapping
    const char* keyboard;  // the default keyboard (or mouse) binding; "" for none
};

extern const ControlRow kControlTable[];
extern const int32_t kControlTableSize;

// The row of a control index, or nullptr when the table has none.
const ControlRow* FindControlRow(int32_t control);
