// velmarin-sim [--trace FILE] [--plugin PATH] [--pictures DIR] [--textures DIR] [--quiet] SCENARIO
// (and the same as velmarin-host.exe, the Windows runner, which names itself in its
// messages; the last line on standard output is the same for both, since the Wine
// suite compares the two outputs byte for byte).
//
// Runs one scenario file against the plug-in in the simulated game, prints the
// story on stdout, and exits 0 when the run went through with every expectation
// met, 1 when an expectation failed, 2 on a hard error, a scenario that cannot
// run or an output that cannot be written, 64 on a bad command line (and on a
// trace or picture path that names a file the run reads). The scenario's
// picture lines write PNG files into the pictures folder (default: "pictures"
// beside the trace file, or in the current directory without one) when this
// build has cairo.
//
// Nothing the user has is lost: the scenario and every file it names are read
// first, an output path that names one of them is refused, and the trace is
// written beside its target and renamed into place at the end of a run that went
// through, so a run that stops half-way, cannot write it, or is killed leaves the
// file that was there.
#include "sim/files/output_file.h"
#include "sim/files/platform.h"
#include "sim/scenario/read_ahead.h"
#include "sim/scenario/session.h"

#if defined(VELMARIN_PICTURES)
#include "sim/render/png_pictures.h"
#endif

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = VELMARIN_RUNNER_NAME;

int Usage(const std::string& problem) {
    std::cerr << kProgram << ": " << problem << "\n"
              << "usage: " << kProgram
              << " [--trace FILE] [--plugin PATH] [--pictures DIR] [--textures DIR] [--quiet] SCENARIO\n";
    return 64;
}

struct Input {
    fs::path path;
    std::string what; // "the scenario x.scn", "the settings file a.ini (x.scn:3)"
};

// Whether two paths name one file: the same file on disk, or the same path once
// made absolute and normal (for a file not made yet).
bool SameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    if (fs::exists(a, ec) && fs::exists(b, ec)) {
        return fs::equivalent(a, b, ec) && !ec;
    }
    return fs::weakly_canonical(fs::absolute(a), ec) == fs::weakly_canonical(fs::absolute(b), ec);
}

// "" or the refusal of an output that names an input.
std::string Collision(const fs::path& output, const std::string& outputWhat,
                      const std::vector<Input>& inputs) {
    for (const Input& input : inputs) {
        if (SameFile(output, input.path)) {
            return outputWhat + " " + output.string() + " is " + input.what +
                   ", which this run reads: not overwriting it";
        }
    }
    return "";
}

} // namespace

int main(int argc, char** argv) {
    sim::InstallExitCleanup();
    sim::SessionOptions options;
    options.boundedMemory = true;
    std::string tracePath;
    fs::path picturesDir;
    fs::path texturesDir;
    std::string scenario;
    bool quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        std::string text;
        if (arg == "--trace" || arg == "--plugin" || arg == "--pictures" || arg == "--textures") {
            const bool file = arg == "--trace" || arg == "--plugin";
            if (i + 1 < argc) {
                text = argv[++i];
            }
            if (text.empty()) {
                return Usage(arg + " needs " + (file ? "a file" : "a folder") + " after it");
            }
            if (arg == "--trace") {
                tracePath = text;
            } else if (arg == "--plugin") {
                options.pluginPath = text;
            } else if (arg == "--pictures") {
                picturesDir = fs::absolute(text);
            } else {
                texturesDir = fs::absolute(text);
            }
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else if (scenario.empty()) {
            scenario = arg;
        } else {
            return Usage("one scenario per run, not " + scenario + " and " + arg);
        }
    }
    if (scenario.empty()) {
        return Usage("no scenario given");
    }
    if (options.pluginPath.empty()) {
        std::cerr << kProgram << ": this build has no plug-in; give one with --plugin\n";
        return 2;
    }
    options.pluginPath = fs::absolute(options.pluginPath).string();
    if (picturesDir.empty()) {
        picturesDir =
            tracePath.empty() ? fs::absolute("pictures") : fs::absolute(tracePath).parent_path() / "pictures";
    }

    sim::OutputFile story;
    story.Adopt(stdout, "the story to stdout");
    if (!quiet) {
        options.storyOut = &story.stream();
    }
    sim::OutputFile trace(sim::CleanupSlot::TemporaryTrace);
    if (!tracePath.empty()) {
        options.traceOut = &trace.stream();
    }
#if defined(VELMARIN_PICTURES)
    sim::render::PngPictures pictures(picturesDir, texturesDir);
    options.pictureWriter = &pictures;
#endif

    sim::Session session(options);
    if (!session.stopped()) {
        session.LoadFile(scenario);
    }
    if (session.stopped()) {
        std::cerr << kProgram << ": " << session.error() << "\n";
        return 2;
    }

    // Every file the run reads, before anything is written.
    std::vector<Input> inputs{{scenario, "the scenario " + scenario},
                              {options.pluginPath, "the plug-in " + options.pluginPath}};
    const sim::ScenarioPlan plan = sim::ReadAhead(session.loadedText());
    for (const sim::NamedPath& file : plan.settingsFiles) {
        inputs.push_back({session.Resolve(file.path), "the settings file " + file.path + " (" + scenario +
                                                          ":" + std::to_string(file.line) + ")"});
    }
    std::string refusal = tracePath.empty() ? "" : Collision(tracePath, "the trace file", inputs);
#if defined(VELMARIN_PICTURES)
    for (const sim::NamedPath& picture : plan.pictures) {
        if (refusal.empty()) {
            refusal =
                Collision((picturesDir / (picture.path + ".png")).lexically_normal(), "the picture", inputs);
        }
    }
#endif
    if (!refusal.empty()) {
        std::cerr << kProgram << ": " << refusal << "\n";
        return 64;
    }
    std::string problem;
    if (!tracePath.empty() && !trace.Open(tracePath, &problem)) {
        std::cerr << kProgram << ": " << problem << "\n";
        return 2;
    }

    session.Execute(session.loadedText(), scenario);
    sim::RunResult result = session.TakeResult();

    // The outputs first: a run whose trace or story was not written has failed,
    // whatever its expectations said. The trace goes into place only for a run
    // that went through to its last line (all expectations met or not): one that
    // stopped half-way (status 2) leaves the file that was there.
#if defined(VELMARIN_PICTURES)
    if (!quiet) {
        for (const fs::path& file : pictures.written()) {
            story.stream() << "velmarin-sim: picture " << file.string() << "\n";
        }
    }
#endif
    story.stream().flush();
    std::vector<std::string> outputErrors;
    if (!tracePath.empty()) {
        if (!trace.ok()) {
            outputErrors.push_back(trace.error());
            trace.Abandon();
        } else if (!result.error.empty() || !story.ok()) {
            trace.Abandon();
        } else if (!trace.Commit(&problem)) {
            outputErrors.push_back(problem);
        }
    }
    if (!story.ok()) {
        outputErrors.push_back(story.error());
    }
    const bool writeFailed = !outputErrors.empty();
    for (const std::string& failure : result.failures) {
        std::cerr << failure << "\n";
    }
    int status = 0;
    if (!result.error.empty() && !(writeFailed && result.stopKind == sim::StopKind::OutputWrite)) {
        std::cerr << kProgram << ": " << result.error << "\n";
        status = 2;
    } else if (!result.failures.empty()) {
        std::cerr << kProgram << ": " << result.failures.size() << " expectation"
                  << (result.failures.size() == 1 ? "" : "s") << " failed\n";
        status = 1;
    } else if (!quiet && !writeFailed) {
        story.stream() << "velmarin-sim: " << scenario << ": " << result.frames()
                       << " frames, every expectation met\n";
    }
    if (!story.Commit(&problem) &&
        std::find(outputErrors.begin(), outputErrors.end(), problem) == outputErrors.end()) {
        outputErrors.push_back(problem);
    }
    for (const std::string& error : outputErrors) {
        std::cerr << kProgram << ": " << error << "\n";
        status = 2;
    }
    return status;
}
