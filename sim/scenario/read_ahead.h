// What a scenario will read, write and look at, found by reading its lines
// before any of them runs:
//
// - the files it reads (settings-file) and the pictures it writes, so that the
//   runner can refuse a trace or picture path that would overwrite an input;
// - which frames' calls its expectations can still look at, so that a long run
//   keeps only those in memory: frames named by "in frame N" / "in frames A-B";
//   the frames of a `run` that a later "in run" looks at; for "in run" and
//   "in all" expectations of call counts (expect call, expect no call, expect
//   calls N) a running total instead; every frame only when some other
//   expectation looks at "in all".
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct NamedPath {
    int line = 0; // where the scenario names it
    std::string path;
};

struct FrameSpan {
    int first = 0;
    int last = 0;
};

struct ScenarioPlan {
    std::vector<NamedPath> settingsFiles; // as written, relative to the scenario's folder
    std::vector<NamedPath> pictures;      // picture and contact-sheet names
    std::vector<FrameSpan> namedFrames;   // in frame N, in frames A-B
    std::set<int> keptRuns;               // run lines whose frames a later "in run" looks at
    std::set<int> runTallies;             // call counts over the latest run, kept as running totals
    std::set<int> allTallies;             // call counts over every frame, kept as running totals
    bool keepEveryFrame = false;          // some other expectation looks "in all"
};

// Lines count from 1, as in messages. Lines that do not parse are passed over:
// running them stops the scenario anyway.
ScenarioPlan ReadAhead(std::string_view text);

} // namespace sim
