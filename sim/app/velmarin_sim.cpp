// velmarin-sim [--trace FILE] [--plugin PATH] [--pictures DIR] [--textures DIR] [--quiet] SCENARIO
// (and the same as velmarin-host.exe, the Windows runner, which names itself in its
// messages; the last line on standard output is the same for both, since the Wine
// suite compares the two outputs byte for byte).
//
// Runs one scenario file against the plug-in in the simulated game, prints the
// story on stdout, and exits 0 when the run went through with every expectation
// met, 1 when an expectation failed, 2 on a hard error, a scenario that cannot
// run or an output that cannot be written, 64 on a bad command line (and on a
// trace or picture path that names a file the run reads, or a trace path that
// is a picture). The scenario's picture lines write PNG files into the pictures
// folder (default: "pictures" beside a trace file, else in the current
// directory) when this build has cairo.
//
// Nothing the user has is lost: the scenario and every file it names are read
// first, an output path that names one of them is refused, and the trace is
// written aside and put into place (sim/files/output_file.h) at the end of a run
// that went through, so a run that stops half-way, cannot write it, or is killed
// leaves the file that was there.
#include "sim/files/input_file.h"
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
    std::cerr << kProgram << ": " << sim::Printable(problem) << "\n"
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

// Textures are read when a picture is drawn, from FOLDER/DICTIONARY/TEXTURE.png
// for whatever names the plug-in draws: every such file there now is an input.
void AddTextureFiles(const fs::path& folder, std::vector<Input>* inputs) {
    std::error_code ec;
    for (const fs::directory_entry& dictionary : fs::directory_iterator(folder, ec)) {
        std::error_code kind;
        if (!dictionary.is_directory(kind)) {
            continue;
        }
        for (const fs::directory_entry& file : fs::directory_iterator(dictionary.path(), kind)) {
            if (file.path().extension() == ".png") {
                inputs->push_back({file.path(), "the texture file " + file.path().string()});
            }
        }
    }
}

// A file not made yet but where a texture would be read from, should the run make it.
bool WhereATextureIsRead(const fs::path& output, const fs::path& textures) {
    std::error_code ec;
    const fs::path relative =
        fs::weakly_canonical(fs::absolute(output), ec).lexically_relative(fs::weakly_canonical(textures, ec));
    auto part = relative.begin();
    if (relative.empty() || *part == ".." || *part == ".") {
        return false;
    }
    return std::distance(relative.begin(), relative.end()) == 2 && relative.extension() == ".png";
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

// Says PROBLEM on stderr, and gives STATUS for the run to exit with.
int Refuse(int status, const std::string& problem) {
    std::cerr << kProgram << ": " << sim::Printable(problem) << "\n";
    return status;
}

// Takes the value TEXT of the option ARG (--trace, --plugin, --pictures, --textures).
void TakeOption(const std::string& arg, const std::string& text, CommandLine* command, bool* pluginGiven) {
    if (arg == "--trace") {
        command->tracePath = text;
    } else if (arg == "--plugin") {
        command->options.pluginPath = text;
        *pluginGiven = true;
    } else if (arg == "--pictures") {
        command->picturesDir = fs::absolute(text);
    } else {
        command->texturesDir = fs::absolute(text);
    }
}

// 0 with the options and the scenario of ARGV in *command (*pluginGiven: one
// named by --plugin), or the exit status of a command line that cannot run.
int ReadArguments(int argc, char** argv, CommandLine* command, bool* pluginGiven) {
    std::string& scenario = command->scenario;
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
            TakeOption(arg, text, command, pluginGiven);
        } else if (arg == "--quiet") {
            command->quiet = true;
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
    return 0;
}

// 0 with the plug-in's path made absolute, or the exit status when there is no
// plug-in to load. A plug-in named on the command line is checked before the
// loader sees it; the build's own is a file the build made (or, in WebAssembly,
// no file at all: linked in).
int FindPlugin(bool pluginGiven, sim::SessionOptions* options) {
    if (options->pluginPath.empty()) {
        std::cerr << kProgram << ": this build has no plug-in; give one with --plugin\n";
        return 2;
    }
    std::string unloadable;
    if (pluginGiven && !sim::CheckLibraryFile(options->pluginPath, &unloadable)) {
        return Refuse(2, "cannot load the plug-in " + options->pluginPath + ": " + unloadable);
    }
    options->pluginPath = fs::absolute(options->pluginPath).string();
    return 0;
}

// Where the pictures go when --pictures does not say: beside a trace file; a
// trace to a device or a pipe (/dev/null) is no place to look.
fs::path DefaultPicturesDir(const std::string& tracePath) {
    std::error_code ec;
    const fs::file_status trace = fs::status(tracePath, ec);
    const bool besideTrace = !tracePath.empty() && (!fs::exists(trace) || fs::is_regular_file(trace));
    return besideTrace ? fs::absolute(tracePath).parent_path() / "pictures" : fs::absolute("pictures");
}

// 0 with *command filled in, or the exit status of a command line that cannot run.
int ParseCommandLine(int argc, char** argv, CommandLine* command) {
    command->options.boundedMemory = true;
    bool pluginGiven = false;
    if (const int status = ReadArguments(argc, argv, command, &pluginGiven); status != 0) {
        return status;
    }
    if (const int status = FindPlugin(pluginGiven, &command->options); status != 0) {
        return status;
    }
    if (command->picturesDir.empty()) {
        command->picturesDir = DefaultPicturesDir(command->tracePath);
    }
    return 0;
}

// "" or the refusal of an output: every file the run reads is known before
// anything is written, and no output may name one, nor another output.
std::string RefusedOutput(const CommandLine& command, const sim::Session& session) {
    const sim::SessionOptions& options = command.options;
    const std::string& tracePath = command.tracePath;
#if defined(VELMARIN_PICTURES)
    const fs::path& picturesDir = command.picturesDir;
#endif
    const fs::path& texturesDir = command.texturesDir;
    const std::string& scenario = command.scenario;
    // Every file the run reads, before anything is written.
    std::vector<Input> inputs{{scenario, "the scenario " + scenario},
                              {options.pluginPath, "the plug-in " + options.pluginPath}};
    const sim::ScenarioPlan plan = sim::ReadAhead(session.loadedText());
    for (const sim::NamedPath& file : plan.settingsFiles) {
        inputs.push_back({session.Resolve(file.path), "the settings file " + file.path + " (" + scenario +
                                                          ":" + std::to_string(file.line) + ")"});
    }
    if (!texturesDir.empty()) {
        AddTextureFiles(texturesDir, &inputs);
    }
    // Then every output against the inputs, the textures' folder and each other.
    std::vector<Input> outputs;
    if (!tracePath.empty()) {
        outputs.push_back({tracePath, "the trace file"});
    }
#if defined(VELMARIN_PICTURES)
    for (const sim::NamedPath& picture : plan.pictures) {
        outputs.push_back({(picturesDir / (picture.path + ".png")).lexically_normal(), "the picture"});
    }
#endif
    std::string refusal;
    for (const Input& output : outputs) {
        if (refusal.empty()) {
            refusal = Collision(output.path, output.what, inputs);
        }
        if (refusal.empty() && !texturesDir.empty() && WhereATextureIsRead(output.path, texturesDir)) {
            refusal = output.what + " " + output.path.string() + " is in the textures folder " +
                      texturesDir.string() + ", which this run reads: not writing there";
        }
    }
#if defined(VELMARIN_PICTURES)
    for (const sim::NamedPath& picture : plan.pictures) {
        const fs::path file = (picturesDir / (picture.path + ".png")).lexically_normal();
        if (refusal.empty() && !tracePath.empty() && SameFile(tracePath, file)) {
            refusal = "the trace file " + tracePath + " is the picture " + file.string() + " (" + scenario +
                      ":" + std::to_string(picture.line) + "): the run cannot write both";
        }
    }
#endif
    return refusal;
}

// Puts the trace into place or abandons it, commits the story, tells the verdict
// and gives the exit status.
int Verdict(const CommandLine& command, const sim::RunResult& result, sim::OutputFile& trace,
            sim::OutputFile& story) {
    const std::string& tracePath = command.tracePath;
    const std::string& scenario = command.scenario;
    const bool quiet = command.quiet;
    std::string problem;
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
        std::cerr << kProgram << ": " << sim::Printable(result.error) << "\n";
        status = 2;
    } else if (!result.failures.empty()) {
        std::cerr << kProgram << ": " << result.failures.size() << " expectation"
                  << (result.failures.size() == 1 ? "" : "s") << " failed\n";
        status = 1;
    } else if (!quiet && !writeFailed) {
        story.stream() << "velmarin-sim: " << sim::Printable(scenario) << ": " << result.frames()
                       << " frames, every expectation met\n";
    }
    if (!story.Commit(&problem) &&
        std::find(outputErrors.begin(), outputErrors.end(), problem) == outputErrors.end()) {
        outputErrors.push_back(problem);
    }
    for (const std::string& error : outputErrors) {
        std::cerr << kProgram << ": " << sim::Printable(error) << "\n";
        status = 2;
    }
    return status;
}

// 0 once no output names a file the run reads and the trace is open for
// writing, or the exit status of an output refused or not opened.
int OpenOutputs(const CommandLine& command, const sim::Session& session, sim::OutputFile& trace) {
    const std::string refusal = RefusedOutput(command, session);
    if (!refusal.empty()) {
        return Refuse(64, refusal);
    }
    std::string problem;
    if (!command.tracePath.empty() && !trace.Open(command.tracePath, &problem)) {
        return Refuse(2, problem);
    }
    return 0;
}

#if defined(VELMARIN_PICTURES)
// Names the picture files the run wrote, after its story.
void TellPictures(const sim::render::PngPictures& pictures, sim::OutputFile& story) {
    for (const fs::path& file : pictures.written()) {
        story.stream() << "velmarin-sim: picture " << sim::Printable(file.string()) << "\n";
    }
}
#endif

int Run(int argc, char** argv) {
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
        return Refuse(2, session.error());
    }
    if (const int status = OpenOutputs(command, session, trace); status != 0) {
        return status;
    }

    session.Execute(session.loadedText(), command.scenario);
    sim::RunResult result = session.TakeResult();

    // The outputs first: a run whose trace or story was not written has failed,
    // whatever its expectations said. The trace goes into place only for a run
    // that went through to its last line (all expectations met or not): one that
    // stopped half-way (status 2) leaves the file that was there.
#if defined(VELMARIN_PICTURES)
    if (!command.quiet) {
        TellPictures(pictures, story);
    }
#endif
    story.stream().flush();
    return Verdict(command, result, trace, story);
}

// What the watcher says when the run's process ended before the run did: the
// plug-in called exit or _exit, say. What the run left is gone by then.
int Watched(const sim::RunEnd& end) {
    if (end.finished) {
        return end.status;
    }
    if (end.signal != 0) {
        sim::EndBySignal(end.signal);
    }
    std::cerr << kProgram << ": the process ended half-way through the run, with exit status " << end.status
              << " (did the plug-in end it?): the run failed, and its trace was not kept\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const sim::RunEnd end = sim::WatchRun();
    if (end.watcher) {
        return Watched(end);
    }
    sim::InstallExitCleanup();
    const int status = Run(argc, argv);
    sim::RunFinished(status);
    return status;
}
