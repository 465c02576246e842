// The running totals the expect lines that count calls read (expectations.cpp).
#pragma once

#include "sim/scenario/tally.h"

#include <memory>
#include <string>
#include <string_view>

namespace sim {

class Session;

// The running total for a call-count expectation line, or nullptr if the line is
// none; PER_RUN: it counts over the latest run, else over all.
// *PATTERN: what the line counts, the same for every line that counts the same calls.
std::unique_ptr<CallTally> MakeCallTally(Session& session, std::string_view line, bool perRun,
                                         std::string* pattern);

} // namespace sim
