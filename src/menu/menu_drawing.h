// The text and sprite operations both menus draw with. Positions and sizes are
// screen fractions; sprites are placed by their centre; every text is white and
// every sprite untinted, only their alpha varies.
#pragma once

#include <cstdint>

constexpr int32_t kMenuFont = 2;
constexpr int32_t kWhite = 255;
inline constexpr const char* kTextEntry = "STRING"; // the text follows as one string component

void ApplyTextDropShadow();
void ApplyTextEdge();

// Sets the whole text style, then draws text with its top at y and its left end
// (or its centre) at x.
void DrawMenuText(const char* text, float x, float y, float scaleX, float scaleY, int32_t alpha, bool centre,
                  bool proportional);

void DrawMenuSprite(const char* dictionary, const char* texture, float x, float y, float width, float height,
                    float heading, int32_t alpha);

// An eased scroll position (in 1/255 of a slot) as a fraction of slots.
inline float ScrollSlots(int32_t scroll) { return static_cast<float>(scroll) * 0.003921569f; }

// Alphas go to the natives as integers, truncated toward zero.
inline int32_t TruncateAlpha(float alpha) { return static_cast<int32_t>(alpha); }

inline float Distance(float a, float b) { return a > b ? a - b : b - a; }
