// velmarin-playground-bench [FRAMES]
//
// The playground page's frame benchmark on the native Linux build: the same frames
// (web/bench_frames.h: the driver with the menu open, at rest, then in motion),
// each one frame and the state as JSON, as the page's module does them before the
// canvas paints: the paint primitives written out only when they changed. Prints
// the median, 99th percentile and mean per frame of each pass as JSON, for the
// browser test to set beside its own figures.
#include "web/bench_frames.h"
#include "web/playground.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Machine() {
    std::ifstream cpu("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpu, line)) {
        if (line.rfind("model name", 0) == 0) {
            const std::size_t colon = line.find(':');
            return colon == std::string::npos ? line : line.substr(colon + 2);
        }
    }
    return "unknown processor";
}

double Mean(const std::vector<double>& values) {
    double sum = 0.0;
    for (const double value : values) {
        sum += value;
    }
    return sum / static_cast<double>(values.size());
}

double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size()))) - 1;
    return values[std::min(values.size() - 1, index)];
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::atoi(argv[1]) : 600;
    if (frames <= 0) {
        std::fprintf(stderr, "usage: velmarin-playground-bench [FRAMES]\n");
        return 64;
    }
    web::Playground playground(nullptr, false);
    playground.Execute(web::kBenchSetUp);
    playground.State(1280, 720); // on the canvas already
    const std::vector<std::string> round = web::BenchMotionRound();
    std::size_t bytes = 0;
    int changed = 0;
    const auto pass = [&](bool motion) {
        std::vector<double> times;
        for (int i = 0; i < frames; ++i) {
            const std::string& lines = motion ? round[static_cast<std::size_t>(i) % round.size()]
                                              : std::string(web::kBenchRestFrame);
            const auto start = std::chrono::steady_clock::now();
            playground.Execute(lines);
            const std::string& state = playground.State(1280, 720);
            const auto end = std::chrono::steady_clock::now();
            bytes += state.size();
            changed += state.find("\"paint\":null") == std::string::npos ? 1 : 0;
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        return times;
    };
    const std::vector<double> rest = pass(false);
    const int changedAtRest = changed;
    const std::vector<double> motion = pass(true);
    const std::string& state = playground.State(1280, 720, true);
    const bool menuOpen = state.find("\"text\":\"LIGHTS\"") != std::string::npos;
    if (!playground.run().error().empty() || !menuOpen || bytes == 0 || changedAtRest != 0 || changed == 0) {
        std::fprintf(stderr, "velmarin-playground-bench: the menu frames did not run as they should: %s\n",
                     playground.run().error().c_str());
        return 1;
    }
    std::printf(
        "{\"available\": true, \"frames\": %d, \"medianMs\": %.6f, \"p99Ms\": %.6f, \"meanMs\": %.6f, "
        "\"motionMedianMs\": %.6f, \"motionP99Ms\": %.6f, \"motionMeanMs\": %.6f, \"motionChangedFrames\": "
        "%d, "
        "\"machine\": \"%s\"}\n",
        frames, Quantile(rest, 0.5), Quantile(rest, 0.99), Mean(rest), Quantile(motion, 0.5),
        Quantile(motion, 0.99), Mean(motion), changed, Machine().c_str());
    return 0;
}
