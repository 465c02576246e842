// The two menu objects, tab bar and item list, that always open and close together,
// with their records, their texture dictionaries and their fade.
#pragma once

#include <cstdint>

// How an entry reacts to the select button.
constexpr int32_t kKindPlaceholder = -1; // applied unchanged; its empty key names no action
constexpr int32_t kKindButton = 0;       // applied with its state unchanged
constexpr int32_t kKindToggle = 1;       // state inverted, then applied
constexpr int32_t kKindTwoWay = 2;       // focused; left and right then set and apply it

constexpr int32_t kMaxSections = 10;
constexpr int32_t kMaxTabs = 10;
constexpr int32_t kMaxItems = 15;

// Opacity of a shown menu; every eased value covers a fifth of the way per frame.
constexpr int32_t kMenuShownAlpha = 200;
constexpr int32_t kEaseDivisor = 5;

// Every sprite of both menus comes from these two dictionaries.
inline constexpr const char* kHudDictionary = "mphud";
inline constexpr const char* kHelicopterHudDictionary = "helicopterhud";

// One tab or one item. The texts are constant strings the entry never owns.
struct MenuEntry {
    const char* key = ""; // what the item's action is chosen by; empty for tabs and the placeholder
    const char* label = "Item";
    const char* detail = "Loool"; // carried along, never shown
    int32_t index = 0;
    int32_t kind = kKindButton;
    bool state = false;
};

struct MenuSection {
    const char* name = "Section";
    int32_t firstTab = 0; // the heading stands over this tab
    int32_t tabCount = 0;
};

class BaseMenu {
  public:
    virtual void LoadTextures();
    virtual void UnloadTextures();
    virtual void Draw() = 0;
    virtual bool AreTexturesLoaded();
    // Moves value a divisor-th of the way toward target, truncating toward zero,
    // and snaps onto target once that step is 0.
    virtual void StepToward(int32_t& value, int32_t target, int32_t divisor);

    bool texturesLoaded = false;
    bool animating = false;
    bool hidePending = false; // release the dictionaries when the current fade ends
    int32_t targetAlpha = 0;
    int32_t alpha = 0;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    float aspectRatio = 0.0f;
};

// A bar of tabs under section headings.
class HorizontalMenu : public BaseMenu {
  public:
    void Draw() override;

    MenuSection sections[kMaxSections];
    int32_t sectionCount = 0;
    int32_t selectedTab = 0;
    int32_t tabScroll = 0; // in 1/255 of a tab
    MenuEntry tabs[kMaxTabs];
    int32_t tabCount = 0;
    bool tabChanged = false; // the item list is to be rebuilt for the selected tab
};

class MainMenu : public HorizontalMenu {
  public:
    MainMenu();
};

// A list of items with a selection.
class VerticalMenu : public BaseMenu {
  public:
    // The entry the select button applies, or none (a two-way item only takes the focus).
    virtual MenuEntry* Select();

    int32_t selectedItem = 0;
    int32_t itemScroll = 0; // in 1/255 of a row
    MenuEntry items[kMaxItems];
    int32_t itemCount = 0;
    bool selectionMoved = false;
    bool itemFocused = false; // left and right work the selected item instead of the tabs
};

class MainMenu2 : public VerticalMenu {
  public:
    MainMenu2();
    void Draw() override;
};

extern MainMenu tabBar;
extern MainMenu2 itemList;

// The work of the stage below, for a menu that is visible, fading, or at the end of a fade.
void FadeAndDrawActiveMenu(BaseMenu& menu);

// The per-frame stage of one menu: draws it while visible and moves its opacity.
// A closed menu whose fade has ended has nothing to draw, step or release, and most
// frames are played without the menu: they pass it over with this test alone.
inline void FadeAndDrawMenu(BaseMenu& menu) {
    if (menu.alpha > 0 || menu.alpha != menu.targetAlpha || menu.animating) {
        FadeAndDrawActiveMenu(menu);
    }
}
