// Every locked session (scenarios and seeded random play) played again: its calls
// and story must be the lock's, frame by frame. A difference names the first frame
// and call, expected against got, and leaves both whole traces and stories in the
// build folder (locked-failures/). After an intended change scripts/lock-traces
// rewrites the locks.
#include "sim/lock/lock_file.h"
#include "sim/lock/lock_index.h"
#include "sim/lock/reach.h"
#include "sim/lock/sessions.h"
#include "sim/scenario/session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace lock {
// The session's name where a test's parameter is shown.
void PrintTo(const LockedSession& session, std::ostream* out) { *out << session.name; }
} // namespace lock

namespace {

namespace fs = std::filesystem;

// The root is fixed when the tests are compiled, so neither playing a session nor finding its lock
// depends on the folder the tests are started from.
const fs::path kSource = VELMARIN_SOURCE_DIR;
const fs::path kLocks = kSource / "tests" / "locked";

// GoogleTest accepts only letters, digits and underscores in a parameter's test name, so every
// other character becomes an underscore: "a/b-1" turns into "a_b_1". Parameter names must also be
// unique within the suite, so two sessions must not differ in punctuation alone.
std::string TestName(const std::string& session) {
    std::string name = session;
    for (char& c : name) {
        // isalnum is undefined for a negative char other than EOF, which a plain char can hold for
        // non-ASCII bytes, hence the cast.
        c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name;
}

// Frames kept before and after the first difference: enough to see it come about
// and what follows, and a few megabytes at most however long the run.
constexpr int kFramesBefore = 300;
// With the first difference in frame 500, frames 200 to 1500 are written.
constexpr int kFramesAfter = 1000;

// Writes both runs around FRAME into the build folder and says where.
std::string Kept(const std::string& name, int frame, const lock::RecordedRun& expected,
                 const lock::RecordedRun& got) {
    // Failure files go to the build folder, so the locks in the source tree are never touched by a
    // failing run.
    const fs::path folder = VELMARIN_LOCK_FAILURES;
    fs::create_directories(folder);
    // Frame 0 means the runs differ only in their ending, which no window of frames would show, so
    // both are then written whole. Otherwise the window is clamped at the start, since frames
    // count from 1: a difference in frame 100 gives first = max(1, -200) = 1.
    const int first = frame == 0 ? 1 : std::max(1, frame - kFramesBefore);
    // The upper bound may lie past the last frame of a run, which is why the text below adds "(or
    // the end)".
    const int last = frame == 0 ? INT_MAX : frame + kFramesAfter;
    std::string error;
    std::string open = "\nBoth side by side where they part: scripts/playground";
    std::string where = "frames " + std::to_string(first) + " to " +
                        (frame == 0 ? "the end" : std::to_string(last) + " (or the end)") + " of both runs:";
    // Pointers keep the two runs from being copied into the list. std::pair deduces const char*
    // for both names, so the two elements have the one type a braced list needs.
    for (const auto& [side, run] : {std::pair{"expected", &expected}, std::pair{"got", &got}}) {
        const fs::path trace = folder / (name + "." + side + ".trace.jsonl");
        const fs::path story = folder / (name + "." + side + ".story.txt");
        // The first write that fails ends the work, and its error becomes part of the returned
        // text. The caller still reports the difference itself, even when no files could be kept.
        if (!lock::WriteFile(trace, run->TraceText(first, last), &error) ||
            !lock::WriteFile(story, run->StoryText(first, last), &error)) {
            return where + " not written: " + error;
        }
        where += "\n  " + std::string(side) + ": " + trace.string() + " and " + story.string();
        open += " " + trace.string();
    }
    return where + open;
}

class Locked : public testing::TestWithParam<lock::LockedSession> {};

TEST_P(Locked, PlaysAsTheLockHoldsIt) {
    const lock::LockedSession& session = GetParam();
    lock::RecordedRun expected;
    std::string error;
    // This has to stop the test: with no lock read, expected holds nothing that the played run
    // could be held against.
    ASSERT_TRUE(lock::ReadLock(kLocks / (session.name + ".lock"), &expected, &error))
        << error << "\n(a new session? scripts/lock-traces writes its lock)";
    const lock::RecordedRun got = lock::Record(session, kSource, sim::DefaultPluginPath());
    const std::optional<lock::Difference> difference = lock::FirstDifference(expected, got);
    if (!difference) {
        // These names must match the ones Kept builds, session.side.kind, or stale files would
        // outlive the failure they belong to. The error_code overload of remove does not throw,
        // and a file that isn't there, the usual case, is no error.
        for (const char* side : {"expected", "got"}) { // what an earlier failure left goes
            for (const char* kind : {".trace.jsonl", ".story.txt"}) {
                std::error_code ec;
                fs::remove(fs::path(VELMARIN_LOCK_FAILURES) / (session.name + "." + side + kind), ec);
            }
        }
    } else {
        // Kept runs while this message is being built, so the files are written only when there is
        // a difference.
        ADD_FAILURE() << session.name << " differs from its lock at " << difference->Describe() << "\n"
                      << Kept(session.name, difference->frame, expected, got)
                      << "\nIf the change is intended, scripts/lock-traces rewrites the lock.";
    }
}

INSTANTIATE_TEST_SUITE_P(Sessions, Locked, testing::ValuesIn(lock::AllSessions(kSource)),
                         [](const testing::TestParamInfo<lock::LockedSession>& param) {
                             return TestName(param.param.name);
                         });

// Each lock belongs to a session, and together they hold at least 100,000 frames
// that reach every stage of the frame, every tab, every combo and every item action;
// index.txt is what the locks say (scripts/lock-traces writes both).
TEST(Locks, CoverEverySessionReachEverythingAndAreIndexed) {
    std::vector<std::string> sessions;
    for (const lock::LockedSession& session : lock::AllSessions(kSource)) {
        sessions.push_back(session.name);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(kLocks)) {
        // The folder holds more than locks, index.txt among them, so other extensions are passed
        // over.
        if (entry.path().extension() == ".lock") {
            // Exactly one is asked for: 0 is a lock left behind by a session that is gone, 2 would
            // be two sessions sharing one lock file.
            EXPECT_EQ(std::count(sessions.begin(), sessions.end(), entry.path().stem().string()), 1)
                << entry.path() << " is the lock of no session (scripts/lock-traces removes it)";
        }
    }
    lock::Reach reach;
    int64_t frames = 0;
    std::string index;
    std::string error;
    // This one call fills index, reach and frames from the locks, so the checks below mean nothing
    // if it fails, and the test stops here.
    ASSERT_TRUE(lock::IndexText(sessions, kLocks, &index, &reach, &frames, &error)) << error;
    EXPECT_GE(frames, 100000);
    // Comparing with an empty list, rather than asking for emptiness, makes a failure print the
    // names of what was not reached.
    EXPECT_EQ(reach.Missing(), std::vector<std::string>{}) << reach.Report();
    // Binary mode keeps line endings as they are on disk, so the comparison is byte for byte. If
    // the file can't be opened, the text read stays empty and fails against any index that isn't.
    std::ifstream in(kLocks / "index.txt", std::ios::binary);
    std::ostringstream written;
    written << in.rdbuf();
    EXPECT_EQ(written.str(), index) << "tests/locked/index.txt is not the locks' index: scripts/lock-traces";
}

// --- the lock's own workings ---------------------------------------------------------

lock::RecordedRun Recorded(const std::vector<std::string>& frames,
                           std::vector<std::string> ending = {"frames 0"}) {
    // Builds a run in its stored form: each distinct frame body once, and for each frame the
    // position of its body. Frames {X, X, Y} give bodies {X, Y} and frames {0, 0, 1}.
    lock::RecordedRun run;
    for (const std::string& body : frames) {
        std::size_t at = 0;
        while (at < run.bodies.size() && run.bodies[at] != body) {
            ++at;
        }
        if (at == run.bodies.size()) {
            run.bodies.push_back(body);
        }
        run.frames.push_back(static_cast<int32_t>(at));
    }
    run.ending = std::move(ending);
    return run;
}

// One line of a frame body: "c " marks a call, and the rest is its JSON without the opening brace
// and frame number, which TraceText puts in front. That way equal frames have equal bodies
// whatever their number.
const std::string kA =
    "c \"native\":\"GetPlayerPed\",\"hash\":\"0xD80958FC74E988A6\",\"args\":[],\"result\":1}\n";
const std::string kB =
    "c \"native\":\"GetVehiclePedIsUsing\",\"hash\":\"0x6094AD011A2EA87D\",\"args\":[1],\"result\":7}\n";
// The same call as kB with result 0 instead of 7, for a difference in the result alone.
const std::string kC =
    "c \"native\":\"GetVehiclePedIsUsing\",\"hash\":\"0x6094AD011A2EA87D\",\"args\":[1],\"result\":0}\n";
// "s " marks a story line, which shows up in StoryText and not among the calls.
const std::string kTold = "s player gets in car as driver\n";

TEST(LockFile, ReadsBackWhatItWrote) {
    // The six frames cover a repeated body, a story line, an empty frame and a return to an
    // earlier body: four bodies, with frames {0, 0, 1, 2, 3, 0}.
    const lock::RecordedRun run =
        Recorded({kA + kB, kA + kB, kA + kB + kTold, "", kA, kA + kB}, {"frames 6", "failed: x"});
    std::string error;
    const std::optional<lock::RecordedRun> back = lock::Decode(lock::Encode("probe", run), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->bodies, run.bodies);
    EXPECT_EQ(back->frames, run.frames);
    EXPECT_EQ(back->ending, run.ending);
    EXPECT_EQ(back->Digest(), run.Digest());
    // 2 + 2 + 2 + 0 + 1 + 2 calls; the story line in frame 3 doesn't count.
    EXPECT_EQ(back->CallCount(), 9);
    // Frames count from 1, and the empty frame 4 leaves a gap in the numbers rather than a line.
    EXPECT_EQ(
        back->TraceText(),
        "{\"frame\":1,\"native\":\"GetPlayerPed\",\"hash\":\"0xD80958FC74E988A6\",\"args\":[],\"result\":1}\n"
        "{\"frame\":1,\"native\":\"GetVehiclePedIsUsing\",\"hash\":\"0x6094AD011A2EA87D\",\"args\":[1],"
        "\"result\":7}\n"
        "{\"frame\":2,\"native\":\"GetPlayerPed\",\"hash\":\"0xD80958FC74E988A6\",\"args\":[],\"result\":1}\n"
        "{\"frame\":2,\"native\":\"GetVehiclePedIsUsing\",\"hash\":\"0x6094AD011A2EA87D\",\"args\":[1],"
        "\"result\":7}\n"
        "{\"frame\":3,\"native\":\"GetPlayerPed\",\"hash\":\"0xD80958FC74E988A6\",\"args\":[],\"result\":1}\n"
        "{\"frame\":3,\"native\":\"GetVehiclePedIsUsing\",\"hash\":\"0x6094AD011A2EA87D\",\"args\":[1],"
        "\"result\":7}\n"
        "{\"frame\":5,\"native\":\"GetPlayerPed\",\"hash\":\"0xD80958FC74E988A6\",\"args\":[],\"result\":1}\n"
        "{\"frame\":6,\"native\":\"GetPlayerPed\",\"hash\":\"0xD80958FC74E988A6\",\"args\":[],\"result\":1}\n"
        "{\"frame\":6,\"native\":\"GetVehiclePedIsUsing\",\"hash\":\"0x6094AD011A2EA87D\",\"args\":[1],"
        "\"result\":7}\n");
    // The ending's lines follow the story as they are, without a frame in front.
    EXPECT_EQ(back->StoryText(), "frame    3  player gets in car as driver\nframes 6\nfailed: x\n");
}

TEST(LockFile, RefusesWhatIsNoLock) {
    std::string error;
    EXPECT_FALSE(lock::Decode("velmarin-lock 1\n", &error));
    EXPECT_EQ(error, "not an xz stream");
    std::string bytes = lock::Encode("probe", Recorded({kA, kB}));
    // Half a real lock begins like a valid one and breaks off, so it has to be refused at a later
    // point than the plain text above. Only the refusal is checked, not its wording.
    bytes.resize(bytes.size() / 2);
    EXPECT_FALSE(lock::Decode(bytes, &error));
}

// The first place two runs part: the frame, the line in it and both lines.
TEST(LockFile, NamesTheFirstDifference) {
    struct Case {
        const char* what;
        lock::RecordedRun expected;
        lock::RecordedRun got;
        // Frame, line and call count from 1; frame 0 stands for the ending, where line is the
        // position among the ending's lines.
        int frame;
        int line;
        int call; // 0: the line that differs is no call on either side
        std::string expectedLine;
        std::string gotLine;
    };
    // Lines and calls are counted apart: in "a story line" the second line of frame 2 differs, but
    // it is no call, so call is 0. A side that has run out gets a placeholder text, which tells a
    // frame that ended early from one that was never played.
    const std::vector<Case> cases = {
        {"a result", Recorded({kA + kB, kA + kB, kA + kB}), Recorded({kA + kB, kA + kB, kA + kC}), 3, 2, 2,
         kB, kC},
        {"a call more", Recorded({kA, kA}), Recorded({kA, kA + kB}), 2, 2, 2, "(nothing more in this frame)",
         kB},
        {"a call less", Recorded({kA + kB}), Recorded({kA}), 1, 2, 2, kB, "(nothing more in this frame)"},
        {"a story line", Recorded({kA, kA + kTold}), Recorded({kA, kA}), 2, 2, 0, kTold,
         "(nothing more in this frame)"},
        {"a frame less", Recorded({kA, kA}), Recorded({kA}), 2, 1, 1, kA, "(no such frame)"},
        {"the ending", Recorded({kA}, {"frames 1"}), Recorded({kA}, {"frames 1", "failed: x"}), 0, 2, 0,
         "(nothing)", "failed: x"},
    };
    for (const Case& c : cases) {
        const std::optional<lock::Difference> difference = lock::FirstDifference(c.expected, c.got);
        // The optional is dereferenced below, so a missing difference must end the test.
        ASSERT_TRUE(difference) << c.what;
        // The fixtures end in a newline and a Difference holds its lines without one; the
        // placeholders have none and pass unchanged. back() needs a text that isn't empty, which
        // holds for every case above.
        auto line = [](const std::string& text) {
            return text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
        };
        EXPECT_EQ(difference->frame, c.frame) << c.what;
        EXPECT_EQ(difference->line, c.line) << c.what;
        EXPECT_EQ(difference->call, c.call) << c.what;
        EXPECT_EQ(difference->expected, line(c.expectedLine)) << c.what;
        EXPECT_EQ(difference->got, line(c.gotLine)) << c.what;
    }
    EXPECT_FALSE(lock::FirstDifference(Recorded({kA + kB, kA}), Recorded({kA + kB, kA})));
}

} // namespace
