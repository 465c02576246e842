/*
 * Finds the sessions to lock and turns one of them into a RecordedRun. AllSessions gathers
 * scenario files and fixed seeds under stable names, and Record plays one session in this process.
 * While it plays, Recorder collects the calls frame by frame and a string stream collects the
 * story. Afterwards TellEnding writes the verdict and JoinFrames merges calls and story into
 * distinct bodies. Paths are kept relative to the source folder, so that a lock does not depend on
 * where that folder lies.
 */
#include "sim/lock/sessions.h"

#include "sim/scenario/session.h"
#include "sim/soak/soak.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <unordered_map>

namespace lock {

namespace fs = std::filesystem;

namespace {

// Random play: seeds and frames. Together with the scenarios well over 100,000
// frames; tests/locked/index.txt shows what they reach.
struct RandomSeed {
    uint64_t seed;
    int64_t frames;
};
// Eight times 15,000 makes 120,000 frames. A session's name comes from its seed alone, so the
// seeds must differ.
constexpr RandomSeed kRandomSeeds[] = {{1, 15000}, {2, 15000}, {3, 15000}, {4, 15000},
                                       {5, 15000}, {6, 15000}, {7, 15000}, {8, 15000}};

// The calls of each frame as they come, each frame's text kept once.
class Recorder : public sim::CallWatcher {
  public:
    void See(const sim::CallRecord& record) override {
        // Closes the frames passed since the last call: after a call in frame 1, one in frame 3
        // stores frame 1 and an empty frame 2. Calls must arrive in frame order, since a late one
        // would join the frame now open.
        while (currentFrame < record.frame) {
            Close();
        }
        const std::string json = record.Json();
        // Everything up to the first comma is the frame number; with it left in, no two frames
        // could share a body.
        const std::size_t comma = json.find(',');
        current += "c " + json.substr(comma + 1) + "\n";
    }

    // Closes the frames up to FRAME (frames without a call have an empty body).
    void CloseUpTo(int frame) {
        // FRAME itself stays open, so to store the last frame the caller passes the number after
        // it.
        while (currentFrame < frame) {
            Close();
        }
    }

    std::vector<int32_t> frameCalls; // frame N (from 1) -> index into callBodies
    std::vector<std::string> callBodies;

  private:
    void Close() {
        // Frame 0 is the time before the first frame: its calls are cleared below without being
        // stored, which keeps frame 1 at index 0.
        if (currentFrame > 0) {
            // The index offered is the next free one. For a text already known, emplace changes
            // nothing and returns the entry with its earlier index.
            auto [it, inserted] = ids.emplace(current, static_cast<int32_t>(callBodies.size()));
            if (inserted) {
                callBodies.push_back(current);
            }
            frameCalls.push_back(it->second);
        }
        current.clear();
        ++currentFrame;
    }

    int currentFrame = 0;
    std::string current;
    std::unordered_map<std::string, int32_t> ids;
};

// "frame   12  text" -> 12 and "text"; false for a line of no frame.
bool StoryLine(const std::string& line, int* frame, std::string* text) {
    if (line.compare(0, 6, "frame ") != 0) {
        return false;
    }
    std::size_t at = 6;
    while (at < line.size() && line[at] == ' ') {
        ++at;
    }
    const std::size_t digits = at;
    int value = 0;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') {
        value = value * 10 + (line[at] - '0');
        ++at;
    }
    // Needs at least one digit and then two spaces. On failure FRAME and TEXT are left untouched,
    // and JoinFrames puts the line in the ending.
    if (at == digits || line.compare(at, 2, "  ") != 0) {
        return false;
    }
    *frame = value;
    *text = line.substr(at + 2);
    return true;
}

// The path tests/sim/scenarios/text-commands.scn gives "sim.scenario.text-commands"; one outside
// tests gives "scenarios." and its stem. RELATIVE must not be empty, as its first part is read.
std::string Name(const fs::path& relative) {
    const std::string stem = relative.stem().string();
    auto it = relative.begin();
    if (*it == "tests") {
        ++it;
        return it->string() + ".scenario." + stem;
    }
    return "scenarios." + stem;
}

// How the run ended, as the lock keeps it: its frames, its error, the
// expectations that failed.
void TellEnding(const LockedSession& locked, const fs::path& sourceDir, int frames,
                const sim::RunResult& result, RecordedRun* run) {
    run->ending.push_back("frames " + std::to_string(frames));
    if (!result.error.empty()) {
        std::string error = result.error;
        // A scenario that cannot be read names it by its full path: keep the lock's own.
        const std::string full = (sourceDir / locked.file).string();
        // Replaces each occurrence of the full path. Random play has no file, and FULL would then
        // be just the source folder, so the loop is skipped.
        for (std::size_t at; !locked.file.empty() && (at = error.find(full)) != std::string::npos;) {
            error.replace(at, full.size(), locked.file.generic_string());
        }
        run->ending.push_back("error: " + error);
    }
    for (const std::string& failure : result.failures) {
        run->ending.push_back("failed: " + failure);
    }
}

// Each frame: its calls, then its story lines, each distinct body once. A story
// line of no frame goes to the ending.
void JoinFrames(const Recorder& recorder, const std::string& story, RecordedRun* run) {
    // Story lines are grouped by frame first, keeping their order within it, so that they can be
    // appended after that frame's calls.
    std::map<int, std::string> told;
    std::istringstream lines(story);
    for (std::string line; std::getline(lines, line);) {
        int frame = 0;
        std::string text;
        if (StoryLine(line, &frame, &text)) {
            told[frame] += "s " + text + "\n";
        } else {
            run->ending.push_back("story: " + line);
        }
    }
    // Bodies are made distinct a second time because the recorder compared calls alone: two frames
    // with the same calls but different story lines need two bodies here.
    std::unordered_map<std::string, int32_t> ids;
    for (std::size_t i = 0; i < recorder.frameCalls.size(); ++i) {
        const int frame = static_cast<int>(i) + 1;
        std::string body = recorder.callBodies[static_cast<std::size_t>(recorder.frameCalls[i])];
        if (auto it = told.find(frame); it != told.end()) {
            body += it->second;
        }
        // The map takes a copy of the body as its key, so the body can be moved into the run
        // afterwards.
        auto [it, inserted] = ids.emplace(body, static_cast<int32_t>(run->bodies.size()));
        if (inserted) {
            run->bodies.push_back(std::move(body));
        }
        run->frames.push_back(it->second);
    }
}

} // namespace

std::vector<LockedSession> AllSessions(const fs::path& sourceDir) {
    std::vector<LockedSession> sessions;
    auto add = [&](const fs::path& folder) {
        std::error_code ec;
        // A folder under tests without scenarios is normal and adds nothing; the error code keeps
        // the check from throwing.
        if (!fs::is_directory(folder, ec)) {
            return;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".scn") {
                LockedSession session;
                session.file = fs::relative(entry.path(), sourceDir);
                session.name = Name(session.file);
                sessions.push_back(session);
            }
        }
    };
    add(sourceDir / "scenarios");
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir / "tests")) {
        if (entry.is_directory()) {
            add(entry.path() / "scenarios");
        }
    }
    for (const RandomSeed& random : kRandomSeeds) {
        LockedSession session;
        session.name = "random.seed-" + std::to_string(random.seed);
        session.seed = random.seed;
        session.randomFrames = random.frames;
        sessions.push_back(session);
    }
    // Directory iteration has no fixed order; sorting makes the list the same on each run.
    std::sort(sessions.begin(), sessions.end(),
              [](const LockedSession& a, const LockedSession& b) { return a.name < b.name; });
    return sessions;
}

std::string RandomSessionText(const LockedSession& session) {
    soak::PlayStyle style;
    style.variedGame = true;
    style.menuTours = 40;
    style.habits = 80;
    soak::RandomPlay random(session.seed, style);
    soak::Play play;
    play.setup = random.Setup();
    // Whole steps are added until the count is reached, so the play may run over: 14,990 frames
    // and a step of 30 end at 15,020.
    while (play.Frames() < session.randomFrames) {
        play.steps.push_back(random.Next());
    }
    return play.Text();
}

RecordedRun Record(const LockedSession& locked, const fs::path& sourceDir, const std::string& pluginPath) {
    Recorder recorder;
    // The session writes to this stream and to the recorder through pointers, so both are declared
    // outside the block and outlive it.
    std::ostringstream story;
    sim::SessionOptions options;
    options.pluginPath = pluginPath;
    options.boundedMemory = true;
    options.callWatcher = &recorder;
    options.storyOut = &story;
    RecordedRun run;
    {
        // The block ends the session before JoinFrames reads the story.
        sim::Session session(options);
        if (locked.file.empty()) {
            session.Execute(RandomSessionText(locked), locked.name);
        } else if (session.LoadFile(sourceDir / locked.file)) {
            session.Execute(session.loadedText(), locked.file.generic_string());
        }
        const int frames = session.started() ? session.frame() : 0;
        sim::RunResult result = session.TakeResult();
        // Stores the frames after the last call too. With 10 frames and the last call in frame 8,
        // frame 8 is closed and 9 and 10 get empty bodies; with 0 frames nothing is stored.
        recorder.CloseUpTo(frames + 1);
        // Comes before JoinFrames, so the verdict precedes any story lines without a frame. The
        // ending is part of what makes two runs equal, so this order matters.
        TellEnding(locked, sourceDir, frames, result, &run);
    }
    JoinFrames(recorder, story.str(), &run);
    return run;
}

} // namespace lock
