// The seeded soak: random legal play (random_play.h) run frame by frame against the
// real plug-in with every invariant (invariants.h) checked after every frame. On a
// violation it stops with the seed and the frame, cuts the play down to a small
// scenario that still breaks the same invariant, and gives it back as scenario
// text; Replay runs such a file again with the same checks.
#pragma once

#include "sim/soak/invariants.h"
#include "sim/soak/random_play.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace soak {

// A play as scenario text: set-up lines, then steps of commands and frames.
struct Play {
    std::string setup;
    std::vector<Step> steps;
    int64_t Frames() const;
    std::string Text() const; // "run N" after each step's commands
};

// A play run with the checks: where it broke, if it did.
struct PlayOutcome {
    Violation violation; // empty when every invariant held to the end
    int64_t frames = 0;  // frames run
    int failedFrame = 0; // the frame the violation was seen after (0: at the end, or none)
    Coverage coverage;
};

PlayOutcome RunPlay(const Play& play, const std::string& pluginPath);

// Parses scenario text into a play (expectations are kept as commands).
Play ParsePlay(std::string_view text);

struct SoakOptions {
    uint64_t seed = 1;
    PlayStyle style; // the soak's own play by default
    int64_t frames = 100000;
    std::string pluginPath = sim::DefaultPluginPath();
    bool minimize = true;
    double minimizeSeconds = 120; // time allowed for cutting the replay down
};

struct SoakResult {
    bool ok() const { return violation.empty(); }
    int64_t frames = 0; // frames run
    Coverage coverage;
    Violation violation;
    int failedFrame = 0;
    std::string replay; // the scenario that shows the violation (minimal within the time allowed)
    int64_t replayFrames = 0;
};

SoakResult Soak(const SoakOptions& options);

// The play without the lines a cut has made illegal (a hold of a control already
// down, a taken or kept seat, a vehicle that is gone, a get-in while seated or
// getting in or out, a get-out on foot), the scene followed frame by frame as the
// game plays it.
Play Repaired(const Play& play);

// Cuts a failing play down while it still breaks the same invariant.
Play Minimize(const Play& play, const std::string& invariant, const std::string& pluginPath, double seconds);

} // namespace soak
