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

// What the command line asks for.
struct CommandLine {
    sim::SessionOptions options;
    std::string tracePath;
    fs::path picturesDir;
    fs::path texturesDir;
    std::string scenario;
    bool quiet = false;
};

// 0 with *command filled in, or the exit status of a command line that cannot run.
int ParseCommandLine(int argc, char** argv, CommandLine* command) {
    sim::SessionOptions& options = command->options;
    options.boundedMemory = true;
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
                command->tracePath = text;
            } else if (arg == "--plugin") {
                options.pluginPath = text;
            } else if (arg == "--pictures") {
                command->picturesDir = fs::absolute(text);
            } else {
                command->texturesDir = fs::absolute(text);
            }
        } else if (arg == "--quiet") {
            command->quiet = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else if (command->scenario.empty()) {
            command->scenario = arg;
        } else {
            return Usage("one scenario per run, not " + command->scenario + " and " + arg);
        }
    }
    if (command->scenario.empty()) {
        return Usage("no scenario given");
    }
    if (options.pluginPath.empty()) {
        std::cerr << kProgram << ": this build has no plug-in; give one with --plugin\n";
        return 2;
    }
    options.pluginPath = fs::absolute(options.pluginPath).string();
    if (command->picturesDir.empty()) {
        command->picturesDir = command->tracePath.empty()
                                   ? fs::absolute("pictures")
                                   : fs::absolute(command->tracePath).parent_path() / "pictures";
    }
    return 0;
}

// "" or the refusal of an output that names a file the run reads: every file the
// run reads is known from the scenario before anything is written.
std::string RefusedOutput(const CommandLine& command, const sim::Session& session) {
    const std::string& scenario = command.scenario;
    std::vector<Input> inputs{{scenario, "the scenario " + scenario},
                              {command.options.pluginPath, "the plug-in " + command.options.pluginPath}};
    const sim::ScenarioPlan plan = sim::ReadAhead(session.loadedText());
    for (const sim::NamedPath& file : plan.settingsFiles) {
        inputs.push_back({session.Resolve(file.path), "the settings file " + file.path + " (" + scenario +
                                                          ":" + std::to_string(file.line) + ")"});
    }
    std::string refusal =
        command.tracePath.empty() ? "" : Collision(command.tracePath, "the trace file", inputs);
#if defined(VELMARIN_PICTURES)
    for (const sim::NamedPath& picture : plan.pictures) {
        if (refusal.empty()) {
            refusal = Collision((command.picturesDir / (picture.path + ".png")).lexically_normal(),
                                "the picture", inputs);
        }
    }
#endif
    return refusal;
}

// The trace goes into place only for a run that went through to its last line
// (all expectations met or not): one that stopped half-way (status 2) leaves the
// file that was there. Gives the outputs' errors, one each.
std::vector<std::string> SettleTrace(const CommandLine& command, const sim::RunResult& result,
                                     sim::OutputFile& trace, const sim::OutputFile& story) {
    std::vector<std::string> outputErrors;
    if (command.tracePath.empty()) {
        return outputErrors;
    }
    std::string problem;
    if (!trace.ok()) {
        outputErrors.push_back(trace.error());
        trace.Abandon();
    } else if (!result.error.empty() || !story.ok()) {
        trace.Abandon();
    } else if (!trace.Commit(&problem)) {
        outputErrors.push_back(problem);
    }
    return outputErrors;
}

// The verdict on standard error (and, for a run that went through, on the
// story's last line), and the exit status. A run whose trace or story was not
// written has failed, whatever its expectations said; its stop for that output
// is told by the output's own error.
int Verdict(const CommandLine& command, const sim::RunResult& result, sim::OutputFile& story,
            std::vector<std::string> outputErrors) {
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
    } else if (!command.quiet && !writeFailed) {
        story.stream() << "velmarin-sim: " << command.scenario << ": " << result.frames()
                       << " frames, every expectation met\n";
    }
    std::string problem;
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

} // namespace

int main(int argc, char** argv) {
    sim::InstallExitCleanup();
    CommandLine command;
    if (const int status = ParseCommandLine(argc, argv, &command); status != 0) {
        return status;
    }
    sim::SessionOptions options = command.options;
    sim::OutputFile story;
    story.Adopt(stdout, "the story to stdout");
    if (!command.quiet) {
        options.storyOut = &story.stream();
    }
    sim::OutputFile trace(sim::CleanupSlot::TemporaryTrace);
    if (!command.tracePath.empty()) {
        options.traceOut = &trace.stream();
    }
#if defined(VELMARIN_PICTURES)
    sim::render::PngPictures pictures(command.picturesDir, command.texturesDir);
    options.pictureWriter = &pictures;
#endif

    sim::Session session(options);
    if (!session.stopped()) {
        session.LoadFile(command.scenario);
    }
    if (session.stopped()) {
        std::cerr << kProgram << ": " << session.error() << "\n";
        return 2;
    }
    const std::string refusal = RefusedOutput(command, session);
    if (!refusal.empty()) {
        std::cerr << kProgram << ": " << refusal << "\n";
        return 64;
    }
    std::string problem;
    if (!command.tracePath.empty() && !trace.Open(command.tracePath, &problem)) {
        std::cerr << kProgram << ": " << problem << "\n";
        return 2;
    }

    session.Execute(session.loadedText(), command.scenario);
    const sim::RunResult result = session.TakeResult();
#if defined(VELMARIN_PICTURES)
    if (!command.quiet) {
        for (const fs::path& file : pictures.written()) {
            story.stream() << "velmarin-sim: picture " << file.string() << "\n";
        }
    }
#endif
    story.stream().flush();
    return Verdict(command, result, story, SettleTrace(command, result, trace, story));
}
