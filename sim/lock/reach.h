// What a set of recorded runs reached of the plug-in, read from their calls and
// story lines alone: each stage of the frame, each menu tab, each combo and each
// item action, so that the lock's sessions can be shown to cover all of them.
#pragma once

#include "sim/lock/recorded_run.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace lock {

class Reach {
  public:
    void Count(const RecordedRun& run);
    // Everything there is to reach, by kind ("stage", "tab", "combo", "item action"), with the
    // number of frames that reached it (0: not reached).
    const std::map<std::string, std::map<std::string, int64_t>>& counts() const { return reached; }
    std::vector<std::string> Missing() const; // "tab CHEATS", ...
    std::string Report() const;               // one line per kind

  private:
    void Mark(const std::string& kind, const std::string& what, int64_t frames);
    std::map<std::string, std::map<std::string, int64_t>> reached = Everything();
    static std::map<std::string, std::map<std::string, int64_t>> Everything();
};

} // namespace lock
