// velmarin-playground-bench [FRAMES]
//
// The playground page's frame benchmark on the native Linux build: the same frames
// (the player drives, the menu open at rest), each one `run 1` and the state as
// JSON, as the page's module does them before the canvas paints: once as the page
// asks (the paint primitives only when they changed, so at rest never) and once
// with every frame's primitives written out, as while the menu fades in. Prints
// the medians and 99th percentiles per frame as JSON, for the browser test to set
// beside its own figures.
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
    playground.Execute("vehicle car kind car\nvehicle plane kind plane\nvehicle heli kind heli\n"
                       "vehicle cargo kind car model 0x15F27762\nenter car driver\nrun 2\nhold 99\nrun 1\n"
                       "tap 27\nrun 1\nrelease 99\nrun 60\n");
    std::size_t bytes = 0;
    const auto pass = [&](bool whole) {
        std::vector<double> times;
        for (int i = 0; i < frames; ++i) {
            const auto start = std::chrono::steady_clock::now();
            playground.Execute("run 1\n");
            bytes += playground.State(1280, 720, whole).size();
            const auto end = std::chrono::steady_clock::now();
            times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        }
        return times;
    };
    const std::vector<double> asAsked = pass(false);
    const std::vector<double> everyFrame = pass(true);
    const std::string& state = playground.State(1280, 720, true);
    const bool menuOpen = state.find("\"text\":\"LIGHTS\"") != std::string::npos;
    if (!playground.run().error().empty() || !menuOpen || bytes == 0) {
        std::fprintf(stderr, "velmarin-playground-bench: the menu frames did not run: %s\n",
                     playground.run().error().c_str());
        return 1;
    }
    std::printf("{\"available\": true, \"frames\": %d, \"medianMs\": %.6f, \"p99Ms\": %.6f, "
                "\"everyFrameMedianMs\": %.6f, "
                "\"everyFrameP99Ms\": %.6f, \"machine\": \"%s\"}\n",
                frames, Quantile(asAsked, 0.5), Quantile(asAsked, 0.99), Quantile(everyFrame, 0.5),
                Quantile(everyFrame, 0.99), Machine().c_str());
    return 0;
}
