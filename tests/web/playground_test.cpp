// The playground's run as the page's module drives it, natively: the trace of live
// play kept in bounded memory yet written as the trace is, the state's paint
// primitives handed over only when they change, and the state's numbers.
#include "web/call_log.h"
#include "web/json_number.h"
#include "web/playground.h"

#include "sim/settings_check/settings_check.h"
#include "sim/trace/trace.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

int FrameOf(const std::string& line) { return std::stoi(line.substr(line.find(':') + 1)); }

// The menu shown, walked through a few of its items: texts, floats, results and
// calls without one, in some 260 calls a frame.
const std::string kPlay =
    player::MenuShown() + player::Taps(player::kDown, 3) + player::Tap(player::kRight, 5);

TEST(CallLog, LivePlayDownloadsTheTraceVelmarinSimWrites) {
    std::string trace;
    {
        web::Playground scenario(nullptr, true); // the trace as streamed, whole
        scenario.Execute(kPlay);
        ASSERT_TRUE(scenario.run().ok()) << scenario.run().error();
        trace = scenario.Trace();
    }
    ASSERT_GT(Lines(trace).size(), 5000u);
    web::Playground live(nullptr, false); // the trace from the log
    live.Execute(kPlay);
    ASSERT_TRUE(live.run().ok()) << live.run().error();
    EXPECT_TRUE(live.Trace() == trace) << "the live trace differs from the streamed one";
}

TEST(CallLog, KeepsTheLatestWholeFramesInBoundedMemory) {
    constexpr std::size_t kHalf = 64 * 1024; // some seven menu frames
    web::CallLog log(kHalf);
    std::ostringstream streamed;
    sim::SessionOptions options;
    options.traceOut = &streamed;
    options.callWatcher = &log;
    options.keepTrace = false;
    sim::Session session(options);
    std::size_t mostKept = 0;
    session.Execute(player::MenuShown());
    for (int i = 0; i < 200; ++i) {
        session.Execute(player::Frames(1));
        mostKept = std::max(mostKept, log.bytesKept());
    }
    ASSERT_TRUE(session.ok()) << session.error();
    EXPECT_LE(mostKept, 2 * kHalf + 16 * 1024) << "more than two halves and a frame";
    EXPECT_GE(log.bytesKept(), kHalf);

    const std::vector<std::string> all = Lines(streamed.str());
    const std::vector<std::string> kept = Lines(log.Text());
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(FrameOf(kept.front()), log.firstFrame());
    EXPECT_EQ(FrameOf(kept.back()), session.frame());
    // The kept lines are the streamed trace's last ones, from a frame's first call.
    ASSERT_LT(kept.size(), all.size());
    const std::size_t from = all.size() - kept.size();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(from), all.end()), kept);
    EXPECT_LT(FrameOf(all[from - 1]), log.firstFrame()) << "the oldest kept frame is cut";
}

TEST(CallLog, EmptyUntilTheFirstCall) {
    web::CallLog log;
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(log.firstFrame(), -1);
}

bool PaintIsNull(const std::string& state) { return state.find("\"paint\":null") != std::string::npos; }

TEST(PlaygroundState, PaintOnlyWhenItChanges) {
    web::Playground live(nullptr, false);
    live.Execute(player::MenuShown());
    EXPECT_FALSE(PaintIsNull(live.State(1024, 576))) << "the first state has the primitives";
    EXPECT_TRUE(PaintIsNull(live.State(1024, 576))) << "the same frame again";
    live.Execute(player::Frames(1));
    EXPECT_TRUE(PaintIsNull(live.State(1024, 576))) << "the menu at rest draws the same";
    EXPECT_FALSE(PaintIsNull(live.State(1280, 720))) << "another canvas size";
    EXPECT_FALSE(PaintIsNull(live.State(1280, 720, true))) << "asked for whole";
    live.Execute(player::Tap(player::kDown)); // read in this frame, drawn in the next
    EXPECT_TRUE(PaintIsNull(live.State(1280, 720)));
    live.Execute(player::Frames(1));
    const std::string moved = live.State(1280, 720);
    EXPECT_FALSE(PaintIsNull(moved)) << "the focus moved down";
    EXPECT_NE(moved.find("\"text\":\"LIGHTS\""), std::string::npos);
}

// A picture painted at another size (the page's paintOn) is not what the canvas
// shows: the next state at the canvas's size hands the primitives over again.
TEST(PlaygroundState, PaintAgainAfterAPictureOfAnotherSize) {
    web::Playground live(nullptr, false);
    live.Execute(player::MenuShown());
    live.State(1024, 576);
    live.Execute(player::Frames(1));
    EXPECT_FALSE(PaintIsNull(live.State(1920, 1080, true)));
    EXPECT_FALSE(PaintIsNull(live.State(1024, 576))) << "the canvas after the picture";
    EXPECT_TRUE(PaintIsNull(live.State(1024, 576)));
    EXPECT_FALSE(PaintIsNull(live.State(1024, 576, true))) << "asked for whole at the same size";
    EXPECT_TRUE(PaintIsNull(live.State(1024, 576)));
}

// The state the page reads after every frame, whole: at the wheel with the interior
// light switched on by its combo, its notification in the feed and in the story;
// then climbing out of the car.
TEST(PlaygroundState, TheWholeStateOfAFrameInTheCar) {
    web::Playground live(nullptr, false);
    live.Execute(player::kInCar);
    live.State(1024, 576);
    live.Execute("hold 99\nrun 1\ntap 74\nrun 1\nrelease 99\nrun 1\n");
    live.State(1024, 576); // the story so far, and the paint
    live.Execute("set car moving\nrun 1\n");
    EXPECT_EQ(
        live.State(1024, 576),
        R"({"frame":5,"stopped":false,"error":"","failures":[],"screen":[1920,1080],"paint":null,)"
        R"("feed":[{"handle":2,"text":"Interior Light On","posted":3}],"seat":-1,"boarding":null,)"
        R"("vehicle":{"name":"car","doors":["shut","shut","shut","shut","shut","shut","shut","shut"],)"
        R"("windowsDown":[false,false,false,false],"neon":[false,false,false,false],"leftIndicator":false,)"
        R"("rightIndicator":false,"interiorLight":true,"siren":false,"searchLight":false,"engine":true,)"
        R"("brakeLights":false,"stopped":false},"timeScale":1,"radioSkips":0,)"
        R"("story":["frame    5  car: brake lights out, moving"]})");
    live.Execute("set car stopped\nrun 1\nget-out frames 10\nrun 2\n");
    EXPECT_EQ(
        live.State(1024, 576),
        R"({"frame":8,"stopped":false,"error":"","failures":[],"screen":[1920,1080],"paint":null,)"
        R"("feed":[{"handle":2,"text":"Interior Light On","posted":3}],"seat":-1,)"
        R"("boarding":{"kind":"out","vehicle":"car"},)"
        R"("vehicle":{"name":"car","doors":["shut","shut","shut","shut","shut","shut","shut","shut"],)"
        R"("windowsDown":[false,false,false,false],"neon":[false,false,false,false],"leftIndicator":false,)"
        R"("rightIndicator":false,"interiorLight":true,"siren":false,"searchLight":false,"engine":true,)"
        R"("brakeLights":true,"stopped":true},"timeScale":1,"radioSkips":0,)"
        R"("story":["frame    6  car: brake lights forced on, standing still",)"
        R"("frame    7  player starts getting out of car"]})");
}

TEST(JsonNumber, WrittenToATenThousandth) {
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.0, "0"},
        {-0.0, "0"},
        {0.5, "0.5"},
        {-90.0, "-90"},
        {0.784313725, "0.7843"},
        {12.34566, "12.3457"},
        {-0.00004, "0"},
        {-0.00005, "-0.0001"},
        {1023.99996, "1024"},
        {0.0001, "0.0001"},
        {100.05, "100.05"},
        {999999999999.0, "999999999999"},
        {1e12, "1e+12"},
        {-3.5e15, "-3.5e+15"},
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
    };
    for (const auto& c : cases) {
        std::string out = "[";
        web::AppendJsonNumber(out, c.value);
        EXPECT_EQ(out, std::string("[") + c.text) << c.value;
    }
}

// The settings box's report is the checker's, with its status, whole and escaped.
TEST(PlaygroundSettingsCheck, HandsOverTheCheckersReport) {
    const std::string text = "[Settings]\nisUsingAlternativeHandbrake=1\nmanualEngineStart=\"1\"\n";
    const sim::SettingsReport check = sim::CheckSettingsBytes(text, "Tovrane Velmarin.ini");
    ASSERT_EQ(check.status, 1);
    EXPECT_EQ(web::Playground::SettingsCheckJson(text),
              "{\"status\":1,\"report\":" + sim::JsonString(check.text) + "}");
    EXPECT_EQ(web::Playground::SettingsCheckJson("[Settings]\nmanualEngineStart=1\n").substr(0, 12),
              "{\"status\":0,");
}

} // namespace
