// Reading the menu back from a frame's draw list and calls: texts, sprites,
// opacities, the selected row, what a select applied.
#pragma once

#include "sim/story/menu_story.h"
#include "sim/trace/trace.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace menu_reading {

// The screen the menu lays out on is 1920 x 1080: a width in screen fractions is a
// height times kAspect, the screen's width over its height in single precision.
constexpr float kAspect = 1920.0f / 1080.0f;

// Drawn floats are compared bit for bit, as the trace records them (so -0 is not 0):
// EXPECT_PRED_FORMAT2(menu_reading::SameFloat, drawn.x, expected).
inline ::testing::AssertionResult SameFloat(const char* gotText, const char* expectedText, float got,
                                            float expected) {
    uint32_t gotBits = 0;
    uint32_t expectedBits = 0;
    std::memcpy(&gotBits, &got, sizeof got);
    std::memcpy(&expectedBits, &expected, sizeof expected);
    if (gotBits == expectedBits) {
        return ::testing::AssertionSuccess();
    }
    char message[160];
    std::snprintf(message, sizeof message, "%s is %.9g (0x%08X), %s is %.9g (0x%08X)", gotText,
                  static_cast<double>(got), gotBits, expectedText, static_cast<double>(expected),
                  expectedBits);
    return ::testing::AssertionFailure() << message;
}

// Where the menu's layout puts things, worked out as the game is given them: in single
// precision, each sum and product in the order the layout is written, so an expected
// position equals the drawn one to the last bit. A scroll is in 1/255 of a slot and
// stands at a whole slot once it has eased in; an alpha is the menu's opacity.
inline float ScrollSlots(int scroll) { return static_cast<float>(scroll) * 0.003921569f; }
// Tab labels and section headings glide in from the right as the menu fades in.
inline float Slide(int alpha) { return (1.0f - static_cast<float>(alpha) * 0.005f) * 0.5f; }
inline float TabLabelX(int tab, int scroll, int alpha) {
    return static_cast<float>(tab) * 0.1f + 0.2f - ScrollSlots(scroll) * 0.1f + Slide(alpha);
}
inline float HeadingX(int firstTab, int scroll, int alpha) {
    return static_cast<float>(firstTab) * 0.1f + 0.15f - ScrollSlots(scroll) * 0.1f + Slide(alpha);
}
// The top of an item's row; a toggle's box and a two-way item's marks stand a little lower.
inline float RowY(int item, int scroll) {
    return static_cast<float>(item) * 0.05f + 0.45f - ScrollSlots(scroll) * 0.05f;
}
inline float ToggleBoxY(float rowY) { return rowY + 0.0153f; }
inline float TwoWayMarkY(float rowY) { return rowY + 0.0155f; }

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
    return picture.rows.empty() ? "" : std::string(picture.rows.front().label);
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
                   (call->args[1].i == player::kSelect || call->args[1].i == player::kSelectAlt)) {
            // 76 is asked only when 73 was not pressed.
            after = call->args[1].i == player::kSelectAlt || (call->result && *call->result != 0);
        }
    }
    return out;
}

// A frame's calls as Describe() gives them, each run of text and sprite drawing
// folded into one "(drawn)": what the menu does around its drawing, in order.
inline std::vector<std::string> CallsAroundDrawing(const sim::Trace& trace, int frame) {
    static const std::vector<std::string> kDrawing = {
        "SetTextFont",    "SetTextScale",        "SetTextColour",     "SetTextWrap",
        "SetTextCentre",  "SetTextProportional", "SetTextDropShadow", "SetTextEdge",
        "BeginTextEntry", "DrawTextAt",          "DrawSprite"};
    std::vector<std::string> out;
    bool drawing = false;
    for (const sim::CallRecord* call : trace.CallsIn(frame)) {
        const std::string name = call->name();
        const bool draws = std::find(kDrawing.begin(), kDrawing.end(), name) != kDrawing.end() ||
                           (drawing && name == "AddTextComponentString");
        if (draws && !drawing) {
            out.push_back("(drawn)");
        }
        if (!draws) {
            out.push_back(call->Describe());
        }
        drawing = draws;
    }
    return out;
}

} // namespace menu_reading
