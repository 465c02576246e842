// The menu's part of the story: opening and closing, the tab and item shown, the
// focus, and what the player selects and switches. It reads only the frame's native
// calls and its draw list, so any runner of the plug-in tells the same story.
#pragma once

#include "sim/story/story.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sim {

// The menu as one frame's draw list shows it.
struct MenuPicture {
    struct Row {
        PooledString label;
        int kind = 0;         // -1 caption of an unfinished tab, 0 button, 1 toggle, 2 two-way
        bool on = false;      // a toggle's on mark
        bool focused = false; // a two-way row's arrows
        float y = 0.0f;
        bool operator==(const Row&) const = default;
    };

    bool tabBarDrawn = false;
    int32_t alpha = 0; // the menu's opacity, as its upper band is drawn
    std::vector<PooledString> tabLabels;
    float firstLabelX = 0.0f;
    bool listDrawn = false;
    std::vector<Row> rows; // from the selected item down

    // The tab bar's scroll position in 1/255 of a tab, from where its labels stand.
    std::optional<int32_t> TabScroll() const;
};

MenuPicture ReadMenuPicture(const DrawList& draws);
// The same into PICTURE, whose lists keep their room from frame to frame.
void ReadMenuPicture(const DrawList& draws, MenuPicture& picture);

std::unique_ptr<StoryHook> MakeMenuStory();

} // namespace sim
