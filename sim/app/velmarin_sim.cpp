// velmarin-sim [--trace FILE] [--plugin PATH] [--pictures DIR] [--textures DIR] [--quiet] SCENARIO
// (and the same as velmarin-host.exe, the Windows runner, which names itself in its
// messages; the last line on standard output is the same for both, since the Wine
// suite compares the two outputs byte for byte).
//
// Runs one scenario file against the plug-in in the simulated game, prints the
// story on stdout, and exits 0 when the run went through with every expectation
// met, 1 when an expectation failed, 2 on a hard error or a scenario that cannot
// run, 64 on a bad command line. The scenario's picture lines write PNG files
// into the pictures folder (default: "pictures" beside the trace file, or in the
// current directory without one) when this build has cairo.
#include "sim/scenario/session.h"

#if defined(VELMARIN_PICTURES)
#include "sim/render/png_pictures.h"
#endif

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

int Usage() {
    std::cerr << "usage: " VELMARIN_RUNNER_NAME
                 " [--trace FILE] [--plugin PATH] [--pictures DIR] [--textures DIR] [--quiet] SCENARIO\n";
    return 64;
}

} // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    sim::SessionOptions options;
    std::string tracePath;
    fs::path picturesDir;
    fs::path texturesDir;
    std::string scenario;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string* out) {
            if (i + 1 >= argc) {
                return false;
            }
            *out = argv[++i];
            return true;
        };
        std::string text;
        if (arg == "--trace") {
            if (!value(&tracePath)) {
                return Usage();
            }
        } else if (arg == "--plugin") {
            if (!value(&options.pluginPath)) {
                return Usage();
            }
        } else if (arg == "--pictures") {
            if (!value(&text)) {
                return Usage();
            }
            picturesDir = fs::absolute(text);
        } else if (arg == "--textures") {
            if (!value(&text)) {
                return Usage();
            }
            texturesDir = fs::absolute(text);
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage();
        } else if (scenario.empty()) {
            scenario = arg;
        } else {
            return Usage();
        }
    }
    if (scenario.empty()) {
        return Usage();
    }
    if (options.pluginPath.empty()) {
        std::cerr << VELMARIN_RUNNER_NAME ": this build has no plug-in; give one with --plugin\n";
        return 2;
    }
    options.pluginPath = fs::absolute(options.pluginPath).string();

    std::ofstream trace;
    if (!tracePath.empty()) {
        trace.open(fs::absolute(tracePath), std::ios::binary);
        if (!trace) {
            std::cerr << VELMARIN_RUNNER_NAME ": cannot write " << tracePath << "\n";
            return 2;
        }
        options.traceOut = &trace;
    }
    if (!quiet) {
        options.storyOut = &std::cout;
    }
    if (picturesDir.empty()) {
        picturesDir =
            tracePath.empty() ? fs::absolute("pictures") : fs::absolute(tracePath).parent_path() / "pictures";
    }
#if defined(VELMARIN_PICTURES)
    sim::render::PngPictures pictures(picturesDir, texturesDir);
    options.pictureWriter = &pictures;
#endif
    sim::RunResult result = sim::RunScenarioFile(scenario, options);
    trace.flush();
#if defined(VELMARIN_PICTURES)
    if (!quiet) {
        for (const fs::path& file : pictures.written()) {
            std::cout << "velmarin-sim: picture " << file.string() << "\n";
        }
    }
#endif
    std::cout.flush();
    for (const std::string& failure : result.failures) {
        std::cerr << failure << "\n";
    }
    if (!result.error.empty()) {
        std::cerr << VELMARIN_RUNNER_NAME ": " << result.error << "\n";
        return 2;
    }
    if (!result.failures.empty()) {
        std::cerr << VELMARIN_RUNNER_NAME ": " << result.failures.size() << " expectation"
                  << (result.failures.size() == 1 ? "" : "s") << " failed\n";
        return 1;
    }
    if (!quiet) {
        std::cout << "velmarin-sim: " << scenario << ": " << result.frames()
                  << " frames, every expectation met\n";
    }
    return 0;
}
