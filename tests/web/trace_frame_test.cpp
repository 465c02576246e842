// A recorded frame drawn again from its trace lines, as the viewer paints it: for
// every frame of the demo drive and of the scenarios that draw the most, the draw
// list read back from the trace is the one the game built while the plug-in
// called, bit for bit; and the viewer's JSON carries it.
#include "web/viewer.h"

#include "sim/render/trace_frame.h"
#include "sim/scenario/session.h"
#include "sim/trace/trace_line.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <variant>

namespace {

// Compares the stored bytes, so 0.0 and -0.0 differ although == calls them equal, and a NaN
// matches a NaN of the same bits although == never does.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Bit for bit: every float of the item, the style, the texts and the colours.
bool SameItem(const sim::DrawItem& a, const sim::DrawItem& b) {
    // The kind held by the first item decides the branch. get_if on the second gives null when it
    // holds the other kind, so a text against a sprite is a plain false, not an exception.
    if (const auto* text = std::get_if<sim::DrawnText>(&a)) {
        const auto* other = std::get_if<sim::DrawnText>(&b);
        // The style is compared once as a whole and then its four floats again by their bits,
        // because an == on floats would let 0.0 pass for -0.0.
        return other != nullptr && text->style == other->style &&
               SameBits(text->style.scaleX, other->style.scaleX) &&
               SameBits(text->style.scaleY, other->style.scaleY) &&
               SameBits(text->style.wrapStart, other->style.wrapStart) &&
               SameBits(text->style.wrapEnd, other->style.wrapEnd) && text->text == other->text &&
               SameBits(text->x, other->x) && SameBits(text->y, other->y);
    }
    // An item that is not a text has to be a sprite here: std::get throws on anything else, so a
    // third kind of draw item would need a branch of its own before this line.
    const auto& sprite = std::get<sim::DrawnSprite>(a);
    const auto* other = std::get_if<sim::DrawnSprite>(&b);
    return other != nullptr && sprite.dictionary == other->dictionary && sprite.texture == other->texture &&
           SameBits(sprite.x, other->x) && SameBits(sprite.y, other->y) &&
           SameBits(sprite.width, other->width) && SameBits(sprite.height, other->height) &&
           SameBits(sprite.heading, other->heading) && sprite.colour == other->colour &&
           sprite.dictionaryLoaded == other->dictionaryLoaded;
}

// Order counts as well as content: items are paired by index, so the same items drawn in another
// order are a different list.
bool SameList(const sim::DrawList& a, const sim::DrawList& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!SameItem(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

// Sees the calls as they are recorded; at the first call of a frame the frame
// before has ended, and the world holds its draw list.
class FrameChecker : public sim::CallWatcher {
  public:
    void See(const sim::CallRecord& record) override {
        // The check runs before the new call is added. With calls of frames 3, 3 and 4, the first
        // two only gather lines; the third has those two checked and cleared, and then starts
        // frame 4's text. The test for empty lines keeps the very first call, which differs from
        // the initial -1, from checking nothing.
        if (record.frame != frame && !lines.empty()) {
            Check();
        }
        frame = record.frame;
        lines += record.Json() + "\n";
    }
    void Check() {
        // The set of dictionaries is a member, not a local, so the same one goes into the reading
        // of each frame in turn, while the lines belong to one frame only.
        const sim::render::TraceFrame read = sim::render::DrawTraceFrame(lines, loaded);
        EXPECT_EQ(read.error, "") << "frame " << frame;
        EXPECT_EQ(read.unreadLines, 0) << "frame " << frame;
        const bool same = SameList(read.draws, world->lastFrameDrawList());
        // Finds the first item that differs, for the failure message. It stops at the end of the
        // shorter list: with five items read and four drawn, the four being equal, it is 4, the
        // index of the extra one.
        std::size_t first = 0;
        while (first < read.draws.size() && first < world->lastFrameDrawList().size() &&
               SameItem(read.draws[first], world->lastFrameDrawList()[first])) {
            ++first;
        }
        // The index may equal the size of the list read, when that is the shorter one, so it is
        // tested before use. The kind is tested too, since std::get on a text would throw while
        // the message is built.
        EXPECT_TRUE(same)
            << "frame " << frame << ": " << read.draws.size() << " items drawn again, "
            << world->lastFrameDrawList().size() << " drawn; item " << first << " differs"
            << (first < read.draws.size() && std::holds_alternative<sim::DrawnSprite>(read.draws[first])
                    ? " (" + std::string(std::get<sim::DrawnSprite>(read.draws[first]).dictionary.str()) +
                          " " +
                          std::to_string(std::get<sim::DrawnSprite>(read.draws[first]).dictionaryLoaded) + ")"
                    : std::string());
        // Counts the frames compared and, apart from them, those whose draw list held something.
        // Two empty lists compare equal, so only the second count shows that drawing was tested.
        checked += 1;
        drawn += world->lastFrameDrawList().empty() ? 0 : 1;
        lines.clear();
    }
    // Not owned, and null until the test sets it. Check dereferences it, so it has to be set
    // before a second frame's calls arrive.
    const sim::World* world = nullptr;
    std::set<std::string> loaded;
    std::string lines;
    int frame = -1;
    int checked = 0;
    int drawn = 0;
};

// The parameter is a scenario's path relative to the source directory.
class DrawnAgain : public ::testing::TestWithParam<const char*> {};

TEST_P(DrawnAgain, EveryFrameFromItsTraceLines) {
    // Declared before the session, as the story stream is, so that both are destroyed after the
    // session that was given their addresses.
    FrameChecker checker;
    sim::SessionOptions options;
    options.callWatcher = &checker;
    std::ostringstream story;
    options.storyOut = &story;
    sim::Session session(options);
    // The session needs the checker in its options and the checker needs the session's world, so
    // this half of the link is made once the session exists and before it plays anything.
    checker.world = &session.world();
    ASSERT_TRUE(session.ExecuteFile(std::filesystem::path(VELMARIN_SOURCE_DIR) / GetParam()));
    ASSERT_TRUE(session.ok()) << session.error() << (session.failures().empty() ? "" : session.failures()[0]);
    // Without this a scenario that draws nothing would pass, each comparison being of two empty
    // lists.
    EXPECT_GT(checker.drawn, 0) << checker.checked << " frames, none drawing anything";
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DrawnAgain,
                         ::testing::Values("scenarios/demo-drive.scn",
                                           "tests/menu_drawing/scenarios/positions-bit-for-bit.scn",
                                           "tests/web/scenarios/playground-session.scn"));

TEST(TraceLine, ReadsBackWhatTheTraceWrites) {
    const char* const lines[] = {
        R"({"frame":3,"native":"DrawSprite","hash":"0xE7FFAE5EBF23D890","args":["commonmenu","gradient_bgd",0.5,-90,1e-05,"NaN","-Infinity",255,0,-1,2147483647],"result":null})",
        R"({"frame":0,"native":"AddTextComponentString","hash":"0x6C188BE134E074AA","args":["a \"q\" \\ \u00E9\u0001\n"],"result":null})",
        R"({"frame":12,"native":"GetPedInVehicleSeat","hash":"0xBB40DD2270B65366","args":[2,-1],"result":-7})",
    };
    for (const char* line : lines) {
        const std::optional<sim::CallRecord> call = sim::ReadTraceLine(line);
        // Ends the test here when a line is not read, as the next line dereferences the optional.
        ASSERT_TRUE(call.has_value()) << line;
        EXPECT_EQ(call->Json(), line);
    }
}

TEST(TraceLine, RefusesWhatNoCallWrites) {
    const char* const lines[] = {
        "",
        R"({"frame":3,"native":"NoSuchNative","hash":"0xE7FFAE5EBF23D890","args":[],"result":null})",
        R"({"frame":3,"native":"GetPlayerPed","hash":"0x0000000000000001","args":[],"result":1})", // not its
                                                                                                   // hash
        R"({"frame":12,"native":"GetPedInVehicleSeat","hash":"0xBB40DD2270B65366","args":[2],"result":1})",
        R"({"frame":12,"native":"GetPedInVehicleSeat","hash":"0xBB40DD2270B65366","args":[2,-1,3],"result":1})",
        R"({"frame":12,"native":"GetPedInVehicleSeat","hash":"0xBB40DD2270B65366","args":[2,0.5],"result":1})",
        R"({"frame":12,"native":"SetTextFont","hash":"0x66E0276CC5F6B9DA","args":["4"],"result":null})",
        R"({"frame":12,"native":"SetTextScale","hash":"0x07C837F9A01C34C9","args":[0.5,"Half"],"result":null})",
        R"({"frame":0,"native":"BeginTextEntry","hash":"0x25FBB336DF1804CB","args":["\u0100"],"result":null})",
        R"({"frame":0,"native":"BeginTextEntry","hash":"0x25FBB336DF1804CB","args":["STRING],"result":null})",
    };
    for (const char* line : lines) {
        EXPECT_FALSE(sim::ReadTraceLine(line).has_value()) << line;
    }
}

TEST(ViewerFrame, PaintsTheFrameWithTheDictionariesLoadedThen) {
    // The sprite is drawn before its dictionary is released. Reading the calls in any other order
    // would lose the image expected below.
    const std::string frame =
        R"({"frame":5,"native":"DrawSprite","hash":"0xE7FFAE5EBF23D890","args":["menu","bar",0.5,0.5,0.2,0.1,0,255,255,255,255],"result":null})"
        "\n"
        R"({"frame":5,"native":"ReleaseStreamedTextureDict","hash":"0xBE2CACCF5A8AA805","args":["menu"],"result":null})"
        "\n";
    // Loaded when the frame began: the sprite is painted, and the frame ends with
    // the dictionary released.
    const std::string shown = web::ViewerFrameJson(frame, "menu\nother\n", 1920, 1080);
    EXPECT_NE(shown.find(R"("kind":"image","dictionary":"menu","texture":"bar")"), std::string::npos)
        << shown;
    EXPECT_NE(shown.find(R"("loaded":["other"],"calls":2,"unreadLines":0,"error":"")"), std::string::npos)
        << shown;
    // The same calls with nothing loaded at the start: none of them loads "menu", so the sprite
    // must not be painted.
    const std::string unloaded = web::ViewerFrameJson(frame, "", 1920, 1080);
    EXPECT_EQ(unloaded.find(R"("kind":"image")"), std::string::npos) << unloaded;
    // A line that is no call is counted, not drawn.
    EXPECT_NE(web::ViewerFrameJson("not json\n", "", 640, 360).find(R"("calls":0,"unreadLines":1)"),
              std::string::npos);
}

} // namespace
