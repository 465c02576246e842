// The text and sprite operations both menus draw with. Positions and sizes are
// screen fractions; sprites are placed by their centre; every text is white and
// every sprite untinted, only their alpha varies.
//
// They are expanded where they are used: a caller's constant sizes, flags and
// strings then go to the natives as immediates, and its computed positions are
// pushed from registers, instead of being spilled to the stack and reloaded
// around every push of an out-of-line call. They draw about twenty texts and
// fifteen sprites in each frame the menu is shown.
#pragma once

#include "host/natives.h"

#include <cstdint>

constexpr int32_t kMenuFont = 2;
constexpr int32_t kWhite = 255;
inline constexpr const char* kTextEntry = "STRING"; // the text follows as one string component

[[gnu::always_inline]] inline void ApplyTextDropShadow() { SetTextDropShadow(15, 15, 0, 0, 0); }
[[gnu::always_inline]] inline void ApplyTextEdge() { SetTextEdge(5, 0, 0, 0, 255); }

// Sets the whole text style, then draws text with its top at y and its left end
// (or its centre) at x.
[[gnu::always_inline]] inline void DrawMenuText(const char* text, float x, float y, float scaleX,
                                                float scaleY, int32_t alpha, bool centre, bool proportional) {
    SetTextFont(kMenuFont);
    SetTextScale(scaleX, scaleY);
    SetTextColour(kWhite, kWhite, kWhite, alpha);
    SetTextWrap(0.0f, 1.0f);
    SetTextCentre(centre);
    SetTextProportional(proportional);
    ApplyTextDropShadow();
    ApplyTextEdge();
    BeginTextEntry(kTextEntry);
    AddTextComponentString(text);
    DrawTextAt(x, y);
}

[[gnu::always_inline]] inline void DrawMenuSprite(const char* dictionary, const char* texture, float x,
                                                  float y, float width, float height, float heading,
                                                  int32_t alpha) {
    DrawSprite(dictionary, texture, x, y, width, height, heading, kWhite, kWhite, kWhite, alpha);
}

// An eased scroll position (in 1/255 of a slot) as a fraction of slots.
inline float ScrollSlots(int32_t scroll) { return static_cast<float>(scroll) * 0.003921569f; }

// Alphas go to the natives as integers, truncated toward zero.
inline int32_t TruncateAlpha(float alpha) { return static_cast<int32_t>(alpha); }

inline float Distance(float a, float b) { return a > b ? a - b : b - a; }
