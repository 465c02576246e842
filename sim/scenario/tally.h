// A running total for an expectation that counts calls over many frames ("in
// run", "in all"): a long run need not keep those frames to answer it. It holds
// what the expectation reports: how many calls matched, and the first calls of
// the native in question.
#pragma once

#include "sim/trace/trace.h"

#include <functional>
#include <string>
#include <vector>

namespace sim {

class CallTally final : public CallWatcher {
  public:
    // The expectation's message shows this many of the native's calls, and "..."
    // after them if there are more.
    static constexpr std::size_t kShown = 8;

    CallTally(const NativeInfo* counted, std::function<bool(const CallRecord&)> matches, bool perRun)
        : native(counted), matchFunction(std::move(matches)), everyRun(perRun) {}

    void See(const CallRecord& record) override {
        if (record.native != native) {
            return;
        }
        if (matchFunction(record)) {
            ++matchCount;
        }
        if (firstCalls.size() <= kShown) {
            firstCalls.push_back(record.Describe());
        }
    }
    // A new run begins: a total over the latest run starts again.
    void RunBegins() {
        if (everyRun) {
            matchCount = 0;
            firstCalls.clear();
        }
    }

    int matches() const { return matchCount; }
    // Up to kShown + 1 calls of the native, oldest first.
    const std::vector<std::string>& calls() const { return firstCalls; }

  private:
    const NativeInfo* native;
    std::function<bool(const CallRecord&)> matchFunction;
    bool everyRun;
    int matchCount = 0;
    std::vector<std::string> firstCalls;
};

} // namespace sim
