// The sessions the lock holds: every scenario the runners play (scenarios/ and
// tests/*/scenarios/), and seeded random play against a game that varies its
// answers. Each is run here in one process, as velmarin-sim runs it, and
// recorded frame by frame.
#pragma once

#include "sim/lock/recorded_run.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lock {

struct LockedSession {
    std::string name;           // "scenarios.demo-drive", "sim.scenario.text-commands", "random.seed-1"
    std::filesystem::path file; // a scenario file, relative to the source folder; empty for random play
    uint64_t seed = 0;          // random play: its seed
    int64_t randomFrames = 0;   // random play: at least this many frames
};

// Every session, sorted by name, from the source folder's scenario files and the
// fixed list of seeds.
std::vector<LockedSession> AllSessions(const std::filesystem::path& sourceDir);

// The scenario text of a random session: the soak's play for its seed, with walks
// through the menu, against a game whose answers vary from the same seed.
std::string RandomSessionText(const LockedSession& session);

// Runs the session against the plug-in at PLUGIN and records it.
RecordedRun Record(const LockedSession& session, const std::filesystem::path& sourceDir,
                   const std::string& pluginPath);

} // namespace lock
