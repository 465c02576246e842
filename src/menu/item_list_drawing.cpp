// The item list: a gradient panel under the tab bar and up to eight rows, the
// selected item on top and the rows below it fading with their distance. Layout
// arithmetic stays in single precision, in the order written.
#include "host/natives.h"
#include "menu/menu_drawing.h"
#include "menu/menu_model.h"

namespace {

constexpr int32_t kVisibleRows = 8;

// A row fades with its distance from the scroll position; rows far below a list
// still catching up with its selection would go negative, which the natives would
// take as a huge unsigned alpha and draw opaque.
int32_t RowAlpha(float row, float s, int32_t menuAlpha) {
    const float d = Distance(row, s) * 0.125f;
    const int32_t rowAlpha = TruncateAlpha((1.0f - d) * static_cast<float>(menuAlpha));
    return rowAlpha > 0 ? rowAlpha : 0;
}

void DrawButtonRow(const MenuEntry& entry, float y, int32_t rowAlpha) {
    DrawMenuText(entry.label, 0.11f, y, 0.3f, 0.5f, rowAlpha, false, true);
}

void DrawToggleRow(const MenuEntry& entry, float y, int32_t rowAlpha, float aspectRatio) {
    DrawMenuText(entry.label, 0.13f, y, 0.3f, 0.5f, rowAlpha, false, true);
    const float boxY = y + 0.0153f;
    const float boxHeight = 0.02f * aspectRatio;
    DrawMenuSprite(kHelicopterHudDictionary, "hud_outline", 0.11f, boxY, 0.02f, boxHeight, 0.0f, rowAlpha);
    if (entry.state) {
        DrawMenuSprite(kHelicopterHudDictionary, "hud_dest", 0.11f, boxY, 0.02f, boxHeight, 0.0f, rowAlpha);
    }
}

// The marks are drawn between the text's entry and its draw, with the scale chosen
// by the focus: corners bracket the row, arrows while the item takes left and right.
void DrawTwoWayRow(const MenuEntry& entry, float y, int32_t rowAlpha, bool focused, float aspectRatio) {
    SetTextFont(kMenuFont);
    SetTextColour(kWhite, kWhite, kWhite, rowAlpha);
    SetTextWrap(0.0f, 1.0f);
    SetTextCentre(false);
    SetTextProportional(true);
    ApplyTextDropShadow();
    ApplyTextEdge();
    BeginTextEntry(kTextEntry);
    AddTextComponentString(entry.label);
    const float markY = y + 0.0155f;
    if (focused) {
        SetTextScale(0.2f, 0.5f);
        const float arrowHeight = 0.015f * aspectRatio;
        DrawMenuSprite(kHelicopterHudDictionary, "hudarrow", 0.1f, markY, 0.01f, arrowHeight, -90.0f,
                       rowAlpha);
        DrawMenuSprite(kHelicopterHudDictionary, "hudarrow", 0.275f, markY, -0.01f, arrowHeight, -90.0f,
                       rowAlpha);
    } else {
        SetTextScale(0.3f, 0.5f);
        const float cornerHeight = 0.01f * aspectRatio;
        DrawMenuSprite(kHelicopterHudDictionary, "hud_corner", 0.1f, markY, 0.01f, cornerHeight, -45.0f,
                       rowAlpha);
        DrawMenuSprite(kHelicopterHudDictionary, "hud_corner", 0.275f, markY, -0.01f, cornerHeight, -45.0f,
                       rowAlpha);
    }
    DrawTextAt(0.13f, y);
}

// The caption of an unfinished tab stands centred on the panel at full menu alpha,
// wherever the list is scrolled.
void DrawPlaceholderRow(const MenuEntry& entry, int32_t menuAlpha, float aspectRatio) {
    DrawMenuText(entry.label, 0.19f, 0.5f, 0.6f, 0.8f, menuAlpha, true, true);
    DrawMenuSprite(kHelicopterHudDictionary, "targetlost", 0.19f, 0.6f, 0.05f, 0.05f * aspectRatio, 0.0f,
                   menuAlpha);
}

} // namespace

void MainMenu2::Draw() {
    StepToward(itemScroll, selectedItem * 255, kEaseDivisor);

    // The negative height turns the gradient upside down.
    DrawMenuSprite(kHudDictionary, "missionpassedgradient", 0.19f, 0.66f, 0.2f, -0.5f, 0.0f, alpha);

    const float s = ScrollSlots(itemScroll);
    if (selectedItem >= itemCount) {
        return;
    }
    for (int32_t i = selectedItem; i < itemCount && i < selectedItem + kVisibleRows; ++i) {
        const MenuEntry& entry = items[i];
        const float row = static_cast<float>(i);
        const float y = row * 0.05f + 0.45f - s * 0.05f;
        const int32_t rowAlpha = RowAlpha(row, s, alpha);
        switch (entry.kind) {
        case kKindButton:
            DrawButtonRow(entry, y, rowAlpha);
            break;
        case kKindToggle:
            DrawToggleRow(entry, y, rowAlpha, aspectRatio);
            break;
        case kKindTwoWay:
            DrawTwoWayRow(entry, y, rowAlpha, itemFocused && i == selectedItem, aspectRatio);
            break;
        case kKindPlaceholder:
            DrawPlaceholderRow(entry, alpha, aspectRatio);
            break;
        default:
            break; // an unknown kind draws nothing
        }
    }
}
