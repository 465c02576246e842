/*
 * Fills the tab bar and the item list at start-up and runs the fade they share. Opening or closing
 * a menu only sets its target opacity; the per-frame stage then eases toward it, waits for the
 * texture dictionaries, draws, and releases them once a closing fade has ended.
 */
#include "menu/menu_model.h"

#include "host/natives.h"

void BaseMenu::LoadTextures() {
    RequestStreamedTextureDict(kHudDictionary, true);
    RequestStreamedTextureDict(kHelicopterHudDictionary, true);
}

void BaseMenu::UnloadTextures() {
    ReleaseStreamedTextureDict(kHudDictionary);
    ReleaseStreamedTextureDict(kHelicopterHudDictionary);
    texturesLoaded = false;
}

bool BaseMenu::AreTexturesLoaded() {
    return HasStreamedTextureDictLoaded(kHudDictionary) &&
           HasStreamedTextureDictLoaded(kHelicopterHudDictionary);
}

// With divisor 5, an opacity going from 0 to 200 runs 40, 72, 97 and so on; a gap of 4 or less
// gives a step of 0 and lands on the target.
void BaseMenu::StepToward(int32_t& value, int32_t target, int32_t divisor) {
    if (value == target) {
        return;
    }
    const int32_t step = (target - value) / divisor; // C++ division truncates toward zero
    value = step != 0 ? value + step : target;
}

// The three sections cover tabs 0 to 4, 5 to 6 and 7 to 8, so inserting a tab label shifts the
// ranges after it.
MainMenu::MainMenu() {
    static constexpr MenuSection kSections[] = {{"MY CAR", 0, 5}, {"MY GRAGE", 5, 2}, {"OTHER", 7, 2}};
    static constexpr const char* kTabLabels[] = {"LIGHTS",  "DOORS",  "WINDOWS", "ENGINE",  "CUSTOMS",
                                                 "MY CARS", "MANAGE", "CHEATS",  "SETTINGS"};
    sectionCount = 0;
    for (const MenuSection& section : kSections) {
        sections[sectionCount] = section;
        sectionCount += 1;
    }
    tabCount = 0;
    for (const char* label : kTabLabels) {
        tabs[tabCount].label = label;
        tabs[tabCount].index = tabCount;
        tabCount += 1;
    }
}

// A toggle is flipped before it is returned, so its action receives the new state. The pointer
// leads into items and is to be used before the list is rebuilt.
MenuEntry* VerticalMenu::Select() {
    MenuEntry& entry = items[selectedItem];
    if (entry.kind == kKindToggle) {
        entry.state = !entry.state;
        return &entry;
    }
    if (entry.kind == kKindTwoWay) {
        itemFocused = true;
        return nullptr;
    }
    return &entry;
}

MainMenu2::MainMenu2() {
    // Until the menu first opens, the list holds only the placeholder.
    items[0].label = "In Development";
    items[0].kind = kKindPlaceholder;
    itemCount = 1;
}

// Constructed in this order when the library is loaded, and never destroyed.
MainMenu tabBar;
MainMenu2 itemList;

void FadeAndDrawActiveMenu(BaseMenu& menu) {
    if (menu.alpha > 0) {
        if (!menu.texturesLoaded) {
            menu.texturesLoaded = menu.AreTexturesLoaded();
        }
        if (menu.texturesLoaded) {
            menu.Draw(); // before the step: a frame shows the opacity the previous frame reached
        }
    }
    if (menu.alpha != menu.targetAlpha) {
        // At opacity 0 the drawing block above is skipped, so an opening menu has to ask for its
        // dictionaries here.
        if (!menu.texturesLoaded) {
            menu.texturesLoaded = menu.AreTexturesLoaded();
            if (!menu.texturesLoaded) {
                return; // the fade waits for both dictionaries
            }
        }
        menu.animating = true;
        menu.StepToward(menu.alpha, menu.targetAlpha, kEaseDivisor);
    } else if (menu.animating) {
        // Reached in the frame after the opacity lands on its target. A fade-in ends here too, but
        // releases nothing because hidePending is false.
        menu.animating = false;
        if (menu.hidePending) {
            menu.hidePending = false;
            menu.UnloadTextures();
        }
    }
}
