/*
 * Turns scenario text into a result by splitting it into lines, passing them in order to
 * ExecuteLine and collecting errors and failed expectations. The first RunFrames loads the plug-in
 * through Start, after the settings are written and the process has moved into a temporary game
 * folder. An error stops the run, while a failed expectation is noted and the run goes on. In
 * bounded memory, PlanAhead first decides which frames the trace keeps and which call counts
 * become totals. Finish undoes the process-wide changes (backend, working directory, folder) and
 * checks what the plug-in left behind; the destructor and TakeResult both go through it.
 */
#include "sim/scenario/session.h"

#include "sim/files/input_file.h"
#include "sim/files/platform.h"
#include "sim/scenario/lexer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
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

// The stopping error comes first, then the failures in the order they were noted; a run that is ok
// gives an empty string.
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

constexpr const char* kGameFolderPrefix = "velmarin-game-";

// "velmarin-game-PID-RANDOM" (16 hex digits) gives PID; anything else 0.
long GameFolderOwner(const std::string& name) {
    const std::string prefix = kGameFolderPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    const std::size_t dash = name.find('-', prefix.size());
    // The name must end 17 characters after the start of this dash: the dash itself and 16 digits.
    // An empty PID is refused too.
    if (dash == std::string::npos || dash == prefix.size() || name.size() != dash + 17) {
        return 0;
    }
    long pid = 0;
    for (std::size_t i = prefix.size(); i < dash; ++i) {
        // The limit is tested before the next digit goes in, so the largest result is 100000000 *
        // 10 + 9 = 1000000009, which fits even a 32-bit long.
        if (name[i] < '0' || name[i] > '9' || pid > 100000000) {
            return 0;
        }
        pid = pid * 10 + (name[i] - '0');
    }
    // Lower case only, as the %016llx in MakeGameFolder writes it.
    for (std::size_t i = dash + 1; i < name.size(); ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return 0;
        }
    }
    return pid;
}

// A fresh, empty folder of our own under the system's temporary directory,
// named after this process and held by it (LockFolder) while the run lasts.
fs::path MakeGameFolder(long* lock, std::string* error) {
    std::random_device seed;
    // Two 32-bit draws fill the 64-bit seed, so runs started at the same moment are unlikely to
    // try the same names.
    std::mt19937_64 random((static_cast<uint64_t>(seed()) << 32) ^ seed());
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) {
        *error = "no temporary directory: " + ec.message();
        return {};
    }
    // Once a process: the folders of runs that were killed do not come back while
    // it runs, and the look costs a scan of the whole temporary directory.
    static bool staleRemoved = false;
    if (!staleRemoved) {
        RemoveStaleGameFolders(base);
        staleRemoved = true;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%ld-%016llx", kGameFolderPrefix, ProcessId(),
                      static_cast<unsigned long long>(random()));
        const fs::path folder = base / name;
        // create_directory returns false without an error when the name is already taken, so an
        // existing folder is never adopted: the next attempt draws another name.
        if (fs::create_directory(folder, ec) && !ec) {
            SetCleanupPath(CleanupSlot::GameFolder, folder);
            *lock = LockFolder(folder);
            return folder;
        }
    }
    *error = "cannot create a game folder under " + base.string();
    return {};
}

} // namespace

// The scenario's own words may hold any byte: control bytes are shown escaped.
std::string Printable(std::string_view message) {
    std::string out;
    for (const char c : message) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the < 0x20 test; as
        // unsigned they go through unchanged, so UTF-8 text stays readable. A newline becomes
        // \x0A, which keeps a message on one line.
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

void RemoveStaleGameFolders(const fs::path& temporaryDirectory) {
    std::error_code ec;
    // If the directory cannot be opened, the iterator starts at its end and nothing is removed.
    for (const fs::directory_entry& entry : fs::directory_iterator(temporaryDirectory, ec)) {
        const long owner = GameFolderOwner(entry.path().filename().string());
        std::error_code kind;
        // is_directory follows links, so the symlink test is needed as well: a link with a
        // matching name is left alone.
        if (owner == 0 || owner == ProcessId() || !entry.is_directory(kind) || entry.is_symlink(kind)) {
            continue;
        }
        // Both must hold: a folder whose lock is still held stays, even if its process ID looks
        // gone.
        if (ProcessGone(owner) && !FolderLocked(entry.path())) {
            std::error_code ignored;
            fs::remove_all(entry.path(), ignored);
        }
    }
}

// Which frames stay in memory in a bounded session: the current one, those the
// scenario names, the frames of a run that a later "in run" looks at, or all.
class Session::Retention final : public FrameRetention {
  public:
    // Both ends of a span count: frames 3 to 5 keep 3, 4 and 5.
    bool Keep(int frame) const override {
        if (everyFrame || (frame >= runFirst && frame <= runLast)) {
            return true;
        }
        for (const FrameSpan& span : named) {
            if (frame >= span.first && frame <= span.last) {
                return true;
            }
        }
        return false;
    }

    bool everyFrame = false;
    std::vector<FrameSpan> named;
    std::set<int> keptRuns;
    int runFirst = 0; // frames of the latest run, while it is kept
    // With first 0 and last -1 the range is empty, so no frame matches until a kept run begins.
    int runLast = -1;
};

Session::Session(SessionOptions options)
    : sessionOptions(std::move(options)), host(std::make_unique<Host>(gameWorld, callTrace, &gameStory)) {
    // The backend is one per process. The host already exists here, so error() works on the
    // refused session, and with `finished` set its Finish returns early and leaves the other
    // session's backend installed.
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
    // Taken before Start changes the working directory: the plug-in path and scenario paths are
    // resolved against it, and Finish goes back to it.
    launchDirectory = fs::current_path(ec);
    std::string problem;
    folder = MakeGameFolder(&folderLock, &problem);
    if (folder.empty()) {
        StopScenario(problem);
    }
}

Session::~Session() { Finish(); }

// The host's error comes before the scenario's own. stopped() and ok() both read it here, so a
// host failure stops the scenario without a call to StopScenario.
const std::string& Session::error() const { return host->failed() ? host->error() : scenarioError; }

bool Session::AddSettings(const std::string& bytes, std::string* problem) {
    // Subtracting avoids an overflowing sum, and cannot wrap because this check keeps
    // settingsBytes within the limit. With 10 bytes of room, 10 more are accepted and 11 are
    // refused with nothing added.
    if (bytes.size() > kMaxInputBytes - settingsBytes.size()) {
        const std::string reason = "the settings file would be larger than " +
                                   std::to_string(kMaxInputBytes >> 20) +
                                   " MiB: " + std::to_string(bytes.size()) + " bytes more on top of " +
                                   std::to_string(settingsBytes.size());
        if (problem != nullptr) {
            *problem = reason;
        } else {
            StopScenario(reason);
        }
        return false;
    }
    // Start writes these bytes once and Finish compares the file with them, so settings must be
    // added before the first RunFrames.
    settingsBytes += bytes;
    haveSettings = true;
    return true;
}

void Session::ExpectationFailed(const std::string& message) {
    expectationFailures.push_back(Printable(message));
}

void Session::StopScenario(const std::string& message) {
    // The first reason stays; later ones are usually its consequences.
    if (scenarioError.empty()) {
        scenarioError = Printable(message);
    }
}

const CallTally* Session::CurrentTally() const {
    // currentLine is 0 outside Execute and lines count from 1, so nothing is found then, nor in a
    // session without bounded memory, where the map stays empty.
    auto it = tallies.find(currentLine);
    return it != tallies.end() ? it->second : nullptr;
}

void Session::PlanAhead(std::string_view text) {
    const ScenarioPlan plan = ReadAhead(text);
    retention = std::make_unique<Retention>();
    retention->everyFrame = plan.keepEveryFrame;
    retention->named = plan.namedFrames;
    retention->keptRuns = plan.keptRuns;
    callTrace.SetRetention(retention.get());
    // An earlier Execute may have left the board and the caller's watcher here. Clearing both and
    // adding the caller's again keeps it from being told twice or lost.
    callTrace.ClearWatchers();
    if (sessionOptions.callWatcher != nullptr) {
        callTrace.Watch(sessionOptions.callWatcher);
    }
    // `tallies` and the board hold plain pointers into ownTallies, so all three are emptied
    // together before any new total is made.
    tallies.clear();
    ownTallies.clear();
    tallyBoard.Clear();
    const std::vector<std::string_view> lines = SplitLines(text);
    // Lines that count the same calls over the same frames share one total.
    std::map<std::pair<bool, std::string>, CallTally*> byPattern;
    auto add = [&](int number, bool perRun) {
        std::string pattern;
        std::unique_ptr<CallTally> tally =
            MakeCallTally(*this, lines[static_cast<std::size_t>(number - 1)], perRun, &pattern);
        if (tally == nullptr) {
            return;
        }
        CallTally*& same = byPattern[{perRun, pattern}];
        if (same == nullptr) {
            same = tally.get();
            tallyBoard.Add(same);
            ownTallies.push_back(std::move(tally));
        }
        tallies[number] = same;
    };
    for (int number : plan.runTallies) {
        add(number, true);
    }
    for (int number : plan.allTallies) {
        add(number, false);
    }
    // Only a board with totals to keep watches the calls: a watcher makes every
    // call be told, which a run without counting lines need not pay for.
    if (!ownTallies.empty()) {
        callTrace.Watch(&tallyBoard);
    }
}

bool Session::Start() {
    if (sessionOptions.pluginPath.empty()) {
        StopScenario("no plug-in to run: this build has none, and no --plugin was given");
        return false;
    }
    if (haveSettings) {
        // Cleared so that an old value is not reported as the reason for this failure; it is also
        // read before fclose, which may change it.
        errno = 0;
        std::FILE* out = CreateNewFile(folder / kSettingsFileName);
        bool ok = out != nullptr &&
                  std::fwrite(settingsBytes.data(), 1, settingsBytes.size(), out) == settingsBytes.size();
        int reason = errno;
        if (out != nullptr) {
            errno = 0;
            // Buffered bytes may reach the disk only on closing, so a full disk can show up here
            // first. If the write had already failed, its reason is kept.
            if (std::fclose(out) != 0 && ok) {
                ok = false;
                reason = errno;
            }
        }
        if (!ok) {
            StopScenario("cannot write the settings file into the game folder " + folder.string() + ": " +
                         (reason != 0 ? std::strerror(reason) : "a write failed"));
            return false;
        }
        // Set only after a complete write, so Finish does not blame the plug-in for a file that
        // was never whole.
        settingsWritten = true;
    }
    std::error_code ec;
    fs::current_path(folder, ec);
    if (ec) {
        StopScenario("cannot enter the game folder: " + ec.message());
        return false;
    }
    enteredFolder = true;
    // The working directory is now the game folder, so a relative plug-in path needs the launch
    // directory in front. An absolute path replaces it.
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
    // An absolute `path` replaces the base, so only relative ones depend on it.
    const fs::path base = sessionOptions.baseDir.empty() ? launchDirectory : sessionOptions.baseDir;
    return base / path;
}

bool Session::RunFrames(int count) {
    if (stopped()) {
        return false;
    }
    // Loading waits for the first run of frames, so earlier lines can still add settings.
    if (plugin == nullptr && !Start()) {
        return false;
    }
    firstFrameOfRun = host->frame() + 1;
    if (retention != nullptr) {
        // With the host at frame 10 and a count of 5, a kept run covers frames 11 to 15. The range
        // is replaced before the drop, so the previous run's frames are no longer protected by it.
        const bool kept = retention->keptRuns.count(currentLine) != 0;
        retention->runFirst = kept ? firstFrameOfRun : 0;
        retention->runLast = kept ? host->frame() + count : -1;
        callTrace.DropUnkeptBefore(host->frame());
    }
    tallyBoard.RunBegins();
    std::ostream* const outputs[] = {sessionOptions.traceOut, sessionOptions.storyOut};
    for (int i = 0; i < count; ++i) {
        if (!host->RunFrame()) {
            return false;
        }
        for (std::ostream* out : outputs) {
            // Checked after each frame, so a long run ends soon after its output fails instead of
            // going on with a partial trace or story.
            if (out != nullptr && !*out) {
                StopScenario(std::string(out == sessionOptions.traceOut ? "the trace" : "the story") +
                             " could not be written, so the run stopped in frame " + std::to_string(frame()));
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
        PlanAhead(text);
    }
    int number = 0;
    for (std::string_view line : SplitLines(text)) {
        // Tested before each line, so a session that failed in its constructor runs none.
        if (stopped()) {
            break;
        }
        // Numbers start again at 1 for each text, matching the line numbers that PlanAhead used
        // for its totals and kept runs.
        currentLine = ++number;
        if (!ExecuteLine(*this, source + ":" + std::to_string(number), std::string(line))) {
            break;
        }
    }
    // A direct RunFrames between texts must not be taken for the last line and keep its frames.
    currentLine = 0;
    return !stopped();
}

bool Session::LoadFile(const fs::path& path) {
    std::string problem;
    if (!ReadInputFile(path, &loaded, &problem)) {
        StopScenario("cannot read scenario " + path.string() + ": " + problem);
        return false;
    }
    // Set by the first file loaded and kept for later ones: launched in /work, scenes/a.scn makes
    // it /work/scenes.
    if (sessionOptions.baseDir.empty()) {
        sessionOptions.baseDir = (launchDirectory / path).parent_path();
    }
    return !stopped();
}

bool Session::ExecuteFile(const fs::path& path) {
    if (!LoadFile(path)) {
        return false;
    }
    // Execute works on views into this text, so it is held in a local that nothing else can
    // replace during the run. A moved-from string has no certain content, hence the clear.
    const std::string text = std::move(loaded);
    loaded.clear();
    return Execute(text, path.string());
}

void Session::Finish() {
    if (finished) {
        return;
    }
    finished = true;
    // The script goes before the plug-in, since its code lives in the module about to be unloaded.
    host->AbandonScript();
    if (plugin != nullptr) {
        // Copied because the plug-in object is gone by the time IsLoaded needs the path.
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
    // The process must leave the folder before it is removed: Windows refuses to delete a current
    // directory.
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
        if (settingsWritten) {
            const fs::path settings = folder / kSettingsFileName;
            std::string now;
            std::string problem;
            std::error_code gone;
            // symlink_status does not follow links, so a dangling link counts as present and is
            // reported as unreadable rather than removed.
            const bool there = fs::exists(fs::symlink_status(settings, gone));
            if (there && !ReadInputFile(settings, &now, &problem)) {
                ExpectationFailed("cannot read the settings file back from the game folder: " + problem);
            } else if (!there || now != settingsBytes) {
                ExpectationFailed("the plug-in changed or removed the settings file");
            }
        }
        fs::remove_all(folder, ec);
        // The lock is held until the folder is gone, so another process's stale-folder scan sees
        // it as in use.
        UnlockFolder(folderLock);
        folderLock = -1;
        ClearCleanupPath(CleanupSlot::GameFolder);
    }
    if (InstalledBackend() == host.get()) {
        InstallBackend(nullptr);
    }
}

RunResult Session::TakeResult() {
    Finish();
    RunResult result;
    // Finish has already run, so failures from unloading and the folder check are included below.
    result.error = error();
    result.failures = expectationFailures;
    result.frameCount = host->frame();
    // The trace and world are moved out, so the session's own are not to be relied on afterwards.
    // The stream is detached next because it belongs to the caller and may not outlive the result.
    result.callTrace = std::move(callTrace);
    result.callTrace.StreamTo(nullptr);
    result.callTrace.ClearWatchers(); // the tallies stay with the session
    result.finalWorld = std::move(gameWorld);
    result.storyLines = gameStory.lines();
    return result;
}

RunResult RunScenarioText(std::string_view text, SessionOptions options) {
    Session session(std::move(options));
    // The returned bool is not needed: whatever stopped the run is in the result's error.
    session.Execute(text);
    return session.TakeResult();
}

RunResult RunScenarioFile(const std::filesystem::path& path, SessionOptions options) {
    Session session(std::move(options));
    session.ExecuteFile(path);
    return session.TakeResult();
}

} // namespace sim
