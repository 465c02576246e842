/*
 * Times a state's plug-in frame against its two floors, either as single frames with cold caches
 * or as short warm blocks in rotating order, and prints a row per state. Both modes go through
 * ForEachState, which prepares a state, puts a null host in place and hands the three kinds of
 * frame to the measuring lambda. Kind 0 is the plug-in, 1 the replayed floor and 2 the
 * straight-line floor, and the same numbers index the arrays of times. Percentiles are taken after
 * a state's measuring loops, so sorting stays out of the timed stretches.
 */
#include "frame_timing.h"

#include "frame_states.h"
#include "native_replay.h"
#include "straight_floor.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The three ways to make a state's calls: the plug-in's frame and its two floors.
class FrameKinds {
  public:
    explicit FrameKinds(const PreparedState& state)
        : prepared(state), host(state.frame()), installed(host),
          straight(FindStraightReplay(state.state().name)) {}

    // Must be true before Straight is called, since that calls through the pointer unchecked.
    bool complete() const { return straight != nullptr; }

    void Plugin() {
        // Putting the fade back happens inside the timed stretch, so its few stores count towards
        // the plug-in's time in fading states.
        if (prepared.state().fading) {
            prepared.RestoreMenuFade();
        }
        host.Rewind();
        prepared.frameFunction()();
    }
    void Floor() {
        const RecordedFrame& frame = prepared.frame();
        host.Rewind();
        benchmark::DoNotOptimize(
            ReplayNativeCalls(frame.calls.data(), frame.calls.size(), frame.slots.data()));
    }
    void Straight() {
        host.Rewind();
        benchmark::DoNotOptimize(straight(prepared.image()));
    }
    void Run(int kind) {
        switch (kind) {
        case 0:
            Plugin();
            break;
        case 1:
            Floor();
            break;
        default:
            Straight();
        }
    }

  private:
    // The order of these members matters: installed is built from host, so host must be
    // constructed before it and destroyed after it.
    const PreparedState& prepared;
    NullHost host;
    sim::ScopedBackend installed;
    StraightReplay straight;
};

// Picks the nearest rank and does not interpolate: for 200 values and 0.99, 0.99 * 199 + 0.5 =
// 197.51 gives index 197 of the sorted values. The values must not be empty, as size() - 1 would
// wrap around. They are taken by copy, so the caller's list keeps its round order, which the
// paired ratios rely on.
double Percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const std::size_t at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

// The largest cache of cpu0 as the kernel reports it, in bytes (0 if unknown).
std::size_t LastLevelCacheBytes() {
    std::size_t largest = 0;
    for (int index = 0; index < 8; ++index) {
        std::ifstream file("/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/size");
        std::string text;
        // The first index that cannot be read ends the search, and what was found so far stands.
        if (!(file >> text)) {
            break;
        }
        // The size is a number with a unit letter: "512K" parses to 512 and becomes 524288 bytes.
        // strtoull stops at the letter, which is then looked at separately.
        std::size_t bytes = std::strtoull(text.c_str(), nullptr, 10);
        if (text.back() == 'K') {
            bytes *= 1024;
        } else if (text.back() == 'M') {
            bytes *= 1024 * 1024;
        }
        largest = std::max(largest, bytes);
    }
    return largest;
}

// Reading every cache line of a buffer four times the last-level cache leaves
// none of the frame's code or data in any cache.
class CacheEvictor {
  public:
    // With an unknown or small cache size the 8 MiB minimum applies, giving a buffer of 32 MiB; a
    // 32 MiB cache gives 128 MiB.
    CacheEvictor() : buffer(4 * std::max<std::size_t>(LastLevelCacheBytes(), 8u << 20), 1) {}
    std::size_t bytes() const { return buffer.size(); }
    void Evict() {
        unsigned sum = 0;
        // One read per 64 bytes touches each line once where cache lines are 64 bytes long.
        for (std::size_t i = 0; i < buffer.size(); i += 64) {
            sum += buffer[i];
        }
        // Makes the sum count as used, otherwise the compiler could drop the whole loop.
        benchmark::DoNotOptimize(sum);
    }

  private:
    std::vector<unsigned char> buffer;
};

double Nanoseconds(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::nano>(end - start).count();
}

void PrintMachine() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    std::string model = "unknown";
    while (std::getline(cpuinfo, line)) {
        if (line.rfind("model name", 0) == 0) {
            // Skips the colon and the space after it.
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    // The zeros are what is printed if the load cannot be read.
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("machine: %s, %ld processors, load %.1f %.1f %.1f\n", model.c_str(),
                sysconf(_SC_NPROCESSORS_ONLN), load[0], load[1], load[2]);
}

std::unique_ptr<PreparedState> PrepareOrSay(const FrameState& state) {
    std::string error;
    std::unique_ptr<PreparedState> prepared = PreparedState::Prepare(state, &error);
    if (prepared == nullptr) {
        std::fprintf(stderr, "%s\n", error.c_str());
    }
    return prepared;
}

// Brings each state about with its three kinds of frame and hands them to measure;
// 1 as soon as a state cannot be prepared or has no straight-line floor.
template <typename Measure> int ForEachState(Measure measure) {
    for (const FrameState& state : FrameStates()) {
        // Owned by the loop body, so one state's session is gone before the next one is prepared.
        std::unique_ptr<PreparedState> prepared = PrepareOrSay(state);
        if (prepared == nullptr) {
            return 1;
        }
        // Declared after prepared and so destroyed before it: the host refers to the recording
        // that prepared owns.
        FrameKinds kinds(*prepared);
        if (!kinds.complete()) {
            std::fprintf(stderr, "%s: no straight-line floor\n", state.name);
            return 1;
        }
        measure(state, *prepared, kinds);
    }
    return 0;
}

} // namespace

int ColdFrames(int frames) {
    CacheEvictor evictor;
    PrintMachine();
    // What the clock itself adds to every single-frame figure.
    std::vector<double> empty;
    for (int i = 0; i < 1000; ++i) {
        const Clock::time_point start = Clock::now();
        // Two clock readings with nothing between them, taken the same way as around a cold frame.
        empty.push_back(Nanoseconds(start, Clock::now()));
    }
    std::printf("cold frames: %d of each, each after reading %zu MiB; the clock's own cost %.0f ns (median), "
                "included below\n",
                frames, evictor.bytes() >> 20, Percentile(empty, 0.5));
    std::printf("%-14s %8s %22s %22s %22s\n", "state", "natives", "plug-in median p99", "floor median p99",
                "straight median p99");
    const int status =
        ForEachState([&](const FrameState& state, const PreparedState& prepared, FrameKinds& kinds) {
            std::vector<double> times[3];
            for (int i = 0; i < frames; ++i) {
                for (int kind = 0; kind < 3; ++kind) {
                    // Evicting before every kind, not once per round, keeps one kind from warming
                    // shared code or data for the next. It comes before the clock starts, so its
                    // own cost is not measured.
                    evictor.Evict();
                    const Clock::time_point start = Clock::now();
                    kinds.Run(kind);
                    times[kind].push_back(Nanoseconds(start, Clock::now()));
                }
            }
            std::printf("%-14s %8zu", state.name, prepared.frame().calls.size());
            for (const std::vector<double>& kind : times) {
                std::printf(" %11.0f %10.0f", Percentile(kind, 0.5), Percentile(kind, 0.99));
            }
            std::printf("   (ns)\n");
        });
    if (status != 0) {
        return status;
    }
    PrintMachine();
    return 0;
}

int PairedBlocks(int blocks) {
    PrintMachine();
    std::printf("paired blocks: %d rounds of a block (about 20 us) each of the plug-in and both floors, in "
                "rotating order\n",
                blocks);
    std::printf("%-14s %8s %8s %10s %10s %10s %8s %17s   %s\n", "state", "natives", "frames", "plug-in ns",
                "floor ns", "straight ns", "ratio", "quartiles", "(to the cheaper floor)");
    const int status =
        ForEachState([&](const FrameState& state, const PreparedState& prepared, FrameKinds& kinds) {
            // Frames per block: about 20 microseconds of the plug-in's frames.
            const Clock::time_point trialStart = Clock::now();
            // These frames also warm the caches before the first block.
            for (int i = 0; i < 100; ++i) {
                kinds.Plugin();
            }
            const double perFrame = Nanoseconds(trialStart, Clock::now()) / 100;
            // A frame of 400 ns gives 50 frames per block, and one of 50000 ns still gives 1. The
            // lower bound of 1 ns on perFrame avoids a division by zero and caps a block at 20000
            // frames.
            const int perBlock = std::max(1, static_cast<int>(20000 / std::max(perFrame, 1.0)));

            std::vector<double> times[3];
            for (int round = 0; round < blocks; ++round) {
                for (int step = 0; step < 3; ++step) {
                    // Round 0 runs kinds 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1,
                    // so no kind keeps the same place or always follows the start of a round.
                    const int kind = (round + step) % 3;
                    const Clock::time_point start = Clock::now();
                    for (int i = 0; i < perBlock; ++i) {
                        kinds.Run(kind);
                    }
                    // Each kind gets exactly one entry per round, so the entries at one index in
                    // the three lists were measured close together in time.
                    times[kind].push_back(Nanoseconds(start, Clock::now()) / perBlock);
                }
            }
            // The cheaper floor is the one with the lower median; the ratio is taken per round.
            const double floorMedian = Percentile(times[1], 0.5);
            const double straightMedian = Percentile(times[2], 0.5);
            const std::vector<double>& cheaper = floorMedian <= straightMedian ? times[1] : times[2];
            std::vector<double> ratios;
            for (int round = 0; round < blocks; ++round) {
                // Dividing within a round lets a slowdown that lasts the whole round largely
                // cancel out. The median of these ratios can therefore differ from the ratio of
                // the two printed medians.
                ratios.push_back(times[0][round] / cheaper[round]);
            }
            std::printf("%-14s %8zu %8d %10.1f %10.1f %10.1f %8.3f %8.3f-%-8.3f\n", state.name,
                        prepared.frame().calls.size(), perBlock, Percentile(times[0], 0.5), floorMedian,
                        straightMedian, Percentile(ratios, 0.5), Percentile(ratios, 0.25),
                        Percentile(ratios, 0.75));
        });
    if (status != 0) {
        return status;
    }
    // Printed again at the end so that the load before and after the run can be compared.
    PrintMachine();
    return 0;
}

} // namespace bench
