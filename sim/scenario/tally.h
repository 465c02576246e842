// A running total for an expectation that counts calls over many frames ("in
// run", "in all"): a long run need not keep those frames to answer it. It holds
// what the expectation reports: how many calls matched, and the first calls of
// the native in question.
#pragma once

#include "sim/trace/trace.h"

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sim {

class CallTally final {
  public:
    // The expectation's message shows this many of the native's calls, and "..."
    // after them if there are more.
    static constexpr std::size_t kShown = 8;

    CallTally(const NativeInfo* counted, std::function<bool(const CallRecord&)> matches, bool perRun)
        : native(counted), matchFunction(std::move(matches)), everyRun(perRun) {}

    const NativeInfo* counted() const { return native; }
    bool perRun() const { return everyRun; }
    int matches() const { return matchCount; }
    // Up to kShown + 1 calls of the native, oldest first (kept by the board, once
    // for all the tallies of the native).
    const std::vector<std::string>& calls() const { return *firstCalls; }

  private:
    friend class TallyBoard;
    const NativeInfo* native;
    std::function<bool(const CallRecord&)> matchFunction;
    bool everyRun;
    int matchCount = 0;
    const std::vector<std::string>* firstCalls = nullptr;
};

// The tallies of a run, by native: each call goes only to the tallies that count
// its native, and the native's first calls are kept once for all of them, so a
// scenario of many thousand counting lines costs, per call, the tallies of that
// native.
class TallyBoard final : public CallWatcher {
  public:
    void Add(CallTally* tally) {
        Group& group = groups[{tally->counted(), tally->perRun()}];
        group.tallies.push_back(tally);
        tally->firstCalls = &group.firstCalls;
        natives[tally->counted()] = true;
    }
    void See(const CallRecord& record) override {
        if (natives.count(record.native) == 0) {
            return;
        }
        for (const bool perRun : {false, true}) {
            auto it = groups.find({record.native, perRun});
            if (it == groups.end()) {
                continue;
            }
            Group& group = it->second;
            for (CallTally* tally : group.tallies) {
                tally->matchCount += tally->matchFunction(record) ? 1 : 0;
            }
            if (group.firstCalls.size() <= CallTally::kShown) {
                group.firstCalls.push_back(record.Describe());
            }
        }
    }
    // A new run begins: a total over the latest run starts again.
    void RunBegins() {
        for (auto& [key, group] : groups) {
            if (key.second) {
                group.firstCalls.clear();
                for (CallTally* tally : group.tallies) {
                    tally->matchCount = 0;
                }
            }
        }
    }
    void Clear() {
        groups.clear();
        natives.clear();
    }

  private:
    struct Group {
        std::vector<CallTally*> tallies;
        std::vector<std::string> firstCalls;
    };
    std::map<std::pair<const NativeInfo*, bool>, Group> groups;
    std::unordered_map<const NativeInfo*, bool> natives;
};

} // namespace sim
