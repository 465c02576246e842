// What a run in bounded memory keeps, found by reading its scenario text ahead
// (read_ahead.h): the frames that later lines look at, and a running total for
// each line that counts calls over a run or over all frames, so the frames they
// count need not stay.
#pragma once

#include "sim/scenario/tally.h"
#include "sim/trace/trace.h"

#include <map>
#include <memory>
#include <string_view>
#include <vector>

namespace sim {

class Session;

class RunPlan {
  public:
    RunPlan();
    ~RunPlan();
    RunPlan(const RunPlan&) = delete;
    RunPlan& operator=(const RunPlan&) = delete;

    // Reads `text` ahead and sets `trace` to keep only what it needs, watched by
    // `watcher` (the caller's own, or nullptr) and by the totals, which read their
    // lines as `session`'s expectations.
    void Plan(std::string_view text, Session& session, Trace& trace, CallWatcher* watcher);
    // The line `line` runs the frames after `lastFrame`, up to `lastFrame + count`:
    // the trace drops what no later line looks at, and totals over a run restart.
    void RunBegins(int line, int lastFrame, int count, Trace& trace);
    // The running total of line `line`, or nullptr (the frames are in the trace then).
    const CallTally* TallyOf(int line) const;

  private:
    class Retention;
    std::unique_ptr<Retention> retention; // none until planned: every frame stays
    std::vector<std::unique_ptr<CallTally>> ownTallies;
    std::map<int, CallTally*> tallies; // by line; lines of the same text share one
    TallyBoard tallyBoard;
};

} // namespace sim
