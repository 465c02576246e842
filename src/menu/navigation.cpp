#include "menu/navigation.h"

#include "controls/control_bindings.h"
#include "host/natives.h"
#include "host/script_state.h"
#include "menu/menu_actions.h"
#include "menu/menu_model.h"
#include "menu/tab_contents.h"

namespace {

// Select answers to either of two fixed controls.
constexpr int32_t kSelectControl = 73;
constexpr int32_t kSelectAltControl = 76;

void ShowMenu(BaseMenu& menu) {
    menu.texturesLoaded = false;
    GetScreenResolution(&menu.screenWidth, &menu.screenHeight);
    menu.aspectRatio = static_cast<float>(menu.screenWidth) / static_cast<float>(menu.screenHeight);
    menu.LoadTextures();
    menu.targetAlpha = kMenuShownAlpha;
    menu.alpha = 0;
    // A closing still under way would otherwise release the dictionaries at the end
    // of this fade-in, while the menu is open.
    menu.hidePending = false;
}

void BuildShownTab() {
    BuildTabItems(tabBar.tabs[tabBar.selectedTab].label, itemList.items, &itemList.itemCount);
}

bool SelectPressed() {
    // Both are withheld before either is asked.
    DisableControlAction(kControlGroup, kSelectControl, false);
    DisableControlAction(kControlGroup, kSelectAltControl, false);
    return IsDisabledControlJustPressed(kControlGroup, kSelectControl) ||
           IsDisabledControlJustPressed(kControlGroup, kSelectAltControl);
}

} // namespace

void OpenMenu() {
    BuildShownTab();
    ShowMenu(tabBar);
    ShowMenu(itemList);
    menuOpen = true;
    itemList.selectedItem = 0;
    // A focus left over from a menu closed on leaving the vehicle would make the first
    // left or right work item 0 of whatever tab is shown.
    itemList.itemFocused = false;
}

void CloseMenu() {
    tabBar.targetAlpha = 0;
    tabBar.hidePending = true;
    itemList.targetAlpha = 0;
    itemList.hidePending = true;
    menuOpen = false;
}

void NavigateMenu() {
    MenuEntry* pending = nullptr;
    MenuEntry& selected = itemList.items[itemList.selectedItem];

    if (ClaimControlJustPressed(controlBindings.menuLeftControl)) {
        if (itemList.itemFocused) {
            selected.state = false;
            pending = &selected;
        } else if (tabBar.tabCount > 0) {
            tabBar.selectedTab = tabBar.selectedTab > 0 ? tabBar.selectedTab - 1 : tabBar.tabCount - 1;
            tabBar.tabChanged = true;
        }
    }
    if (ClaimControlJustPressed(controlBindings.menuRightControl)) {
        if (itemList.itemFocused) {
            selected.state = true;
            pending = &selected;
        } else if (tabBar.tabCount > 0) {
            tabBar.selectedTab = tabBar.selectedTab < tabBar.tabCount - 1 ? tabBar.selectedTab + 1 : 0;
            tabBar.tabChanged = true;
        }
    }
    if (ClaimControlJustPressed(controlBindings.menuUpControl) && itemList.itemCount > 0) {
        itemList.selectedItem =
            itemList.selectedItem > 0 ? itemList.selectedItem - 1 : itemList.itemCount - 1;
        itemList.selectionMoved = true;
        itemList.itemFocused = false;
    }
    if (ClaimControlJustPressed(controlBindings.menuDownControl) && itemList.itemCount > 0) {
        itemList.selectedItem =
            itemList.selectedItem < itemList.itemCount - 1 ? itemList.selectedItem + 1 : 0;
        itemList.selectionMoved = true;
        itemList.itemFocused = false;
    }
    // While the menu fades out after a closing, back is still withheld but does nothing.
    if (ClaimControlJustPressed(controlBindings.menuBackControl) && menuOpen) {
        if (itemList.itemFocused) {
            itemList.itemFocused = false;
        } else {
            CloseMenu();
        }
    }
    if (SelectPressed()) {
        pending = itemList.Select(); // replaces whatever left or right set
    }
    if (pending != nullptr) {
        ApplyMenuEntry(*pending);
    }
    // After the apply: an entry applied in the same pass belongs to the list being left.
    if (tabBar.tabChanged) {
        BuildShownTab();
        tabBar.tabChanged = false;
        itemList.selectedItem = 0;
        // A focus taken on the list being left must not carry over to item 0 of the new one.
        itemList.itemFocused = false;
    }
}
