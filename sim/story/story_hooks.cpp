// The story hooks every run uses, in the order they tell. A subsystem whose story
// is read from the frame's calls and draw list (the menu) adds its hook here.
#include "sim/story/story.h"

#include "sim/story/menu_story.h"

namespace sim {

std::vector<std::unique_ptr<StoryHook>> MakeStoryHooks() {
    std::vector<std::unique_ptr<StoryHook>> hooks;
    hooks.push_back(MakeMenuStory());
    return hooks;
}

} // namespace sim
