#include "sim/scenario/session.h"

#include "sim/files/input_file.h"
#include "sim/scenario/commands.h"
#include "sim/scenario/lexer.h"

#include <cstdio>
#include <system_error>

namespace sim {

namespace fs = std::filesystem;

std::string RunResult::Report() const {
    std::string out;
    if (!error.empty()) {
        out += error + "\n";
    }
    for (const std::string& failure : failures) {
        out += failure + "\n";
    }
    return out;
}

// The scenario's own words may hold any byte: control bytes are shown escaped.
std::string Printable(std::string_view message) {
    std::string out;
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out;
}

Session::Session(SessionOptions options)
    : sessionOptions(std::move(options)), host(std::make_unique<Host>(gameWorld, callTrace, &gameStory)) {
    if (InstalledBackend() != nullptr) {
        finished = true; // nothing of ours to clean up
        StopScenario("another run is in progress in this process");
        return;
    }
    InstallBackend(host.get());
    callTrace.SetKeep(sessionOptions.keepTrace);
    callTrace.StreamTo(sessionOptions.traceOut);
    if (sessionOptions.callWatcher != nullptr) {
        callTrace.Watch(sessionOptions.callWatcher);
    }
    gameStory.StreamTo(sessionOptions.storyOut);
    gameStory.KeepLines(!sessionOptions.boundedMemory);
    std::error_code ec;
    launchDirectory = fs::current_path(ec);
    std::string problem;
    if (!folder.Create(&problem)) {
        StopScenario(problem);
    }
}

Session::~Session() { Finish(); }

const std::string& Session::error() const { return host->failed() ? host->error() : scenarioError; }

bool Session::AddSettings(const std::string& bytes, std::string* problem) {
    std::string reason;
    if (folder.AddSettings(bytes, &reason)) {
        return true;
    }
    if (problem != nullptr) {
        *problem = reason;
    } else {
        StopScenario(reason);
    }
    return false;
}

StopKind Session::stopKind() const { return host->failed() ? StopKind::HardError : scenarioStop; }

void Session::ExpectationFailed(const std::string& message) {
    expectationFailures.push_back(Printable(message));
}

void Session::StopScenario(const std::string& message, StopKind kind) {
    if (scenarioError.empty()) {
        scenarioError = Printable(message);
        scenarioStop = kind;
    }
}

const CallTally* Session::CurrentTally() const { return plan.TallyOf(currentLine); }

bool Session::Start() {
    if (sessionOptions.pluginPath.empty()) {
        StopScenario("no plug-in to run: this build has none, and no --plugin was given");
        return false;
    }
    std::string problem;
    if (!folder.WriteSettings(&problem)) {
        StopScenario(problem);
        return false;
    }
    std::error_code ec;
    fs::current_path(folder.path(), ec);
    if (ec) {
        StopScenario("cannot enter the game folder: " + ec.message());
        return false;
    }
    enteredFolder = true;
    plugin = StartPlugin(*host, launchDirectory / sessionOptions.pluginPath, folder.path(), &installedPlugin,
                         &problem);
    if (plugin == nullptr) {
        StopScenario(problem);
        return false;
    }
    return true;
}

fs::path Session::Resolve(const std::string& path) const {
    const fs::path base = sessionOptions.baseDir.empty() ? launchDirectory : sessionOptions.baseDir;
    return base / path;
}

bool Session::RunFrames(int count) {
    if (stopped()) {
        return false;
    }
    if (plugin == nullptr && !Start()) {
        return false;
    }
    firstFrameOfRun = host->frame() + 1;
    plan.RunBegins(currentLine, host->frame(), count, callTrace);
    std::ostream* const outputs[] = {sessionOptions.traceOut, sessionOptions.storyOut};
    for (int i = 0; i < count; ++i) {
        if (!host->RunFrame()) {
            return false;
        }
        for (std::ostream* out : outputs) {
            if (out != nullptr && !*out) {
                StopScenario(std::string(out == sessionOptions.traceOut ? "the trace" : "the story") +
                                 " could not be written, so the run stopped in frame " +
                                 std::to_string(frame()),
                             StopKind::OutputWrite);
                return false;
            }
        }
    }
    return true;
}

bool Session::DeliverKey(uint32_t key) {
    const KeyboardHandler handler = host->keyboardHandler();
    if (handler == nullptr) {
        return false;
    }
    handler(key, 1, 0, 0, 0, 0, 0);
    return true;
}

bool Session::Execute(std::string_view text, const std::string& source) {
    if (finished) {
        StopScenario(source + ": the run has already finished");
        return false;
    }
    if (sessionOptions.boundedMemory) {
        plan.Plan(text, *this, callTrace, sessionOptions.callWatcher);
    }
    int number = 0;
    for (std::string_view line : SplitLines(text)) {
        if (stopped()) {
            break;
        }
        currentLine = ++number;
        if (!ExecuteLine(*this, source + ":" + std::to_string(number), std::string(line))) {
            break;
        }
    }
    currentLine = 0;
    return !stopped();
}

bool Session::LoadFile(const fs::path& path) {
    std::string problem;
    if (!ReadInputFile(path, &loaded, &problem)) {
        StopScenario("cannot read scenario " + path.string() + ": " + problem);
        return false;
    }
    if (sessionOptions.baseDir.empty()) {
        sessionOptions.baseDir = (launchDirectory / path).parent_path();
    }
    return !stopped();
}

bool Session::ExecuteFile(const fs::path& path) {
    if (!LoadFile(path)) {
        return false;
    }
    const std::string text = std::move(loaded);
    loaded.clear();
    return Execute(text, path.string());
}

void Session::Finish() {
    if (finished) {
        return;
    }
    finished = true;
    host->AbandonScript();
    if (plugin != nullptr) {
        for (const std::string& problem : StopPlugin(plugin)) {
            ExpectationFailed(problem);
        }
    }
    std::error_code ec;
    if (enteredFolder) {
        fs::current_path(launchDirectory, ec);
    }
    if (!folder.path().empty()) {
        // The plug-in reads its settings file and writes nothing.
        for (const std::string& change : folder.Changes(installedPlugin)) {
            ExpectationFailed(change);
        }
        folder.Remove();
    }
    if (InstalledBackend() == host.get()) {
        InstallBackend(nullptr);
    }
}

RunResult Session::TakeResult() {
    Finish();
    RunResult result;
    result.error = error();
    result.stopKind = stopKind();
    result.failures = expectationFailures;
    result.frameCount = host->frame();
    result.callTrace = std::move(callTrace);
    result.callTrace.StreamTo(nullptr);
    result.callTrace.ClearWatchers(); // the tallies stay with the session
    result.finalWorld = std::move(gameWorld);
    result.storyLines = gameStory.lines();
    return result;
}

RunResult RunScenarioText(std::string_view text, SessionOptions options) {
    Session session(std::move(options));
    session.Execute(text);
    return session.TakeResult();
}

RunResult RunScenarioFile(const std::filesystem::path& path, SessionOptions options) {
    Session session(std::move(options));
    session.ExecuteFile(path);
    return session.TakeResult();
}

} // namespace sim
