/*
 * Maps a control index to its default gamepad and keyboard bindings through a constant table and a
 * lookup over it. The rows live for the whole run, so a returned pointer stays valid. The header
 * has to come first: its extern declarations give these const objects external linkage, which C++
 * otherwise withholds.
 */
#include "sim/gamepad/control_table.h"

// From the game's published control list; sorted by control index.
const ControlRow kControlTable[] = {
    {3, "look up only", "right stick up", PadInputKind::AxisNegative, 3, ""},
    {4, "look down only", "right stick down", PadInputKind::AxisPositive, 3, "mouse down"},
    {5, "look left only", "right stick left", PadInputKind::AxisNegative, 2, ""},
    {6, "look right only", "right stick right", PadInputKind::AxisPositive, 2, "mouse right"},
    {19, "character wheel", "D-pad down", PadInputKind::Button, 13, "Left Alt"},
    {27, "phone", "D-pad up", PadInputKind::Button, 12, "Arrow Up"},
    {63, "vehicle move left only", "left stick (left)", PadInputKind::AxisWhole, 0, "A"},
    {64, "vehicle move right only", "left stick (right)", PadInputKind::AxisWhole, 0, "D"},
    {68, "vehicle aim", "LB", PadInputKind::Button, 4, "right mouse button"},
    {73, "vehicle duck", "A", PadInputKind::Button, 0, "X"},
    {74, "vehicle headlight", "D-pad right", PadInputKind::Button, 15, "H"},
    {75, "vehicle exit", "Y", PadInputKind::Button, 3, "F"},
    {76, "vehicle handbrake", "RB", PadInputKind::Button, 5, "Space"},
    {79, "vehicle look behind", "R3 (right stick click)", PadInputKind::Button, 11, "C"},
    {80, "vehicle cinematic camera", "B", PadInputKind::Button, 1, "R"},
    {85, "vehicle radio wheel", "D-pad left", PadInputKind::Button, 14, "Q"},
    {99, "vehicle select next weapon", "X", PadInputKind::Button, 2, "mouse wheel up"},
    {244, "interaction menu", "Back (View)", PadInputKind::Button, 8, "M"},
};

// Counted here because the header declares the array without a bound, so sizeof needs the
// definition above.
const int32_t kControlTableSize = static_cast<int32_t>(sizeof kControlTable / sizeof kControlTable[0]);

// Scans from the front, so the result does not rely on the sort order; 64 gives the "vehicle move
// right only" row, 65 gives nullptr.
const ControlRow* FindControlRow(int32_t control) {
    for (int32_t i = 0; i < kControlTableSize; ++i) {
        if (kControlTable[i].control == control) {
            return &kControlTable[i];
        }
    }
    return nullptr;
}
