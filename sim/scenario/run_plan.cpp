#include "sim/scenario/run_plan.h"

#include "sim/scenario/expectations.h"
#include "sim/scenario/lexer.h"
#include "sim/scenario/read_ahead.h"

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace sim {

// Which frames stay in memory in a bounded session: the current one, those the
// scenario names, the frames of a run that a later "in run" looks at, or all.
class RunPlan::Retention final : public FrameRetention {
  public:
    bool Keep(int frame) const override {
        if (everyFrame || (frame >= runFirst && frame <= runLast)) {
            return true;
        }
        for (const FrameSpan& span : named) {
            if (frame >= span.first && frame <= span.last) {
                return true;
            }
        }
        return false;
    }

    bool everyFrame = false;
    std::vector<FrameSpan> named;
    std::set<int> keptRuns;
    int runFirst = 0; // frames of the latest run, while it is kept
    int runLast = -1;
};

RunPlan::RunPlan() = default;
RunPlan::~RunPlan() = default;

void RunPlan::Plan(std::string_view text, Session& session, Trace& trace, CallWatcher* watcher) {
    const ScenarioPlan plan = ReadAhead(text);
    retention = std::make_unique<Retention>();
    retention->everyFrame = plan.keepEveryFrame;
    retention->named = plan.namedFrames;
    retention->keptRuns = plan.keptRuns;
    trace.SetRetention(retention.get());
    trace.ClearWatchers();
    if (watcher != nullptr) {
        trace.Watch(watcher);
    }
    tallies.clear();
    ownTallies.clear();
    tallyBoard.Clear();
    const std::vector<std::string_view> lines = SplitLines(text);
    // Lines that count the same calls over the same frames share one total.
    std::map<std::pair<bool, std::string>, CallTally*> byPattern;
    auto add = [&](int number, bool perRun) {
        std::string pattern;
        std::unique_ptr<CallTally> tally =
            MakeCallTally(session, lines[static_cast<std::size_t>(number - 1)], perRun, &pattern);
        if (tally == nullptr) {
            return;
        }
        CallTally*& same = byPattern[{perRun, pattern}];
        if (same == nullptr) {
            same = tally.get();
            tallyBoard.Add(same);
            ownTallies.push_back(std::move(tally));
        }
        tallies[number] = same;
    };
    for (int number : plan.runTallies) {
        add(number, true);
    }
    for (int number : plan.allTallies) {
        add(number, false);
    }
    // Only a board with totals to keep watches the calls: a watcher makes every
    // call be told, which a run without counting lines need not pay for.
    if (!ownTallies.empty()) {
        trace.Watch(&tallyBoard);
    }
}

void RunPlan::RunBegins(int line, int lastFrame, int count, Trace& trace) {
    if (retention != nullptr) {
        const bool kept = retention->keptRuns.count(line) != 0;
        retention->runFirst = kept ? lastFrame + 1 : 0;
        retention->runLast = kept ? lastFrame + count : -1;
        trace.DropUnkeptBefore(lastFrame);
    }
    tallyBoard.RunBegins();
}

const CallTally* RunPlan::TallyOf(int line) const {
    auto it = tallies.find(line);
    return it != tallies.end() ? it->second : nullptr;
}

} // namespace sim
