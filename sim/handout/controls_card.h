// The controls card: a gamepad seen from above, 1920 x 1080, each button the
// plug-in uses labelled with what it does: alone while driving, with the
// modifier held, and in the menu. Laid out from the plug-in's controls and the
// controls table, then drawn with cairo.
#pragma once

#include "sim/handout/plugin_controls.h"
#include "sim/render/image.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

inline constexpr int kCardWidth = 1920;
inline constexpr int kCardHeight = 1080;

struct CardPoint {
    double x = 0;
    double y = 0;
};

struct CardRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;
    bool Overlaps(const CardRect& o) const {
        return x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
    }
    bool Inside(const CardRect& o) const {
        return x >= o.x && y >= o.y && x + w <= o.x + o.w && y + h <= o.y + o.h;
    }
};

// A button drawn on the pad: its name in the controls table and its outline's box.
struct CardButton {
    std::string name;
    CardRect box;
    bool used = false; // the plug-in reads it (drawn brighter)
};

enum class CardLineKind : uint8_t { Button, Modifier, Combo, Menu, Driving };

struct CardLine {
    CardLineKind kind;
    std::string text;
};

struct CardLabel {
    std::vector<std::string> buttons; // the pad buttons it is about (controls table names)
    std::vector<int32_t> controls;    // the control indices it names
    std::vector<CardLine> lines;      // wrapped to the box
    CardRect box;
    CardPoint from;   // where the leader leaves the box
    CardPoint anchor; // the button it points at
};

struct CardLayout {
    std::string title;
    std::string subtitle;
    std::vector<CardButton> buttons;
    std::vector<CardLabel> labels;
    CardRect legend;
};

inline constexpr double kCardFontSize = 20;   // label text, pixels
inline constexpr double kCardLineHeight = 27; // pixels from line to line

// With `timings`, the exit button's and the double tap's labels give their frames.
CardLayout LayOutControlsCard(const std::vector<PluginControl>& controls, const std::string& version = "",
                              const PluginTimings* timings = nullptr);
render::Image RenderControlsCard(const CardLayout& layout);

// The width of `text` in the card's label font (bold for the first line of a label).
double CardTextWidth(const std::string& text, bool bold);

} // namespace sim
