// A player at the wheel working the menu, as scenario lines, and ways to read the
// menu back from a frame's draw list.
#pragma once

#include "sim/scenario/session.h"
#include "sim/story/menu_story.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace drive {

// The menu's buttons.
constexpr int kModifier = 99;
constexpr int kOpen = 27;
constexpr int kLeft = 85;
constexpr int kRight = 74;
constexpr int kUp = 27;
constexpr int kDown = 19;
constexpr int kBack = 80;
constexpr int kSelect = 73;
constexpr int kSelectAlt = 76;

// A player at the wheel of "car", one frame driven.
inline const std::string kAtTheWheel = "vehicle car kind car\nenter car driver\nrun 1\n";

// Hold the modifier and tap open; the opening frame runs and the modifier is let go.
inline const std::string kOpenMenu = "hold 99\ntap 27\nrun 1\nrelease 99\n";

// Two frames after the opening the menu is first drawn; 21 steps later it is shown in full.
inline const std::string kUntilShown = "run 23\n";

// Taps the controls together and runs one frame.
inline std::string Tap(std::initializer_list<int> controls) {
    std::string line = "tap";
    for (int control : controls) {
        line += " " + std::to_string(control);
    }
    return line + "\nrun 1\n";
}
inline std::string Tap(int control) { return Tap({control}); }

// Taps one control `times` times, one frame apart.
inline std::string Taps(int control, int times) {
    std::string lines;
    for (int i = 0; i < times; ++i) {
        lines += Tap(control);
    }
    return lines;
}

inline std::string Frames(int frames) { return "run " + std::to_string(frames) + "\n"; }

// At the wheel with the menu open and fully shown on LIGHTS.
inline std::string MenuShown() { return kAtTheWheel + kOpenMenu + kUntilShown; }

inline std::vector<const sim::DrawnText*> Texts(const sim::DrawList& draws) {
    std::vector<const sim::DrawnText*> out;
    for (const sim::DrawItem& item : draws) {
        if (const auto* text = std::get_if<sim::DrawnText>(&item)) {
            out.push_back(text);
        }
    }
    return out;
}

inline std::vector<const sim::DrawnSprite*> Sprites(const sim::DrawList& draws,
                                                    const std::string& texture = "") {
    std::vector<const sim::DrawnSprite*> out;
    for (const sim::DrawItem& item : draws) {
        if (const auto* sprite = std::get_if<sim::DrawnSprite>(&item)) {
            if (texture.empty() || sprite->texture == texture) {
                out.push_back(sprite);
            }
        }
    }
    return out;
}

inline const sim::DrawnText* FindText(const sim::DrawList& draws, const std::string& text) {
    for (const sim::DrawnText* drawn : Texts(draws)) {
        if (drawn->text == text) {
            return drawn;
        }
    }
    return nullptr;
}

inline int Alpha(const sim::DrawnText& text) { return text.style.colour[3]; }
inline int Alpha(const sim::DrawnSprite& sprite) { return sprite.colour[3]; }

// The opacity the tab bar's upper band is drawn with, or none when the menu is not drawn.
inline std::optional<int> MenuAlpha(const sim::DrawList& draws) {
    for (const sim::DrawnSprite* sprite : Sprites(draws, "missionpassedgradient")) {
        return Alpha(*sprite);
    }
    return std::nullopt;
}

// The selected item's label as the list draws it (its first row), or "" for none.
inline std::string SelectedRow(const sim::DrawList& draws) {
    const sim::MenuPicture picture = sim::ReadMenuPicture(draws);
    return picture.rows.empty() ? "" : picture.rows.front().label;
}

// The frame's calls after the select controls were asked: what the pass applied
// and, after a tab change, the rebuild of the list.
inline std::vector<std::string> CallsAfterSelect(const sim::Trace& trace, int frame) {
    std::vector<std::string> out;
    bool after = false;
    for (const sim::CallRecord* call : trace.CallsIn(frame)) {
        if (after) {
            out.push_back(call->Describe());
        } else if (call->name() == std::string("IsDisabledControlJustPressed") && call->args.size() == 2 &&
                   (call->args[1].i == kSelect || call->args[1].i == kSelectAlt)) {
            // 76 is asked only when 73 was not pressed.
            after = call->args[1].i == kSelectAlt || (call->result && *call->result != 0);
        }
    }
    return out;
}

} // namespace drive
