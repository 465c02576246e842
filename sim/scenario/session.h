// One run of the plug-in in the simulated game, driven by scenario text. This is
// also the test API:
//
//   auto run = sim::RunScenarioText("vehicle car kind car\nenter car driver\nrun 3\n");
//   EXPECT_TRUE(run.ok()) << run.Report();
//   EXPECT_EQ(run.trace().NamesIn(3)[0], "GetPlayerPed");
//
// or, to look at the plug-in's globals between frames, a Session kept open:
//
//   sim::Session session;
//   session.Execute("vehicle car kind car\nenter car driver\nrun 1\n");
//   EXPECT_EQ(*session.Global<int32_t>("currentVehicle"), session.world().FindVehicleByName("car")->handle);
#pragma once

#include "sim/host/host.h"
#include "sim/host/plugin.h"
#include "sim/scenario/pictures.h"
#include "sim/scenario/read_ahead.h"
#include "sim/scenario/tally.h"
#include "sim/story/story.h"
#include "sim/trace/trace.h"
#include "sim/world/world.h"

#include <climits>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The plug-in the build made (libvelmarin.so), or "" if the build has none.
std::string DefaultPluginPath();

struct SessionOptions {
    std::string pluginPath = DefaultPluginPath();
    std::ostream* storyOut = nullptr;   // the story as it happens
    std::ostream* traceOut = nullptr;   // every call as a JSON line
    CallWatcher* callWatcher = nullptr; // sees every call too (a log of one's own)
    bool keepTrace = true;              // false: only the current frame's calls stay in memory
    // Keeps in memory only what the scenario's later lines can look at, found by
    // reading the text ahead (scenario/read_ahead.h), and no story lines: the
    // runners' way, so a long run stays small. Each Execute reads its own text
    // ahead; a text run later cannot look back at frames this one dropped.
    bool boundedMemory = false;
    int maxFrames = INT_MAX;                // a run that would pass this frame stops the scenario
    std::filesystem::path baseDir;          // relative paths in scenarios; default: the current directory
    PictureWriter* pictureWriter = nullptr; // draws the picture lines; none: they draw nothing
    // Why this run reads no files (a run in a web page, which has none), or "": the
    // message of a line that names one.
    std::string noFilesReason;
};

// What a finished run leaves: its verdict, trace, world and story.
class RunResult {
  public:
    bool ok() const { return error.empty() && failures.empty(); }
    const Trace& trace() const { return callTrace; }
    const World& world() const { return finalWorld; }
    const std::vector<std::string>& story() const { return storyLines; }
    int frames() const { return frameCount; }
    std::string Report() const; // the error and failures, one per line

    std::string error;                 // hard error or scenario error that stopped the run
    std::vector<std::string> failures; // expectations that did not hold
    Trace callTrace;
    World finalWorld;
    std::vector<std::string> storyLines;
    int frameCount = 0;
};

class Session {
  public:
    explicit Session(SessionOptions options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Runs scenario lines; `source` names them in messages ("demo.scn:12: ...").
    // Returns false once the run has stopped (hard error or scenario error).
    bool Execute(std::string_view text, const std::string& source = "scenario");
    bool ExecuteFile(const std::filesystem::path& path);
    // Reads a scenario file (a regular file of at most kMaxInputBytes) without
    // running it, for a runner that looks at it first; then Execute(loadedText(),
    // PATH). False once the run has stopped, with the reason as its error.
    bool LoadFile(const std::filesystem::path& path);
    const std::string& loadedText() const { return loaded; }
    // Ends the run: abandons the script, unloads the plug-in, checks that the
    // game folder holds nothing new, and removes it. Execute is refused after it.
    void Finish();
    RunResult TakeResult(); // Finish, then hand over everything

    bool ok() const { return error().empty() && expectationFailures.empty(); }
    bool stopped() const { return !error().empty(); }
    const std::string& error() const;
    const std::vector<std::string>& failures() const { return expectationFailures; }
    World& world() { return gameWorld; }
    const Trace& trace() const { return callTrace; }
    const Story& story() const { return gameStory; }
    int frame() const { return host->frame(); }
    const std::filesystem::path& gameFolder() const { return folder; }

    // A global of the loaded plug-in, by name; nullptr before the first frame or
    // after Finish.
    void* Symbol(const char* name) const { return plugin != nullptr ? plugin->Symbol(name) : nullptr; }
    template <typename T> T* Global(const char* name) const { return static_cast<T*>(Symbol(name)); }

    // --- for the scenario commands ---------------------------------------------
    bool RunFrames(int count);
    // Calls the keyboard handler with a key-down message; false if none is registered.
    bool DeliverKey(uint32_t key);
    bool started() const { return plugin != nullptr; }
    // Adds to the settings file the plug-in finds in its game folder. False once
    // the file would pass kMaxInputBytes, with the reason in *problem (or, without
    // one, the scenario stopped with it).
    bool AddSettings(const std::string& bytes, std::string* problem = nullptr);
    // Control bytes in a message (the scenario's own words) are shown escaped, \x00.
    void StopScenario(const std::string& message);
    void ExpectationFailed(const std::string& message);
    // The running total that reading ahead set up for the line now running, or
    // nullptr (the frames are in the trace then).
    const CallTally* CurrentTally() const;
    void Note(const std::string& line) { gameStory.Note(line); }
    int runFirstFrame() const { return firstFrameOfRun; }
    const SessionOptions& options() const { return sessionOptions; }
    // A path from a scenario: relative to the scenario's folder (or baseDir).
    std::filesystem::path Resolve(const std::string& path) const;

  private:
    class Retention;
    bool Start();
    void PlanAhead(std::string_view text);

    SessionOptions sessionOptions;
    World gameWorld;
    Trace callTrace;
    Story gameStory;
    std::unique_ptr<Host> host;
    std::unique_ptr<Plugin> plugin;
    std::filesystem::path installedPlugin; // where the run loads the plug-in from (Plugin::Install)
    std::filesystem::path folder;
    std::filesystem::path launchDirectory; // the working directory before the run entered the game folder
    bool enteredFolder = false;
    std::string settingsBytes;
    bool haveSettings = false;
    bool settingsWritten = false; // the settings file went into the game folder whole
    bool finished = false;
    int firstFrameOfRun = 0;
    long folderLock = -1;
    std::string scenarioError;
    std::vector<std::string> expectationFailures;
    std::string loaded;
    int currentLine = 0;
    std::unique_ptr<Retention> retention;
    std::vector<std::unique_ptr<CallTally>> ownTallies;
    std::map<int, CallTally*> tallies; // by line; lines of the same text share one
    TallyBoard tallyBoard;
};

RunResult RunScenarioText(std::string_view text, SessionOptions options = {});
RunResult RunScenarioFile(const std::filesystem::path& path, SessionOptions options = {});

// Runs one scenario line (commands.cpp). Returns false if the run must stop.
bool ExecuteLine(Session& session, const std::string& where, const std::string& line);
// The running total for a call-count expectation line (expectations.cpp), or nullptr
// if the line is none; PER_RUN: it counts over the latest run, else over all.
// *PATTERN: what the line counts, the same for every line that counts the same calls.
std::unique_ptr<CallTally> MakeCallTally(Session& session, std::string_view line, bool perRun,
                                         std::string* pattern);

// Game folders are "velmarin-game-PID-RANDOM" under the temporary directory.
// Removes those whose process is gone (a run that was killed), leaving every
// folder a live run holds.
void RemoveStaleGameFolders(const std::filesystem::path& temporaryDirectory);

inline constexpr const char* kSettingsFileName = "Tovrane Velmarin.ini";

// TEXT for a message: control bytes (a scenario's words, a path) shown escaped, \x1B.
std::string Printable(std::string_view text);

} // namespace sim
