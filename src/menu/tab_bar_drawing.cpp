// The tab bar: two gradient bands, the selection marker, the tab labels scrolling
// sideways under the marker, and the section headings with their lines. Layout
// arithmetic stays in single precision, in the order written, so every target
// computes the same alphas and positions.
#include "menu/menu_drawing.h"
#include "menu/menu_model.h"

namespace {

constexpr float kLabelY = 0.28f;
constexpr float kHeadingY = 0.144f;
constexpr float kLineY = 0.304f;

} // namespace

void HorizontalMenu::Draw() {
    StepToward(tabScroll, selectedTab * 255, kEaseDivisor);

    DrawMenuSprite(kHudDictionary, "missionpassedgradient", 0.5f, 0.3f, 1.0f, 0.22f, 0.0f, alpha);
    DrawMenuSprite(kHudDictionary, "missionpassedgradient", 0.5f, 0.16f, 1.0f, 0.04f, 0.0f, alpha);
    DrawMenuSprite(kHelicopterHudDictionary, "hud_lock", 0.2f, 0.3f, 0.1f, 0.1f * aspectRatio, 0.0f, alpha);

    const float s = ScrollSlots(tabScroll);
    // Labels and headings glide in from the right as the menu fades in, and out again.
    const float slide = (1.0f - static_cast<float>(alpha) * 0.005f) * 0.5f;

    for (int32_t i = 0; i < tabCount; ++i) {
        const float slot = static_cast<float>(i);
        const int32_t labelAlpha =
            TruncateAlpha((1.0f - Distance(slot, s) * 0.1f) * static_cast<float>(alpha));
        const float x = slot * 0.1f + 0.2f - s * 0.1f + slide;
        DrawMenuText(tabs[i].label, x, kLabelY, 0.6f, 0.8f, labelAlpha, true, false);
    }
    for (int32_t j = 0; j < sectionCount; ++j) {
        const float x = static_cast<float>(sections[j].firstTab) * 0.1f + 0.15f - s * 0.1f + slide;
        DrawMenuText(sections[j].name, x, kHeadingY, 0.3f, 0.5f, alpha, false, false);
        DrawMenuSprite(kHelicopterHudDictionary, "hud_line", x, kLineY, 0.001f, 0.1f * aspectRatio, 0.0f,
                       alpha);
    }
}
