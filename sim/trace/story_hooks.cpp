// The story hooks every run uses, in the order they tell. A subsystem whose story
// is read from the frame's calls and draw list (the menu) adds its hook here.
#include "trace/story.h"

namespace sim {

std::vector<std::unique_ptr<StoryHook>> MakeStoryHooks() {
    std::vector<std::unique_ptr<StoryHook>> hooks;
    return hooks;
}

} // namespace sim
