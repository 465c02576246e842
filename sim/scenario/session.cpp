#include "sim/scenario/session.h"

#include <fstream>
#include <random>
#include <sstream>
#include <system_error>

namespace sim {

namespace fs = std::filesystem;

std::string DefaultPluginPath() {
#if defined(VELMARIN_PLUGIN_PATH)
    return VELMARIN_PLUGIN_PATH;
#else
    return "";
#endif
}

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

namespace {

// A fresh, empty folder of our own under the system's temporary directory.
fs::path MakeGameFolder(std::string* error) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        *error = "no temporary directory: " + ec.message();
        return {};
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[40];
        std::snprintf(name, sizeof name, "velmarin-game-%016llx", static_cast<unsigned long long>(random()));
        const fs::path folder = base / name;
        if (fs::create_directory(folder, ec) && !ec) {
            return folder;
        }
    }
    *error = "cannot create a game folder under " + base.string();
    return {};
}

std::string ReadFile(const fs::path& path, bool* ok) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    *ok = static_cast<bool>(in) || in.eof();
    return bytes.str();
}

} // namespace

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
    gameStory.StreamTo(sessionOptions.storyOut);
    std::error_code ec;
    launchDirectory = fs::current_path(ec);
    std::string problem;
    folder = MakeGameFolder(&problem);
    if (folder.empty()) {
        StopScenario(problem);
    }
}

Session::~Session() { Finish(); }

const std::string& Session::error() const { return host->failed() ? host->error() : scenarioError; }

void Session::ExpectationFailed(const std::string& message) { expectationFailures.push_back(message); }

bool Session::Start() {
    if (sessionOptions.pluginPath.empty()) {
        StopScenario("no plug-in to run: this build has none, and no --plugin was given");
        return false;
    }
    if (haveSettings) {
        std::ofstream out(folder / kSettingsFileName, std::ios::binary);
        out << settingsBytes;
        if (!out) {
            StopScenario("cannot write the settings file");
            return false;
        }
    }
    std::error_code ec;
    fs::current_path(folder, ec);
    if (ec) {
        StopScenario("cannot enter the game folder: " + ec.message());
        return false;
    }
    enteredFolder = true;
    const fs::path pluginPath = launchDirectory / sessionOptions.pluginPath;
    std::string problem;
    installedPlugin = Plugin::Install(pluginPath.string(), folder, &problem);
    if (installedPlugin.empty()) {
        StopScenario(problem);
        return false;
    }
    plugin = Plugin::Load(installedPlugin.string(), &problem);
    if (plugin == nullptr) {
        StopScenario(problem);
        return false;
    }
    if (!plugin->registersItself()) {
        // What the plug-in's DLL entry does on the real host, done by the loader here.
        host->ScriptRegister(plugin->module(), plugin->scriptMain());
        if (plugin->keyboardHandler() != nullptr) {
            host->KeyboardHandlerRegister(plugin->keyboardHandler());
        }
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
    for (int i = 0; i < count; ++i) {
        if (!host->RunFrame()) {
            return false;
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
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size() && !stopped()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string line(text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        ++number;
        if (!ExecuteLine(*this, source + ":" + std::to_string(number), line)) {
            break;
        }
        if (end == text.size()) {
            break;
        }
        start = end + 1;
    }
    return !stopped();
}

bool Session::ExecuteFile(const fs::path& path) {
    bool ok = false;
    const std::string text = ReadFile(path, &ok);
    if (!ok || !fs::is_regular_file(path)) {
        StopScenario("cannot read scenario " + path.string());
        return false;
    }
    if (sessionOptions.baseDir.empty()) {
        sessionOptions.baseDir = (launchDirectory / path).parent_path();
    }
    return Execute(text, path.string());
}

void Session::Finish() {
    if (finished) {
        return;
    }
    finished = true;
    host->AbandonScript();
    if (plugin != nullptr) {
        const std::string path = plugin->path();
        std::string problem;
        if (!plugin->Unload(&problem)) {
            ExpectationFailed(problem);
        }
        plugin.reset();
        if (Plugin::IsLoaded(path)) {
            ExpectationFailed(
                "the plug-in stayed loaded after it was unloaded (unique symbols?), so the next "
                "run would not start from fresh globals: " +
                path);
        }
    }
    std::error_code ec;
    if (enteredFolder) {
        fs::current_path(launchDirectory, ec);
    }
    if (!folder.empty()) {
        // The plug-in reads its settings file and writes nothing.
        for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
            if (entry.path() == installedPlugin) {
                continue; // the plug-in itself, installed there for the run (Windows)
            }
            if (entry.path().filename() != kSettingsFileName || !haveSettings) {
                ExpectationFailed("the plug-in left " + entry.path().filename().string() +
                                  " in the game folder");
            }
        }
        if (haveSettings) {
            bool ok = false;
            const std::string now = ReadFile(folder / kSettingsFileName, &ok);
            if (!ok || now != settingsBytes || !fs::exists(folder / kSettingsFileName)) {
                ExpectationFailed("the plug-in changed or removed the settings file");
            }
        }
        fs::remove_all(folder, ec);
    }
    if (InstalledBackend() == host.get()) {
        InstallBackend(nullptr);
    }
}

RunResult Session::TakeResult() {
    Finish();
    RunResult result;
    result.error = error();
    result.failures = expectationFailures;
    result.frameCount = host->frame();
    result.callTrace = std::move(callTrace);
    result.callTrace.StreamTo(nullptr);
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
