// Where the scenario's picture lines go. A runner that can draw (velmarin-sim
// built with sim/render) hands the session a writer; a runner without one runs
// the same lines and draws nothing. Either way the run itself, its trace and its
// story are the same: a picture only looks at a frame that has ended.
#pragma once

#include "sim/world/world.h"

#include <cstdint>
#include <string>

namespace sim {

class PictureWriter {
  public:
    virtual ~PictureWriter() = default;
    // A picture of one frame's draw list over the game view, at the screen size.
    // NAME is a plain file name without extension; a name used again replaces
    // the earlier picture. Returns false with a reason when it cannot be written.
    virtual bool Picture(const std::string& name, const std::string& caption, const DrawList& draws,
                         int32_t screenWidth, int32_t screenHeight, std::string* error) = 0;
    // Every picture of the run so far, side by side with their captions.
    virtual bool ContactSheet(const std::string& name, const std::string& caption, std::string* error) = 0;
};

} // namespace sim
