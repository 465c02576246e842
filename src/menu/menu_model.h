// The two menu objects, tab bar and item list, with their fade.
#pragma once

#include <cstdint>

class BaseMenu {
  public:
    virtual void Draw() = 0;

    bool texturesLoaded = false;
    bool animating = false;
    bool hidePending = false;
    int32_t targetAlpha = 0;
    int32_t alpha = 0;
};

class MainMenu : public BaseMenu {
  public:
    void Draw() override {}
};

class MainMenu2 : public BaseMenu {
  public:
    void Draw() override {}
};

extern MainMenu tabBar;
extern MainMenu2 itemList;

// The per-frame stage of one menu: draws it while visible and moves its opacity.
void FadeAndDrawMenu(BaseMenu& menu);
