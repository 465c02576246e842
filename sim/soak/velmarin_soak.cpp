// velmarin-soak: random legal play against the real plug-in, every invariant
// checked after every frame.
//
//   velmarin-soak [--seed S] [--seeds N] [--frames F] [--out DIR] [--no-minimize]
//                 [--minimize-seconds T] [--plugin PATH] [--quiet] [--varied] [--menu-walks N] [--habits N]
//   velmarin-soak --replay FILE [--plugin PATH]
//   velmarin-soak --print [--seed S] [--frames F]
//
// Runs seeds S to S+N-1 (one run of the plug-in each, F frames). On a violation
// it prints the seed, the frame and the invariant, writes a small scenario that
// replays it (DIR/soak-seed-S.scn, DIR defaulting to the current directory) and
// exits with 1. --replay runs such a file (or any scenario) with the same checks;
// --print writes a seed's play as a scenario without running it. --varied plays
// against a game whose answers vary from the seed (a vary line); --menu-walks N
// starts a walk through the menu in N of a thousand steps while the player drives;
// --habits N a driver's habit (a signalled turn, getting out after an exit press
// around the long press) in N of a thousand.
#include "sim/soak/soak.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: velmarin-soak [--seed S] [--seeds N] [--frames F] [--out DIR] [--no-minimize]\n"
                 "                     [--minimize-seconds T] [--plugin PATH] [--quiet] [--varied]\n"
                 "                     [--menu-walks N] [--habits N]\n"
                 "       velmarin-soak --replay FILE [--plugin PATH]\n"
                 "       velmarin-soak --print [--seed S] [--frames F]\n");
    return 64;
}

bool Number(const char* text, unsigned long long* out) {
    char* end = nullptr;
    *out = std::strtoull(text, &end, 0);
    return end != text && *end == '\0';
}

int Replay(const std::string& path, const std::string& plugin) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "velmarin-soak: cannot read %s\n", path.c_str());
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const soak::PlayOutcome outcome = soak::RunPlay(soak::ParsePlay(text.str()), plugin);
    if (outcome.violation.empty()) {
        std::printf("%s: %lld frames, every invariant held\n", path.c_str(),
                    static_cast<long long>(outcome.frames));
        return 0;
    }
    std::printf("%s: frame %d: %s\n", path.c_str(), outcome.failedFrame,
                outcome.violation.Describe().c_str());
    return 1;
}

// What the command line asks for.
struct CommandLine {
    soak::SoakOptions options;
    unsigned long long seeds = 1;
    std::string outDir = ".";
    std::string replay;
    bool quiet = false;
    bool print = false;
};

bool ParseArguments(int argc, char** argv, CommandLine* command) {
    soak::SoakOptions& options = command->options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        unsigned long long value = 0;
        if (arg == "--seed" && hasValue && Number(argv[i + 1], &value)) {
            options.seed = value;
            ++i;
        } else if (arg == "--seeds" && hasValue && Number(argv[i + 1], &value) && value > 0) {
            command->seeds = value;
            ++i;
        } else if (arg == "--frames" && hasValue && Number(argv[i + 1], &value) && value > 0) {
            options.frames = static_cast<int64_t>(value);
            ++i;
        } else if (arg == "--minimize-seconds" && hasValue && Number(argv[i + 1], &value)) {
            options.minimizeSeconds = static_cast<double>(value);
            ++i;
        } else if (arg == "--out" && hasValue) {
            command->outDir = argv[++i];
        } else if (arg == "--plugin" && hasValue) {
            options.pluginPath = argv[++i];
        } else if (arg == "--replay" && hasValue) {
            command->replay = argv[++i];
        } else if (arg == "--menu-walks" && hasValue && Number(argv[i + 1], &value) && value <= 1000) {
            options.style.menuTours = static_cast<uint32_t>(value);
            ++i;
        } else if (arg == "--habits" && hasValue && Number(argv[i + 1], &value) && value <= 1000) {
            options.style.habits = static_cast<uint32_t>(value);
            ++i;
        } else if (arg == "--varied") {
            options.style.variedGame = true;
        } else if (arg == "--no-minimize") {
            options.minimize = false;
        } else if (arg == "--print") {
            command->print = true;
        } else if (arg == "--quiet") {
            command->quiet = true;
        } else {
            return false;
        }
    }
    return true;
}

// --print: the seed's play as a scenario, not run.
int Print(const soak::SoakOptions& options) {
    soak::RandomPlay random(options.seed, options.style);
    soak::Play play;
    play.setup = random.Setup();
    while (play.Frames() < options.frames) {
        play.steps.push_back(random.Next());
    }
    std::fputs(play.Text().c_str(), stdout);
    return 0;
}

void ReportPass(uint64_t seed, const soak::SoakResult& result) {
    std::printf("seed %llu: %lld frames (%lld driving, %lld with the menu open, %lld notifications, "
                "%lld getting in, %lld getting out), every invariant held\n",
                static_cast<unsigned long long>(seed), static_cast<long long>(result.frames),
                static_cast<long long>(result.coverage.drivingFrames),
                static_cast<long long>(result.coverage.menuOpenFrames),
                static_cast<long long>(result.coverage.notificationsPosted),
                static_cast<long long>(result.coverage.gettingInFrames),
                static_cast<long long>(result.coverage.gettingOutFrames));
    std::fflush(stdout);
}

// The violation, and the scenario that replays it written into the out folder.
void ReportViolation(uint64_t seed, const soak::SoakOptions& options, const soak::SoakResult& result,
                     const std::string& outDir) {
    const std::string file =
        (std::filesystem::path(outDir) / ("soak-seed-" + std::to_string(seed) + ".scn")).string();
    std::ofstream out(file, std::ios::binary);
    out << "# velmarin-soak --seed " << seed << " --frames " << options.frames << ": after frame "
        << result.failedFrame << "\n# " << result.violation.Describe() << "\n"
        << "# Cut down to " << result.replayFrames
        << " frames; velmarin-soak --replay FILE checks every invariant after every frame.\n"
        << result.replay;
    std::printf("seed %llu: frame %d: %s\nreplay (%lld frames) written to %s\n",
                static_cast<unsigned long long>(seed), result.failedFrame,
                result.violation.Describe().c_str(), static_cast<long long>(result.replayFrames),
                out ? file.c_str() : "(cannot write it)");
}

// The seeds one after the other, up to the first violation.
int SoakSeeds(CommandLine command) {
    soak::SoakOptions& options = command.options;
    const uint64_t first = options.seed;
    int64_t total = 0;
    for (uint64_t seed = first; seed < first + command.seeds; ++seed) {
        options.seed = seed;
        const soak::SoakResult result = soak::Soak(options);
        total += result.frames;
        if (!result.ok()) {
            ReportViolation(seed, options, result, command.outDir);
            return 1;
        }
        if (!command.quiet) {
            ReportPass(seed, result);
        }
    }
    std::printf("%llu seeds from %llu, %lld frames: every invariant held\n", command.seeds,
                static_cast<unsigned long long>(first), static_cast<long long>(total));
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CommandLine command;
    if (!ParseArguments(argc, argv, &command)) {
        return Usage();
    }
    if (!command.replay.empty()) {
        return Replay(command.replay, command.options.pluginPath);
    }
    if (command.print) {
        return Print(command.options);
    }
    return SoakSeeds(command);
}
