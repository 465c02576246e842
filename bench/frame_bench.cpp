// velmarin-bench: one frame of the plug-in in each state against the null host
// ("Frame/STATE"), beside the two floors of that frame, its native calls alone
// through the same interface and host: replayed from the recording's table
// ("Floor/STATE") and as straight-line code ("Straight/STATE"); and a table of
// the medians and the ratio to the cheaper floor at the end.
//
//   velmarin-bench [benchmark flags]      time every state (medians of 50 repetitions)
//   velmarin-bench --check                only bring each state about and check that
//                                         its frame replays exactly; no timing
//   velmarin-bench --frames STATE plugin|floor|straight N
//                                         run N frames of one state inside
//                                         CountedFrames, for callgrind's --toggle-collect
//   velmarin-bench --cold [FRAMES]        single frames with cold caches (default 200 of each)
//   velmarin-bench --paired [ROUNDS]      plug-in and floors in alternated short blocks
//                                         (default 2000 rounds): the median ratio and its quartiles
//   velmarin-bench --list-states          the states' names and what each is
#include "frame_recording.h"
#include "frame_states.h"
#include "frame_timing.h"
#include "native_replay.h"
#include "straight_floor.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::FrameState;
using bench::PreparedState;

// A process runs one session at a time, so one state is loaded at a time; the
// benchmarks of a state run one after the other and share it.
std::unique_ptr<PreparedState> loaded;

const PreparedState* Load(const FrameState& state, std::string* error) {
    if (loaded == nullptr || &loaded->state() != &state) {
        loaded.reset();
        loaded = PreparedState::Prepare(state, error);
    }
    return loaded.get();
}

void PluginFrame(benchmark::State& timing, const FrameState* which) {
    std::string error;
    const PreparedState* prepared = Load(*which, &error);
    if (prepared == nullptr) {
        timing.SkipWithError(error.c_str());
        return;
    }
    const bench::FrameFunction runFrame = prepared->frameFunction();
    {
        bench::NullHost host(prepared->frame());
        sim::ScopedBackend installed(host);
        if (which->fading) {
            for (auto _ : timing) {
                prepared->RestoreMenuFade();
                host.Rewind();
                runFrame();
            }
        } else {
            for (auto _ : timing) {
                host.Rewind();
                runFrame();
            }
        }
    }
    const std::string drift = prepared->CheckPluginFrames(1);
    if (!drift.empty()) {
        timing.SkipWithError(("the state moved on while timed: " + drift).c_str());
    }
    timing.counters["natives"] = static_cast<double>(prepared->frame().calls.size());
}

void StraightFrame(benchmark::State& timing, const FrameState* which) {
    std::string error;
    const PreparedState* prepared = Load(*which, &error);
    const StraightReplay replay = FindStraightReplay(which->name);
    if (prepared == nullptr || replay == nullptr) {
        timing.SkipWithError(prepared == nullptr ? error.c_str() : "no straight-line floor");
        return;
    }
    const char* image = prepared->image();
    bench::NullHost host(prepared->frame());
    sim::ScopedBackend installed(host);
    for (auto _ : timing) {
        host.Rewind();
        benchmark::DoNotOptimize(replay(image));
    }
    timing.counters["natives"] = static_cast<double>(prepared->frame().calls.size());
}

void FloorFrame(benchmark::State& timing, const FrameState* which) {
    std::string error;
    const PreparedState* prepared = Load(*which, &error);
    if (prepared == nullptr) {
        timing.SkipWithError(error.c_str());
        return;
    }
    const bench::RecordedFrame& frame = prepared->frame();
    bench::NullHost host(frame);
    sim::ScopedBackend installed(host);
    for (auto _ : timing) {
        host.Rewind();
        benchmark::DoNotOptimize(
            ReplayNativeCalls(frame.calls.data(), frame.calls.size(), frame.slots.data()));
    }
    timing.counters["natives"] = static_cast<double>(frame.calls.size());
}

// The console output as usual, and each benchmark's median (or its only run) kept
// for the table.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool only = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (!run.error_occurred && (median || only)) {
                nanoseconds[run.run_name.function_name] = run.GetAdjustedCPUTime();
                const auto natives = run.counters.find("natives");
                if (natives != run.counters.end()) {
                    nativeCounts[run.run_name.function_name] = static_cast<long>(natives->second.value);
                }
            }
        }
    }

    void PrintTable() const {
        std::printf("\n%-14s %8s %12s %12s %14s %7s   %s\n", "state", "natives", "plug-in ns", "floor ns",
                    "straight ns", "ratio", "(to the cheaper floor)");
        for (const FrameState& state : bench::FrameStates()) {
            const auto plugin = nanoseconds.find(std::string("Frame/") + state.name);
            const auto floor = nanoseconds.find(std::string("Floor/") + state.name);
            const auto straight = nanoseconds.find(std::string("Straight/") + state.name);
            if (plugin == nanoseconds.end() || floor == nanoseconds.end() || straight == nanoseconds.end()) {
                continue;
            }
            const auto natives = nativeCounts.find(plugin->first);
            const double cheaper = floor->second < straight->second ? floor->second : straight->second;
            std::printf("%-14s %8ld %12.1f %12.1f %14.1f %7.3f   %s\n", state.name,
                        natives != nativeCounts.end() ? natives->second : -1L, plugin->second, floor->second,
                        straight->second, plugin->second / cheaper, state.summary);
        }
    }

  private:
    std::map<std::string, double> nanoseconds;
    std::map<std::string, long> nativeCounts;
};

int Check() {
    int failed = 0;
    for (const FrameState& state : bench::FrameStates()) {
        std::string error;
        const PreparedState* prepared = Load(state, &error);
        std::string problem = prepared == nullptr ? error : prepared->CheckPluginFrames(100);
        if (problem.empty()) {
            problem = prepared->CheckFloor();
        }
        if (problem.empty()) {
            const StraightReplay replay = FindStraightReplay(state.name);
            problem = replay == nullptr ? "no straight-line floor" : prepared->CheckStraightFloor(replay);
            problem = problem.empty() ? "" : "straight-line floor: " + problem;
        }
        if (problem.empty()) {
            std::printf(
                "%-14s %4zu natives a frame; the frame and both floors replay the recording exactly\n",
                state.name, prepared->frame().calls.size());
        } else {
            std::printf("%-14s FAILED: %s\n", state.name, problem.c_str());
            failed += 1;
        }
    }
    loaded.reset();
    return failed == 0 ? 0 : 1;
}

struct CountedRun {
    const PreparedState* prepared;
    bench::NullHost* host;
    StraightReplay straight;
};

void OnePluginFrame(const CountedRun& run) {
    if (run.prepared->state().fading) {
        run.prepared->RestoreMenuFade();
    }
    run.host->Rewind();
    run.prepared->frameFunction()();
}

void OneFloorFrame(const CountedRun& run) {
    const bench::RecordedFrame& frame = run.prepared->frame();
    run.host->Rewind();
    benchmark::DoNotOptimize(ReplayNativeCalls(frame.calls.data(), frame.calls.size(), frame.slots.data()));
}

void OneStraightFrame(const CountedRun& run) {
    run.host->Rewind();
    benchmark::DoNotOptimize(run.straight(run.prepared->image()));
}

} // namespace

// Callgrind collects only inside this function (--toggle-collect=CountedFrames).
extern "C" __attribute__((noinline)) void CountedFrames(void (*one)(const CountedRun&), const CountedRun& run,
                                                        long count) {
    for (long i = 0; i < count; ++i) {
        one(run);
    }
}

namespace {

int Frames(const char* name, const std::string& which, long count) {
    const FrameState* state = bench::FindFrameState(name);
    if (state == nullptr || (which != "plugin" && which != "floor" && which != "straight") || count <= 0) {
        std::fprintf(stderr, "usage: velmarin-bench --frames STATE plugin|floor|straight N\n");
        return 64;
    }
    std::string error;
    const PreparedState* prepared = Load(*state, &error);
    if (prepared == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    bench::NullHost host(prepared->frame());
    {
        sim::ScopedBackend installed(host);
        const auto one = which == "plugin"  ? OnePluginFrame
                         : which == "floor" ? OneFloorFrame
                                            : OneStraightFrame;
        const CountedRun run{prepared, &host, FindStraightReplay(state->name)};
        if (run.straight == nullptr) {
            std::fprintf(stderr, "%s: no straight-line floor\n", name);
            return 2;
        }
        one(run); // once before counting: binds the floor library's calls to the host
        CountedFrames(one, run, count);
    }
    std::printf("%s %s: %ld frames of %zu natives\n", name, which.c_str(), count,
                prepared->frame().calls.size());
    loaded.reset();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--check") {
        return Check();
    }
    if (argc == 2 && std::string(argv[1]) == "--list-states") {
        for (const FrameState& state : bench::FrameStates()) {
            std::printf("%s\t%s\n", state.name, state.summary);
        }
        return 0;
    }
    if (argc >= 2 && argc <= 3 && std::string(argv[1]) == "--cold") {
        return bench::ColdFrames(argc == 3 ? std::atoi(argv[2]) : 200);
    }
    if (argc >= 2 && argc <= 3 && std::string(argv[1]) == "--paired") {
        return bench::PairedBlocks(argc == 3 ? std::atoi(argv[2]) : 2000);
    }
    if (argc >= 2 && std::string(argv[1]) == "--frames") {
        if (argc != 5) {
            std::fprintf(stderr, "usage: velmarin-bench --frames STATE plugin|floor|straight N\n");
            return 64;
        }
        return Frames(argv[2], argv[3], std::atol(argv[4]));
    }

    for (const FrameState& state : bench::FrameStates()) {
        benchmark::RegisterBenchmark((std::string("Frame/") + state.name).c_str(), PluginFrame, &state);
        benchmark::RegisterBenchmark((std::string("Floor/") + state.name).c_str(), FloorFrame, &state);
        benchmark::RegisterBenchmark((std::string("Straight/") + state.name).c_str(), StraightFrame, &state);
    }
    // Unless the command line says otherwise (later flags win): medians of 50 short
    // repetitions, the plug-in's and the floor's taken in random order, so that other
    // work on the machine weighs on both alike.
    std::vector<std::string> defaults = {"--benchmark_repetitions=50", "--benchmark_min_time=0.1",
                                         "--benchmark_enable_random_interleaving=true",
                                         "--benchmark_report_aggregates_only=true"};
    std::vector<char*> args = {argv[0]};
    for (std::string& flag : defaults) {
        args.push_back(flag.data());
    }
    for (int i = 1; i < argc; ++i) {
        args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        return 64;
    }
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintTable();
    loaded.reset();
    return 0;
}
