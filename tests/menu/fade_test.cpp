// The menu's opacity: it fades in from 0 once its texture dictionaries are loaded,
// fades out from wherever it stands, and gives the dictionaries back when a
// closing fade ends.
#include "tests/support/menu_reading.h"
#include "tests/support/player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using menu_reading::MenuAlpha;

// Runs `frames` frames one by one and records the opacity each one drew (-1: nothing drawn).
std::vector<int> DrawnAlphas(sim::Session& session, int frames) {
    std::vector<int> out;
    for (int i = 0; i < frames; ++i) {
        session.Execute("run 1\n");
        out.push_back(MenuAlpha(session.world().lastFrameDrawList()).value_or(-1));
    }
    return out;
}

// Runs frame by frame until the menu is drawn at `alpha`; false if that never comes.
bool RunUntilDrawnAt(sim::Session& session, int alpha, int limit = 60) {
    for (int i = 0; i < limit; ++i) {
        session.Execute("run 1\n");
        if (MenuAlpha(session.world().lastFrameDrawList()) == alpha) {
            return true;
        }
    }
    return false;
}

int Releases(const sim::Session& session, int first, int last) {
    int count = 0;
    for (int frame = first; frame <= last; ++frame) {
        count += static_cast<int>(session.trace().CallsIn(frame, "ReleaseStreamedTextureDict").size());
    }
    return count;
}

TEST(Fade, OpensFromZeroOneStepPerFrame) {
    sim::Session session;
    session.Execute(player::kAtTheWheel + player::kOpenMenu);
    ASSERT_TRUE(session.ok()) << session.error();
    // The frame after the opening steps from 0 without drawing; each frame then
    // shows what the previous one's step reached.
    const std::vector<int> expected = {-1,  40,  72,  97,  117, 133, 146, 156, 164, 171, 176, 180,
                                       184, 187, 189, 191, 192, 193, 194, 195, 196, 200, 200, 200};
    EXPECT_EQ(DrawnAlphas(session, static_cast<int>(expected.size())), expected);
    // Both menus fade together.
    const auto list = menu_reading::Sprites(session.world().lastFrameDrawList(), "missionpassedgradient");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(menu_reading::Alpha(*list[2]), 200);
}

TEST(Fade, ClosesFromFullDownToZeroThenReleasesTheDictionaries) {
    sim::Session session;
    session.Execute(player::MenuShown() + player::Tap(player::kBack));
    const int closed = session.frame();
    const std::vector<int> expected = {200, 160, 128, 103, 83, 67, 54, 44, 36, 29, 24,
                                       20,  16,  13,  11,  9,  8,  7,  6,  5,  4,  -1};
    EXPECT_EQ(DrawnAlphas(session, static_cast<int>(expected.size())), expected);
    const int firstBlank = session.frame();
    EXPECT_EQ(Releases(session, closed, firstBlank - 1), 0);
    // Each menu gives back both dictionaries once, in the first frame that draws nothing.
    EXPECT_EQ(session.trace().CallsIn(firstBlank, "ReleaseStreamedTextureDict").size(), 4u);
    session.Execute(
        "run 10\nexpect dictionary \"mphud\" released\nexpect dictionary \"helicopterhud\" released\n");
    EXPECT_EQ(Releases(session, firstBlank + 1, session.frame()), 0);
    EXPECT_TRUE(session.ok()) << session.failures().front();
}

TEST(Fade, DictionariesThatLoadLateHoldTheFadeAtZero) {
    sim::Session session;
    session.Execute("texture-delay helicopterhud 6\n" + player::kAtTheWheel + player::kOpenMenu);
    const int opened = session.frame();
    std::vector<int> alphas = DrawnAlphas(session, 9);
    // Nothing is drawn while the second dictionary loads; it is asked for in every
    // one of those frames, then the fade starts from 0 as on any opening.
    EXPECT_EQ(alphas, (std::vector<int>{-1, -1, -1, -1, -1, -1, 40, 72, 97}));
    for (int frame = opened + 1; frame <= opened + 6; ++frame) {
        EXPECT_EQ(session.trace().CallsIn(frame, "HasStreamedTextureDictLoaded").size(), 4u)
            << "frame " << frame;
    }
}

TEST(Fade, AClosingDuringTheFadeInFadesDownFromWhereItStood) {
    sim::Session session;
    session.Execute(player::kAtTheWheel + player::kOpenMenu);
    ASSERT_TRUE(RunUntilDrawnAt(session, 133));
    // Back in the frame that draws 146 and steps to 156.
    session.Execute("tap 80\n");
    const std::vector<int> expected = {146, 156, 125, 100, 80, 64, 52, 42, 34, 28, 23,
                                       19,  16,  13,  11,  9,  8,  7,  6,  5,  4,  -1};
    EXPECT_EQ(DrawnAlphas(session, static_cast<int>(expected.size())), expected);
    EXPECT_EQ(session.trace().CallsIn(session.frame(), "ReleaseStreamedTextureDict").size(), 4u);
}

TEST(Fade, AClosedIdleMenuCostsNoCall) {
    // On foot the frame ends at the driving test: after the tracking queries, the
    // menu stage must add nothing, before the first opening and after a full cycle.
    const std::string onFoot =
        "leave\nrun 3\nexpect sequence GetPlayerPed GetVehiclePedIsUsing GetPedInVehicleSeat\n";
    const auto run =
        sim::RunScenarioText(player::kAtTheWheel + onFoot + "enter car driver\n" + player::kOpenMenu +
                             player::kUntilShown + player::Tap(player::kBack) + player::Frames(25) + onFoot);
    EXPECT_TRUE(run.ok()) << run.Report();
}

TEST(Fade, AMenuClosedBeforeItsTexturesLoadedReleasesNothing) {
    const auto run = sim::RunScenarioText("texture-delay never\n" + player::kAtTheWheel + player::kOpenMenu +
                                          player::Tap(player::kBack) + player::Frames(30));
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(run.trace().Count("ReleaseStreamedTextureDict"), 0);
    EXPECT_EQ(run.trace().Count("DrawSprite"), 0);
}

// The calls of whole frames of an opening and a closing, each run of drawing folded
// into "(drawn)", at the wheel of car 7 with the modifier up after the opening.
const std::vector<std::string> kTrack = {"GetPlayerPed() -> 1", "GetVehiclePedIsUsing(1) -> 7",
                                         "GetPedInVehicleSeat(7, -1) -> 1"};
const std::vector<std::string> kDriving = {
    "DisableControlAction(2, 99, 0)", "IsDisabledControlJustPressed(2, 99) -> 0",
    "IsControlPressed(2, 99) -> 0",   "IsControlPressed(2, 75) -> 0",
    "IsVehicleStopped(7) -> 1",       "SetVehicleBrakeLights(7, 1)",
    "IsControlPressed(2, 99) -> 0",   "IsDisabledControlPressed(2, 99) -> 0"};

// The menu pass: left, right, up, down and back claimed and asked in that order, then
// both select controls withheld before either is asked.
std::vector<std::string> Navigation(bool back) {
    std::vector<std::string> out;
    for (int control : {85, 74, 27, 19, 80}) {
        out.push_back("DisableControlAction(2, " + std::to_string(control) + ", 0)");
        out.push_back("IsDisabledControlJustPressed(2, " + std::to_string(control) + ") -> " +
                      (control == 80 && back ? "1" : "0"));
    }
    for (const char* call :
         {"DisableControlAction(2, 73, 0)", "DisableControlAction(2, 76, 0)",
          "IsDisabledControlJustPressed(2, 73) -> 0", "IsDisabledControlJustPressed(2, 76) -> 0"}) {
        out.push_back(call);
    }
    return out;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

TEST(Fade, TheWholeFramesOfAnOpeningAndAClosing) {
    const std::string loaded[] = {"HasStreamedTextureDictLoaded(\"mphud\") -> 1",
                                  "HasStreamedTextureDictLoaded(\"helicopterhud\") -> 1"};
    const std::vector<std::string> bothLoaded = {loaded[0], loaded[1], loaded[0], loaded[1]};
    const std::vector<std::string> released = {
        "ReleaseStreamedTextureDict(\"mphud\")", "ReleaseStreamedTextureDict(\"helicopterhud\")",
        "ReleaseStreamedTextureDict(\"mphud\")", "ReleaseStreamedTextureDict(\"helicopterhud\")"};
    const auto run =
        sim::RunScenarioText("vehicle car kind car handle 7\nenter car driver\nrun 1\n" + player::kOpenMenu +
                             "run 23\n" + player::Tap(player::kBack) + "run 23\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const auto frame = [&](int f) { return menu_reading::CallsAroundDrawing(run.trace(), f); };
    // Frame 2 opens it: the shown tab's list is built first (LIGHTS asks the vehicle),
    // then each menu takes the screen and asks for its dictionaries, the tab bar first.
    const auto opening = frame(2);
    const auto open = std::find(opening.begin(), opening.end(), "IsDisabledControlJustPressed(2, 27) -> 1");
    ASSERT_NE(open, opening.end());
    const std::vector<std::string> shown = {"GetScreenResolution(1280, 720)",
                                            "RequestStreamedTextureDict(\"mphud\", 1)",
                                            "RequestStreamedTextureDict(\"helicopterhud\", 1)"};
    EXPECT_EQ(std::vector<std::string>(open + 1, open + 14),
              Joined({{"IsVehicleNeonLightEnabled(7, 0) -> 0", "IsVehicleNeonLightEnabled(7, 1) -> 0",
                       "IsVehicleNeonLightEnabled(7, 2) -> 0", "IsVehicleNeonLightEnabled(7, 3) -> 0",
                       "IsVehicleSirenOn(7) -> 0", "IsVehicleSearchlightOn(7) -> 0"},
                      shown,
                      shown,
                      {"DisableControlAction(2, 85, 0)"}}));
    // Frame 3 finds both dictionaries loaded for each menu and takes
    // the first step from 0 without drawing; frame 4 draws.
    EXPECT_EQ(frame(3), Joined({kTrack, bothLoaded, kDriving, Navigation(false)}));
    EXPECT_EQ(frame(4), Joined({kTrack, {"(drawn)"}, kDriving, Navigation(false)}));
    EXPECT_EQ(frame(26), Joined({kTrack, {"(drawn)"}, kDriving, Navigation(true)}));
    // Frame 47 draws the last step and reaches 0: the menu pass no longer runs. Frame 48
    // ends the fade: the tab bar's dictionaries are released, then the list's.
    EXPECT_EQ(frame(46), Joined({kTrack, {"(drawn)"}, kDriving, Navigation(false)}));
    EXPECT_EQ(frame(47), Joined({kTrack, {"(drawn)"}, kDriving}));
    EXPECT_EQ(frame(48), Joined({kTrack, released, kDriving}));
    EXPECT_EQ(frame(49), Joined({kTrack, kDriving}));
}

// Each menu asks for the second dictionary only once the first has loaded.
TEST(Fade, TheSecondDictionaryIsAskedOnlyAfterTheFirst) {
    const auto run = sim::RunScenarioText("vehicle car kind car handle 7\nenter car driver\nrun 1\n"
                                          "texture-delay mphud 2\n" +
                                          player::kOpenMenu + "run 2\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    const std::string notYet = "HasStreamedTextureDictLoaded(\"mphud\") -> 0";
    EXPECT_EQ(menu_reading::CallsAroundDrawing(run.trace(), 3),
              Joined({kTrack, {notYet, notYet}, kDriving, Navigation(false)}));
}

// Reopened during the fade-out, the menu starts again from 0 and, having forgotten
// that its dictionaries were loaded, asks for them again before its first step.
TEST(Fade, AReopeningDuringTheFadeOutStartsAfresh) {
    sim::Session session;
    session.Execute(player::kInCar + player::kOpenMenu + "run 23\n" + player::Tap(player::kBack) + "run 5\n" +
                    player::kOpenMenu);
    ASSERT_TRUE(session.ok()) << session.error();
    const int reopened = session.frame();
    EXPECT_EQ(DrawnAlphas(session, 3), (std::vector<int>{-1, 40, 72}));
    const std::string loaded[] = {"HasStreamedTextureDictLoaded(\"mphud\") -> 1",
                                  "HasStreamedTextureDictLoaded(\"helicopterhud\") -> 1"};
    EXPECT_EQ(menu_reading::CallsAroundDrawing(session.trace(), reopened + 1),
              Joined({kTrack, {loaded[0], loaded[1], loaded[0], loaded[1]}, kDriving, Navigation(false)}));
}

// A fade that has ended is over for good: a later menu closed before its
// dictionaries arrive still releases nothing.
TEST(Fade, AfterAWholeFadeAMenuClosedBeforeItsTexturesLoadedReleasesNothing) {
    sim::Session session;
    session.Execute(player::kInCar + player::kOpenMenu + "run 23\n" + player::Tap(player::kBack) +
                    "run 25\n");
    ASSERT_TRUE(session.ok()) << session.error();
    ASSERT_EQ(session.trace().Count("ReleaseStreamedTextureDict"), 4) << "the first fade ended";
    session.Execute("texture-delay never\n" + player::kOpenMenu + player::Tap(player::kBack) + "run 30\n");
    ASSERT_TRUE(session.ok()) << session.error();
    EXPECT_EQ(session.trace().Count("ReleaseStreamedTextureDict"), 4);
}

// A closing leaves the dictionaries to be released when its fade ends; an opening
// that comes first cancels that, so the reopened menu keeps its textures.
struct ReopenCase {
    const char* name;
    std::string beforeReopen; // after the first opening
};

void PrintTo(const ReopenCase& c, std::ostream* out) { *out << c.name; }

class Reopen : public ::testing::TestWithParam<ReopenCase> {};

TEST_P(Reopen, KeepsTheTexturesThroughItsFadeIn) {
    const ReopenCase& c = GetParam();
    sim::Session session;
    session.Execute(c.beforeReopen + player::kOpenMenu);
    const int reopened = session.frame();
    session.Execute(player::Frames(40));
    ASSERT_TRUE(session.ok()) << session.error();
    EXPECT_EQ(Releases(session, reopened, session.frame()), 0);
    EXPECT_EQ(MenuAlpha(session.world().lastFrameDrawList()), 200);
    session.Execute("expect dictionary \"mphud\" loaded\nexpect dictionary \"helicopterhud\" loaded\n");
    EXPECT_TRUE(session.ok()) << session.failures().front();
}

INSTANTIATE_TEST_SUITE_P(
    Menu, Reopen,
    ::testing::Values(ReopenCase{"DuringTheFadeOut",
                                 player::MenuShown() + player::Tap(player::kBack) + player::Frames(5)},
                      // The dictionaries arrive after the closing; the menu never faded.
                      ReopenCase{"AfterAClosingBeforeTheTexturesLoaded",
                                 "texture-delay 5\n" + player::kAtTheWheel + player::kOpenMenu +
                                     player::Tap(player::kBack) + player::Frames(10)}),
    [](const ::testing::TestParamInfo<ReopenCase>& param) { return param.param.name; });

} // namespace
