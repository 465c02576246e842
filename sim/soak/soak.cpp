#include "sim/soak/soak.h"

#include "sim/world/variation.h"
#include "sim/world/world.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace soak {

namespace {

// Scenario lines are run under this name, so that a mistake in them (a scenario
// error: play that is not legal) is told apart from a hard error of the plug-in.
constexpr const char* kSource = "soak";

sim::SessionOptions QuietOptions(const std::string& pluginPath) {
    sim::SessionOptions options;
    options.pluginPath = pluginPath;
    options.keepTrace = false; // only the current frame's calls stay in memory
    return options;
}

// One run of the plug-in with the invariants checked after every frame.
class Runner {
  public:
    explicit Runner(const std::string& pluginPath) : session(QuietOptions(pluginPath)) {}

    // Runs a batch of commands without advancing a frame. The first violation sticks: once one is
    // found, later batches are not executed and the result stays false. An empty batch is a
    // success as long as nothing has been found.
    bool Apply(const std::string& lines) {
        if (lines.empty() || !found.empty()) {
            return found.empty();
        }
        // The session's failure list grows over the whole run, so only an increase during this
        // call marks a failed expectation of this batch.
        const std::size_t failuresBefore = session.failures().size();
        if (!session.Execute(lines, kSource)) {
            found = Classified(session.error());
            return false;
        }
        if (session.failures().size() > failuresBefore) {
            found = {"expectation", session.failures().back()};
            return false;
        }
        return true;
    }

    // Advances one frame at a time because the checker needs a look at the world before and at the
    // session after every single frame. Returns false at once, running nothing, if a violation was
    // found earlier.
    bool Frames(int64_t count) {
        for (int64_t i = 0; i < count && found.empty(); ++i) {
            checker.BeforeFrame(session.world());
            session.RunFrames(1);
            ++framesRun;
            Violation violation = checker.AfterFrame(session);
            // The checker reports a session error as a hard error without looking at its source.
            // Classified sorts it again, so that illegal play surfacing during a frame is still
            // named "scenario".
            if (violation.invariant == "hard-error") {
                violation = Classified(violation.detail);
            }
            if (!violation.empty()) {
                found = violation;
                // Set only here, so violations from Apply or Finish leave the failed frame at 0.
                failedAt = session.frame();
            }
        }
        return found.empty();
    }

    // Unloads the plug-in; the game folder must hold the settings file as written and nothing else.
    bool Finish() {
        const std::size_t failuresBefore = session.failures().size();
        session.Finish();
        // An earlier violation is the cause worth reporting, so a failure at unload does not
        // replace it.
        if (found.empty() && session.failures().size() > failuresBefore) {
            found = {"game-folder", session.failures().back()};
        }
        return found.empty();
    }

    const Violation& violation() const { return found; }
    int64_t frames() const { return framesRun; }
    int failedFrame() const { return failedAt; }
    const Coverage& coverage() const { return checker.coverage(); }

  private:
    // An error that begins with "soak:" came from the scenario lines Apply ran; anything else
    // counts against the plug-in. Minimizer compares these names, so a cut that only makes the
    // play illegal does not pass for the original hard error.
    static Violation Classified(const std::string& error) {
        const std::string prefix = std::string(kSource) + ":";
        if (error.compare(0, prefix.size(), prefix) == 0) {
            return {"scenario", error};
        }
        return {"hard-error", error};
    }

    sim::Session session;
    InvariantChecker checker;
    Violation found;
    int64_t framesRun = 0;
    int failedAt = 0;
};

// Splits at newlines without keeping them. A final newline adds no empty line, but blank lines in
// the middle stay: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Puts the lines back together, each ending in a newline, without the one at index skip.
std::string Joined(const std::vector<std::string>& lines, std::size_t skip) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i != skip) {
            text += lines[i] + "\n";
        }
    }
    return text;
}

// "run N" with N a whole number above 0: its N, else 0.
int64_t RunCount(const std::string& line) {
    // "run 30" gives 30, with blanks before or after it allowed. "run 0", "run -5" and "run 30 x"
    // give 0, which makes ParsePlay keep them as commands.
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line.compare(first, 4, "run ") != 0) {
        return 0;
    }
    char* end = nullptr;
    const long long count = std::strtoll(line.c_str() + first + 4, &end, 10);
    while (end != nullptr && (*end == ' ' || *end == '\t' || *end == '\r')) {
        ++end;
    }
    return end != nullptr && *end == '\0' && count > 0 ? count : 0;
}

// Drops what follows the frame the violation was seen in.
Play Trimmed(Play play, int64_t frames) {
    int64_t total = 0;
    for (std::size_t i = 0; i < play.steps.size(); ++i) {
        // With steps of 10, 20 and 30 frames and a violation after frame 25, the second step is
        // cut to 15 frames and the third is dropped. The commands of the last step stay whole,
        // since they ran before its frames. A play with fewer frames than asked for comes back
        // unchanged.
        if (total + play.steps[i].frames >= frames) {
            play.steps[i].frames = static_cast<int32_t>(frames - total);
            play.steps.resize(i + 1);
            break;
        }
        total += play.steps[i].frames;
    }
    return play;
}

std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

// Drops the lines that a cut has made illegal: a hold of a control already down,
// a taken seat, a vehicle that is gone, a handle in use, a get-in while seated or
// getting in or out, a get-out on foot. It follows the scene frame by frame as the
// game does (getting in and out counted down, a seated player pulled out by a
// varied game, foreseen from its vary line), so that what is left is the play the
// stand-in host accepts, and a cut is judged by the plug-in, not by a mistake.
class Repairer {
  public:
    bool Keep(const std::string& line) {
        const std::vector<std::string> w = Words(line);
        if (w.empty()) {
            return true;
        }
        const std::string& command = w[0];
        if ((command == "hold" || command == "tap") && w.size() == 2) {
            return Press(command, w[1]);
        }
        if (command == "release" && w.size() == 2) {
            down.erase(w[1]);
            tapped.erase(w[1]);
            return true;
        }
        if (command == "vehicle" || command == "ped") {
            return Add(command, w);
        }
        if (command == "player" && w.size() == 3) {
            handles.insert(w[2]);
            return true;
        }
        if (command == "delete" && w.size() == 2) {
            return Delete(w[1]);
        }
        if (command == "enter" && w.size() >= 3) {
            return TakeSeat("player", w, 1);
        }
        if (command == "seat" && w.size() >= 4) {
            return pedHandle.count(w[1]) != 0 && TakeSeat(w[1], w, 2);
        }
        if (command == "get-in" && w.size() >= 3) {
            return GetIn(w);
        }
        if (command == "get-out") {
            return GetOut(w);
        }
        if (command == "leave" || (command == "unseat" && w.size() == 2)) {
            LeaveSeat(command == "leave" ? "player" : w[1]);
            return true;
        }
        if (command == "set" && w.size() >= 2) {
            return vehicleHandle.count(w[1]) != 0;
        }
        if (command == "vary") {
            Vary(w);
        }
        return true;
    }

    // FRAMES frames have run: taps are over after the first; the game's scene goes on.
    void Frames(int32_t frames) {
        if (frames == 0) {
            return; // the expectations after the last frame
        }
        for (const std::string& control : tapped) {
            down.erase(control);
        }
        tapped.clear();
        for (int32_t i = 0; i < frames; ++i) {
            SceneFrame();
        }
    }

  private:
    using SeatName = std::pair<std::string, std::string>; // (vehicle, "driver" or a passenger seat)

    // "hold" or "tap" CONTROL: not of a control already down.
    bool Press(const std::string& command, const std::string& control) {
        if (down.count(control) != 0) {
            return false;
        }
        down.insert(control);
        if (command == "tap") {
            tapped.insert(control);
        }
        return true;
    }

    // "vehicle" or "ped" NAME ...: not with a handle in use.
    bool Add(const std::string& command, const std::vector<std::string>& w) {
        const std::string handle = Option(w, "handle");
        if (!handle.empty() && handles.count(handle) != 0) {
            return false;
        }
        handles.insert(handle);
        (command == "vehicle" ? vehicleHandle : pedHandle)[w[1]] = handle;
        return true;
    }

    // "delete VEHICLE": only one there is; its seats and its handle are free again,
    // and getting into it or out of it is over.
    bool Delete(const std::string& vehicle) {
        if (vehicleHandle.count(vehicle) == 0) {
            return false;
        }
        for (auto it = seats.begin(); it != seats.end();) {
            it = it->first.first == vehicle ? seats.erase(it) : std::next(it);
        }
        for (auto it = seatOf.begin(); it != seatOf.end();) {
            it = it->second.first == vehicle ? seatOf.erase(it) : std::next(it);
        }
        if (boarding.framesLeft > 0 && boarding.seat.first == vehicle) {
            boarding = {};
        }
        handles.erase(vehicleHandle[vehicle]);
        vehicleHandle.erase(vehicle);
        return true;
    }

    static std::string Option(const std::vector<std::string>& w, const char* name) {
        for (std::size_t i = 2; i + 1 < w.size(); ++i) {
            if (w[i] == name) {
                return w[i + 1];
            }
        }
        return "";
    }

    // The seat named from word AT on ("driver", "passenger [SEAT]").
    static SeatName Seat(const std::vector<std::string>& w, std::size_t at) {
        const bool passengerSeat = at + 2 < w.size() && w[at + 2] != "frames";
        return {w[at], w[at + 1] == "driver" ? "driver" : (passengerSeat ? w[at + 2] : "0")};
    }

    // A seat someone else sits in, or one kept for the player getting into it.
    bool TakenFrom(const SeatName& seat, const std::string& who) const {
        auto taken = seats.find(seat);
        const bool kept = boarding.gettingIn && boarding.framesLeft > 0 && boarding.seat == seat;
        return (taken != seats.end() && taken->second != who) || (kept && who != "player");
    }

    bool TakeSeat(const std::string& who, const std::vector<std::string>& w, std::size_t at) {
        const SeatName seat = Seat(w, at);
        if (vehicleHandle.count(seat.first) == 0 || TakenFrom(seat, who)) {
            return false;
        }
        LeaveSeat(who);
        seats[seat] = who;
        seatOf[who] = seat;
        return true;
    }

    // "get-in VEHICLE driver|passenger [SEAT] [frames N]": the player on foot, not
    // getting in or out already, into a seat nobody sits in.
    bool GetIn(const std::vector<std::string>& w) {
        const SeatName seat = Seat(w, 1);
        if (vehicleHandle.count(seat.first) == 0 || seatOf.count("player") != 0 || boarding.framesLeft > 0 ||
            seats.count(seat) != 0) {
            return false;
        }
        boarding = {true, seat, Duration(w, sim::kGetInFrames)};
        return true;
    }

    // "get-out [frames N]": the player in a seat, not getting in or out already.
    bool GetOut(const std::vector<std::string>& w) {
        if (seatOf.count("player") == 0 || boarding.framesLeft > 0) {
            return false;
        }
        boarding = {false, seatOf["player"], Duration(w, sim::kGetOutFrames)};
        return true;
    }

    static int32_t Duration(const std::vector<std::string>& w, int32_t otherwise) {
        for (std::size_t i = 1; i + 1 < w.size(); ++i) {
            if (w[i] == "frames") {
                return std::max(1, std::atoi(w[i + 1].c_str()));
            }
        }
        return otherwise;
    }

    // Put somewhere at once (or on foot): for the player, that ends getting in or out.
    void LeaveSeat(const std::string& who) {
        if (who == "player") {
            boarding = {};
        }
        auto it = seatOf.find(who);
        if (it != seatOf.end()) {
            seats.erase(it->second);
            seatOf.erase(it);
        }
    }

    // "vary SEED [WHAT...]" / "vary off": the game from the next frame on.
    void Vary(const std::vector<std::string>& w) {
        if (w.size() < 2 || w[1] == "off") {
            game.Stop();
            return;
        }
        uint32_t kinds = 0;
        for (std::size_t i = 2; i < w.size(); ++i) {
            for (const sim::VariedAnswerName& varied : sim::VariedAnswerNames()) {
                kinds |= w[i] == varied.name ? varied.kind : 0;
            }
        }
        game.Start(static_cast<uint32_t>(std::strtol(w[1].c_str(), nullptr, 0)),
                   kinds == 0 ? sim::kVaryEverything : kinds);
    }

    // One frame of the scene: a seated player pulled out as it begins, getting in
    // or out over at its end.
    void SceneFrame() {
        ++frame;
        if (seatOf.count("player") != 0 && game.SceneChangeAt(frame, true) == sim::SceneChange::PullOut) {
            LeaveSeat("player");
        }
        if (boarding.framesLeft == 0 || --boarding.framesLeft > 0) {
            return;
        }
        if (boarding.gettingIn) {
            seats[boarding.seat] = "player";
            seatOf["player"] = boarding.seat;
        } else {
            LeaveSeat("player");
        }
        boarding = {};
    }

    // The player's getting in (the seat kept) or out, while frames are left.
    struct Boarding {
        bool gettingIn = false;
        SeatName seat;
        int32_t framesLeft = 0;
    };

    std::set<std::string> down;
    std::set<std::string> tapped;
    std::set<std::string> handles = {"1"};
    std::map<std::string, std::string> vehicleHandle; // name -> handle
    std::map<std::string, std::string> pedHandle;
    std::map<SeatName, std::string> seats; // (vehicle, seat) -> who
    std::map<std::string, SeatName> seatOf;
    Boarding boarding;
    sim::Variation game;
    int frame = 0; // frames run so far
};

// The repairer carries its state from one call to the next, so texts must be passed in the order
// they would run.
std::string Filtered(const std::string& commands, Repairer& repairer) {
    std::string kept;
    for (const std::string& line : Lines(commands)) {
        if (repairer.Keep(line)) {
            kept += line + "\n";
        }
    }
    return kept;
}

// The play with every vehicle and ped made at the start, so that cuts keep them.
Play Hoisted(const Play& play) {
    Play out = play;
    for (Step& step : out.steps) {
        std::string kept;
        for (const std::string& line : Lines(step.commands)) {
            // Without this, cutting the step that makes a vehicle would also cost every later line
            // that uses it, because Repairer drops those. Declarations keep their order and go
            // after the existing set-up lines.
            const bool declaration = line.compare(0, 8, "vehicle ") == 0 || line.compare(0, 4, "ped ") == 0;
            (declaration ? out.setup : kept) += line + "\n";
        }
        step.commands = kept;
    }
    return out;
}

} // namespace

Play Repaired(const Play& play) {
    Repairer repairer;
    Play out;
    out.setup = Filtered(play.setup, repairer);
    for (const Step& step : play.steps) {
        out.steps.push_back({Filtered(step.commands, repairer), step.frames});
        repairer.Frames(step.frames);
    }
    return out;
}

int64_t Play::Frames() const {
    int64_t total = 0;
    for (const Step& step : steps) {
        total += step.frames;
    }
    return total;
}

// Steps of "A" for 5 frames, nothing for 10 and "B" for 3 become A, run 15, B, run 3. Step
// boundaries may be lost, but each command still comes at the same frame.
std::string Play::Text() const {
    std::string text = setup;
    int64_t pending = 0; // steps without commands run as one
    for (const Step& step : steps) {
        if (!step.commands.empty() && pending > 0) {
            text += "run " + std::to_string(pending) + "\n";
            pending = 0;
        }
        text += step.commands;
        pending += step.frames;
    }
    if (pending > 0) {
        text += "run " + std::to_string(pending) + "\n";
    }
    return text;
}

// Fills only the steps: set-up lines become commands of the first step, which run before any frame
// all the same.
Play ParsePlay(std::string_view text) {
    Play play;
    Step step;
    for (const std::string& line : Lines(std::string(text))) {
        std::string clean = line;
        if (!clean.empty() && clean.back() == '\r') {
            clean.pop_back();
        }
        const int64_t frames = RunCount(clean);
        if (frames > 0) {
            step.frames = static_cast<int32_t>(frames);
            play.steps.push_back(step);
            step = Step();
        } else {
            step.commands += clean + "\n";
        }
    }
    // Commands after the last run line get a step of 0 frames, so they are still executed.
    if (!step.commands.empty()) {
        step.frames = 0;
        play.steps.push_back(step);
    }
    return play;
}

PlayOutcome RunPlay(const Play& play, const std::string& pluginPath) {
    Runner runner(pluginPath);
    if (runner.Apply(play.setup)) {
        for (const Step& step : play.steps) {
            if (!runner.Apply(step.commands) || !runner.Frames(step.frames)) {
                break;
            }
        }
    }
    // Runs after a violation too, so the plug-in is unloaded either way.
    runner.Finish();
    return {runner.violation(), runner.frames(), runner.failedFrame(), runner.coverage()};
}

SoakResult Soak(const SoakOptions& options) {
    SoakResult result;
    RandomPlay random(options.seed, options.style);
    Play play;
    play.setup = random.Setup();
    {
        // The runner lives in this inner block so that its session is gone before Minimize starts
        // new ones.
        Runner runner(options.pluginPath);
        runner.Apply(play.setup);
        while (runner.violation().empty() && runner.frames() < options.frames) {
            Step step = random.Next();
            // The last step is shortened to hit the limit exactly: with 95 of 100 frames run, a
            // step of 30 becomes 5.
            step.frames =
                static_cast<int32_t>(std::min<int64_t>(step.frames, options.frames - runner.frames()));
            play.steps.push_back(step);
            if (runner.Apply(step.commands)) {
                runner.Frames(step.frames);
            }
        }
        runner.Finish();
        result.frames = runner.frames();
        result.violation = runner.violation();
        result.failedFrame = runner.failedFrame();
        result.coverage = runner.coverage();
    }
    if (result.ok()) {
        return result;
    }
    // At 0 the violation came from commands or from the unload, so there is no frame to cut at and
    // the whole play is kept.
    if (result.failedFrame > 0) {
        play = Trimmed(play, result.failedFrame);
    }
    if (options.minimize) {
        play = Minimize(play, result.violation.invariant, options.pluginPath, options.minimizeSeconds);
    }
    result.replay = play.Text();
    result.replayFrames = play.Frames();
    return result;
}

namespace {

// Cuts a failing play down while it still breaks the same invariant and time is
// left: each pass tries smaller candidates, and one that still fails becomes
// the best, cut after its failure.
class Minimizer {
  public:
    // The cast turns fractional seconds into the clock's own ticks, which the deadline's type
    // requires.
    Minimizer(const Play& failing, const std::string& invariant, const std::string& pluginPath,
              double seconds)
        : best(failing), brokenInvariant(invariant), plugin(pluginPath),
          deadline(Clock::now() +
                   std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds))) {}

    bool TimeLeft() const { return Clock::now() < deadline; }

    // Repairs and runs a cut, and makes it the new best only if it breaks the same invariant; a
    // different violation counts as a miss. The time is not checked here, so a run begun before
    // the deadline is finished after it.
    bool Try(const Play& cut) {
        const Play candidate = Repaired(cut);
        const PlayOutcome outcome = RunPlay(candidate, plugin);
        if (outcome.violation.invariant != brokenInvariant) {
            return false;
        }
        best = outcome.failedFrame > 0 ? Trimmed(candidate, outcome.failedFrame) : candidate;
        return true;
    }

    // The longest beginning that can go.
    void DropBeginnings() {
        // Each span is dropped repeatedly until that no longer fails, then halved. If only the
        // last 3 of 16 steps matter, 8 go, then 4, then a span of 2 is refused and a span of 1
        // leaves 3.
        for (std::size_t span = best.steps.size() / 2; span > 0 && TimeLeft(); span /= 2) {
            while (span < best.steps.size() && TimeLeft()) {
                Play candidate = best;
                candidate.steps.erase(candidate.steps.begin(),
                                      candidate.steps.begin() + static_cast<std::ptrdiff_t>(span));
                if (!Try(candidate)) {
                    break;
                }
            }
        }
    }

    // Whole steps, in ever smaller chunks.
    void DropChunks() {
        std::size_t parts = 2;
        while (best.steps.size() >= 2 && TimeLeft()) {
            const std::size_t size = best.steps.size();
            // Rounded up, so the chunks cover all steps and the last may be shorter: 10 steps in 4
            // parts give chunks of 3, 3, 3 and 1.
            const std::size_t chunk = (size + parts - 1) / parts;
            bool removed = false;
            for (std::size_t start = 0; start < size && TimeLeft(); start += chunk) {
                Play candidate = best;
                candidate.steps.erase(candidate.steps.begin() + static_cast<std::ptrdiff_t>(start),
                                      candidate.steps.begin() +
                                          static_cast<std::ptrdiff_t>(std::min(size, start + chunk)));
                if (Try(candidate)) {
                    removed = true;
                    // The best play has changed, so the size and chunk borders are worked out
                    // afresh, with slightly larger chunks.
                    parts = std::max<std::size_t>(parts - 1, 2);
                    break;
                }
            }
            // Nothing could go at this size, so the chunks get finer: 10 steps are tried in 2, 4,
            // 8 and 10 parts, that is chunks of 5, 3, 2 and 1. A round of single steps without
            // success ends the pass.
            if (!removed) {
                if (chunk == 1) {
                    break;
                }
                parts = std::min(parts * 2, size);
            }
        }
    }

    // Fewer frames per step.
    void HalveFrames() {
        for (std::size_t i = 0; i < best.steps.size() && TimeLeft(); ++i) {
            // A step of 40 frames is tried at 20, 10, 5, 2 and 1, stopping at the first length
            // that no longer fails. It is never halved to 0.
            while (best.steps[i].frames > 1 && TimeLeft()) {
                Play candidate = best;
                candidate.steps[i].frames = best.steps[i].frames / 2;
                if (!Try(candidate)) {
                    break;
                }
            }
        }
    }

    // Single lines of the steps.
    void DropStepLines() {
        for (std::size_t i = 0; i < best.steps.size() && TimeLeft(); ++i) {
            std::vector<std::string> lines = Lines(best.steps[i].commands);
            // Going from the last line to the first keeps the remaining indices valid after an
            // erase, and tries the lines that use something before the line that makes it.
            for (std::size_t j = lines.size(); j-- > 0 && TimeLeft();) {
                Play candidate = best;
                candidate.steps[i].commands = Joined(lines, j);
                if (Try(candidate)) {
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
                }
                // A successful try may have trimmed the play to before this step, so the next
                // candidate must not index it.
                if (i >= best.steps.size()) {
                    break;
                }
            }
        }
    }

    // Single lines of the set-up.
    void DropSetupLines() {
        std::vector<std::string> setup = Lines(best.setup);
        // Hoisted vehicles and peds get their chance to go here. When one is removed, Repaired
        // also drops the lines that depended on it.
        for (std::size_t j = setup.size(); j-- > 0 && TimeLeft();) {
            Play candidate = best;
            candidate.setup = Joined(setup, j);
            if (Try(candidate)) {
                setup.erase(setup.begin() + static_cast<std::ptrdiff_t>(j));
            }
        }
    }

    Play best;

  private:
    using Clock = std::chrono::steady_clock;
    std::string brokenInvariant;
    std::string plugin;
    Clock::time_point deadline;
};

} // namespace

Play Minimize(const Play& failing, const std::string& invariant, const std::string& pluginPath,
              double seconds) {
    Minimizer minimizer(failing, invariant, pluginPath, seconds);
    // If the hoisted play does not fail the same way, the best stays as given and the cuts start
    // from there. The passes then go from coarse to fine, because every try replays a whole play
    // and early large cuts make the later tries shorter.
    minimizer.Try(Hoisted(minimizer.best));
    minimizer.DropBeginnings();
    minimizer.DropChunks();
    minimizer.HalveFrames();
    minimizer.DropStepLines();
    minimizer.DropSetupLines();
    return minimizer.best;
}

} // namespace soak
