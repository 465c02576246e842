// The scenario language: set-up, inputs, and expectations that report file:line
// and what they found.
#include "probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

TEST(Scenario, VehiclesPedsAndSeatsAreWhatTheNativesSee) {
    const auto run = probe::Run(R"(
vehicle car kind car handle 70
vehicle jet kind plane model 0x1234
ped bob
enter car passenger 1
seat bob car driver
run 1
)");
    ASSERT_TRUE(run.ok()) << run.Report();
    const sim::World& world = run.world();
    const sim::Vehicle* car = world.FindVehicleByName("car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->handle, 70);
    EXPECT_EQ(world.player().vehicle, 70);
    EXPECT_EQ(world.player().seat, 1);
    // Seats are keyed by index, with the driver at -1, so "passenger 1" is seat 1 and the map
    // holds the handle of whoever sits there.
    EXPECT_EQ(car->seats.at(-1), world.FindPedByName("bob")->handle);
    // Being a plane belongs to the model, not to the single vehicle, so the world is asked about
    // 0x1234 without naming jet.
    EXPECT_TRUE(world.IsPlane(0x1234));
    EXPECT_TRUE(car->state.engineRunning) << "bob drives, so the game runs the engine";
}

// There is no leave between the two enter commands. The seat in a must be freed by the move
// itself, and the story tells it as one move in frame 2 rather than as getting out and in.
TEST(Scenario, ThePlayerMovesStraightFromOneDriversSeatToAnother) {
    const auto run = probe::Run("vehicle a\nvehicle b\nenter a driver\nrun 1\nenter b driver\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_TRUE(run.world().FindVehicleByName("a")->seats.empty());
    EXPECT_THAT(run.story(), ::testing::Contains("frame    2  player moves from a to b as driver"));
}

TEST(Scenario, ExpectationsReportWhereAndWhatWasFound) {
    const auto run = probe::Run(R"(vehicle car
set car door 1 open neon 2 on moving
run 2
expect car door 1 shut
expect car neon 2 off
expect car stopped
expect feed "Engine On"
expect timescale 0.5
expect radio 1
expect withheld 99
expect call GetPlayerPed in frame 1
expect calls 3 GetControlValue 2 300 in all
expect no call GetControlValue 2 * in frames 1-2
expect sequence GetPlayerPed
expect dictionary mphud loaded
expect drawn text "LIGHTS"
)");
    // An empty error shows that the scenario itself was understood to its end; unmet expectations
    // go to failures only.
    EXPECT_EQ(run.error, "");
    EXPECT_THAT(
        run.failures,
        ElementsAre("scenario:4: car door 1 shut: found open", "scenario:5: car neon 2: found on",
                    "scenario:6: car stopped: found moving", "scenario:7: the feed holds nothing",
                    "scenario:8: the time scale is 1", "scenario:9: the radio was skipped 0 times",
                    "scenario:10: control 99 was not withheld in the last frame",
                    "scenario:12: 2 calls GetControlValue(2, 300) in any frame, not 3; its calls: "
                    "GetControlValue(2, 300) -> 127, GetControlValue(2, 300) -> 127",
                    "scenario:13: 2 calls GetControlValue(2, *) in frames 1-2, not 0; its calls: "
                    "GetControlValue(2, 300) -> 127, GetControlValue(2, 300) -> 127",
                    "scenario:14: the calls in the last frame (2) were: GetControlValue(2, 300) -> 127, "
                    "GetPlayerPed() -> 1; call 1 should be GetPlayerPed",
                    "scenario:15: dictionary \"mphud\" is released",
                    "scenario:16: text \"LIGHTS\" was not drawn in the last frame"));
}

// Patterns may give fewer arguments than the call has, take any value with * and any remaining
// arguments with an ellipsis, or ask for a result after the arrow. The probe draws two sprites in
// each frame, so two frames give 2 DrawSprite calls in frame 1 and 4 in the run. The 5 that
// GetControlValue returns is the frame kind set through control 300.
TEST(Scenario, CallPatternsMatchByMeaning) {
    const auto run = probe::Run(probe::Do(probe::kTextWithOthersBetween) + R"(run 2
expect call SetTextScale 0.3 0.5
expect call DrawSprite "helicopterhud" "hud_corner" 0.1 * ...
expect calls 2 DrawSprite ... in frame 1
expect calls 4 DrawSprite in run
expect call GetControlValue 2 300 -> 5
expect no call GetControlValue 2 300 -> 127
expect no call DrawTextAt 0.13 0.46
expect sequence GetControlValue BeginTextEntry AddTextComponentString SetTextScale DrawSprite DrawSprite DrawTextAt
)");
    EXPECT_TRUE(run.ok()) << run.Report();
}

// The probe's frame: GetControlValue, BeginTextEntry, AddTextComponentString,
// SetTextScale, two DrawSprite, DrawTextAt. Bars make each step a call pattern.
TEST(Scenario, SequencesAndOrdersOfCallPatterns) {
    // A sequence has to account for every call of the frame, first to last, while an order only
    // asks that its patterns match in turn and allows other calls between them.
    struct Case {
        const char* expectation;
        // Only the end of the message: the loop puts the line prefix and the full list of calls in
        // front of it.
        const char* failure; // nullptr: holds
    };
    const std::string frame = probe::Do(probe::kTextWithOthersBetween) + "run 1\n";
    const std::string calls =
        "the calls in the last frame (1) were: GetControlValue(2, 300) -> 5, BeginTextEntry(\"STRING\"), "
        "AddTextComponentString(\"Front Left Door\"), SetTextScale(0.3, 0.5), DrawSprite(\"helicopterhud\", "
        "\"hud_corner\", 0.1, 0.5, 0.01, 0.02, -45, 255, 255, 255, 200), DrawSprite(\"helicopterhud\", "
        "\"hud_corner\", 0.1, 0.5, 0.01, 0.02, -45, 255, 255, 255, 200), DrawTextAt(0.13, 0.45)";
    for (const Case& c : {
             // The frame has seven calls, so a sequence of two patterns reports call 3 as one too
             // many, and one of eight reports that call 8 is missing. In an order each match uses
             // up its call: a third DrawSprite finds none left, and SetTextScale after DrawTextAt
             // is missing although it was called earlier in the frame.
             Case{"expect sequence GetControlValue 2 300 -> 5 | BeginTextEntry \"STRING\" | "
                  "AddTextComponentString | SetTextScale 0.3 0.5 | DrawSprite ... | DrawSprite * * 0.1 0.5 "
                  "... | "
                  "DrawTextAt 0.13 0.45",
                  nullptr},
             Case{"expect sequence GetControlValue | BeginTextEntry | AddTextComponentString | SetTextScale "
                  "0.3 0.5 | DrawSprite | DrawSprite | DrawTextAt 0.13 0.46",
                  "; call 7 should be DrawTextAt(0.13, 0.46)"},
             Case{"expect sequence GetControlValue | BeginTextEntry", "; call 3 is one too many"},
             Case{
                 "expect sequence GetControlValue | BeginTextEntry | AddTextComponentString | SetTextScale | "
                 "DrawSprite | DrawSprite | DrawTextAt | DrawTextAt",
                 "; call 8 should be DrawTextAt"},
             Case{"expect order SetTextScale | DrawSprite * * 0.1 ... | DrawTextAt in frame 1", nullptr},
             Case{"expect order AddTextComponentString \"Front Left Door\" | DrawTextAt 0.13 0.45", nullptr},
             Case{"expect order DrawSprite | DrawSprite | DrawSprite", "; first missing: DrawSprite"},
             Case{"expect order DrawTextAt | SetTextScale", "; first missing: SetTextScale"},
         }) {
        const auto run = probe::Run(frame + c.expectation + "\n");
        EXPECT_EQ(run.error, "") << c.expectation;
        if (c.failure == nullptr) {
            EXPECT_THAT(run.failures, ElementsAre()) << c.expectation;
        } else {
            EXPECT_THAT(run.failures, ElementsAre(std::string("scenario:3: ") + calls + c.failure))
                << c.expectation;
        }
    }
    // A step left empty between two bars is a mistake in the scenario, so it lands in error and
    // not in failures.
    const auto run = probe::Run(frame + "expect sequence GetControlValue | | DrawTextAt\n");
    EXPECT_EQ(run.error, "scenario:3: a call is missing before a |");
    // With no bar before DrawTextAt, the 7 and that name are read as further arguments of
    // BeginTextEntry. The text is still valid, so the result is an unmet expectation and not an
    // error.
    const auto noBar =
        probe::Run(frame + "expect sequence GetControlValue 2 300 | BeginTextEntry \"STRING\" 7 "
                           "DrawTextAt\n");
    EXPECT_EQ(noBar.failures.size(), 1u) << "a pattern goes up to the next bar";
}

// The message lists the calls of the named native with their arguments and results, so a wrong
// control number is easy to spot: 99 was asked for, 68 was read. There are two of them because the
// probe reads the control before and after disabling it.
TEST(Scenario, AFailedCallExpectationShowsTheCallsOfThatNative) {
    const auto run =
        probe::Run(probe::Do(probe::kControlReads) + "run 1\nexpect call IsControlPressed 2 99\n");
    ASSERT_EQ(run.failures.size(), 1u);
    EXPECT_EQ(run.failures[0],
              "scenario:3: no call IsControlPressed(2, 99) in the last frame (1); its calls: "
              "IsControlPressed(2, 68) -> 0, IsControlPressed(2, 68) -> 0");
}

// Each text holds one mistake, and the run must stop there with a message that names the line and,
// where it helps, the value found or the command to use instead.
TEST(Scenario, MistakesInTheScenarioStopIt) {
    struct Case {
        const char* text;
        const char* error;
    };
    for (const Case& c : {
             Case{"run 1\nfly away\n", "scenario:2: unknown command fly"},
             Case{"enter car driver\n", "scenario:1: no vehicle named car"},
             Case{"vehicle car\nvehicle car\n", "scenario:2: car is already named"},
             Case{"vehicle a handle 5\nvehicle b handle 5\n", "scenario:2: handle 5 is taken"},
             Case{"vehicle a kind boat\n", "scenario:1: kind must be car, plane or heli, not boat"},
             Case{"vehicle a model 9 kind plane\nvehicle b model 9 kind heli\n",
                  "scenario:2: model 9 is already a plane"},
             Case{"vehicle a\nped bob\nseat bob a driver\nenter a driver\n",
                  "scenario:4: that seat of a is taken by bob"},
             Case{"run 0\n", "scenario:1: run at least one frame"},
             Case{"run x\n", "scenario:1: not a number for frame count: x"},
             Case{"run 1\nsetting [Settings]\n", "scenario:2: settings lines must come before the first run: "
                                                 "the plug-in reads them at start-up"},
             Case{"run 1\nexpect call Teleport\n", "scenario:2: no native named Teleport"},
             Case{"run 1\nexpect call GetPlayerPed in frame 5\n",
                  "scenario:2: frame 5 has not run (the run is at frame 1)"},
             Case{"vehicle a\nexpect a door 9 open\n", "scenario:2: door index must be 0 to 7"},
             Case{"expect feed \"open\n", "scenario:1: a quoted word is not closed"},
             Case{"vehicle car\nset car siren on\n",
                  "scenario:2: car has no siren (vehicle car siren fits one)"},
             Case{"vehicle car siren\nset car searchlight on\n",
                  "scenario:2: car has no search light (vehicle car searchlight fits one)"},
             Case{"vehicle car searchlight\ntime 6:00\nset car searchlight on\n",
                  "scenario:3: a search light lights only at night (time 20:00 to 5:59)"},
             Case{"time 24:00\n", "scenario:1: the time of day is HH:MM from 0:00 to 23:59, not 24:00"},
             Case{"time 7:5\n", "scenario:1: the time of day is HH:MM from 0:00 to 23:59, not 7:5"},
             Case{"time 7\n", "scenario:1: the time of day is HH:MM from 0:00 to 23:59, not 7"},
             Case{"time -1:00\n", "scenario:1: the time of day is HH:MM from 0:00 to 23:59, not -1:00"},
             Case{"feed-lifetime 0\n",
                  "scenario:1: the lifetime is a number of frames from 1 up or never, not 0"},
             Case{"feed-lifetime -2\n",
                  "scenario:1: the lifetime is a number of frames from 1 up or never, not -2"},
             Case{"vehicle car\nget-in car driver frames 0\n",
                  "scenario:2: getting in or out takes at least 1 frame, not 0 (enter and leave take none)"},
             Case{"vehicle car\nget-in car passenger frames\n", "scenario:2: missing frames"},
             Case{"vehicle car\nget-in car passenger 1 2\n", "scenario:2: unexpected \"2\""},
             Case{"vehicle car\nget-in car driver slowly\n", "scenario:2: unexpected \"slowly\""},
             Case{"get-in car driver\n", "scenario:1: no vehicle named car"},
             Case{"vehicle car\nget-in car\n", "scenario:2: missing driver or passenger"},
             Case{"vehicle car\nped bob\nseat bob car driver\nget-in car driver\n",
                  "scenario:4: get-in: that seat of car is taken by bob"},
             Case{"vehicle car\nped bob\nget-in car driver\nrun 1\nseat bob car driver\n",
                  "scenario:5: that seat of car is kept for the player, who is getting in"},
             Case{"vehicle car\nget-in car driver\nrun 1\nget-in car passenger\n",
                  "scenario:4: get-in: the player is getting in already"},
             Case{"vehicle car\nenter car driver\nget-out\nrun 1\nget-out\n",
                  "scenario:5: get-out: the player is getting out already"},
             Case{"vehicle car\nenter car driver\nget-in car passenger 0\n",
                  "scenario:3: get-in: the player sits in car: get out first (get-out, or leave), or change "
                  "seats straight away with enter"},
             Case{"get-out\n", "scenario:1: get-out: the player is on foot: there is nothing to get out of"},
             Case{"vehicle car\nget-in car driver frames 2\nrun 2\nget-out frames -1\n",
                  "scenario:4: getting in or out takes at least 1 frame, not -1 (enter and leave take none)"},
             Case{"vehicle car\nget-in car driver frames 5\nrun 1\ndelete car\nrun 1\nexpect car engine on\n",
                  "scenario:6: cannot expect car: no expectation or vehicle is named so"},
         }) {
        const auto run = probe::Run(c.text);
        // Compares the whole message. A text that was wrongly accepted would leave error empty and
        // fail here, with the scenario printed.
        EXPECT_EQ(run.error, c.error) << c.text;
    }
}

// The story of getting in and out: when it starts, when it ends (at the end of its
// last frame, as the game starts an engine then), and what cuts it short.
TEST(Scenario, GettingInAndOutIsToldAsItGoes) {
    struct Case {
        const char* text;
        std::vector<std::string> story; // the lines about the player
    };
    // Two vehicles, so that a case can cut short getting into one by entering the other.
    const std::string scene = "vehicle car\nvehicle van\n";
    for (const Case& c : {
             // A duration counts the frame in which it starts: 3 frames from frame 1 end with the
             // player seated in frame 3. Run 4 ends at frame 4, so getting out takes frames 5 and
             // 6. In the cases that break off, the five-frame action would last to frame 5 but the
             // next command takes effect in frame 3. Entering the same car completes the boarding
             // without a "stops" line, while entering the van tells of the stop first.
             Case{"get-in car passenger 1 frames 3\nrun 4\nget-out frames 2\nrun 3\n",
                  {"frame    1  player starts getting in car as passenger 1",
                   "frame    3  player is seated in car as passenger 1",
                   "frame    5  player starts getting out of car",
                   "frame    6  player is on foot, out of car"}},
             Case{"get-in car driver frames 5\nrun 2\nleave\nrun 1\n",
                  {"frame    1  player starts getting in car as driver",
                   "frame    3  player stops getting in car"}},
             Case{"get-in car driver frames 5\nrun 2\nenter van driver\nrun 1\n",
                  {"frame    1  player starts getting in car as driver",
                   "frame    3  player stops getting in car", "frame    3  player gets in van as driver"}},
             Case{"get-in car driver frames 5\nrun 2\nenter car driver\nrun 1\n",
                  {"frame    1  player starts getting in car as driver",
                   "frame    3  player gets in car as driver"}},
             Case{"enter car driver\nget-out frames 5\nrun 2\nenter car passenger 0\nrun 1\n",
                  {"frame    1  player gets in car as driver", "frame    1  player starts getting out of car",
                   "frame    3  player stops getting out of car",
                   "frame    3  player moves from car to car as passenger 0"}},
             Case{"enter car driver\nget-out frames 5\nrun 2\nleave\nrun 1\n",
                  {"frame    1  player gets in car as driver", "frame    1  player starts getting out of car",
                   "frame    3  player gets out of car"}},
         }) {
        const auto run = probe::Run(scene + c.text);
        ASSERT_TRUE(run.ok()) << c.text << run.Report();
        std::vector<std::string> told;
        for (const std::string& line : run.story()) {
            // The two spaces before "player" match the gap after the frame number, so only lines
            // with the player as subject are kept. Others, such as the car's engine starting,
            // would otherwise have to be listed in each case.
            if (line.find("  player ") != std::string::npos) {
                told.push_back(line);
            }
        }
        EXPECT_EQ(told, c.story) << c.text;
    }
}

// A forced result stays until it is set to off, and it reaches the plug-in itself, not just the
// trace: the probe reads 14 from control 300 and makes the frame of that kind. In frame 2 the
// control is back at its resting value of 127.
TEST(Scenario, ForcedResultsReplaceTheWorldsAnswer) {
    const auto run = probe::Run("result GetControlValue 14\nrun 1\nresult GetControlValue off\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_EQ(*run.trace().CallsIn(1, "GetControlValue")[0]->result, 14);
    EXPECT_EQ(run.trace().CallsIn(1, "IsControlPressed").size(), 2u) << "the probe made a control frame";
    EXPECT_EQ(*run.trace().CallsIn(2, "GetControlValue")[0]->result, 127);
}

// Inputs are told under the frame they first act on, so "hold 99" written before the first run
// belongs to frame 1. Making a vehicle or a ped adds no line. The engine line is a consequence and
// not a command: it follows from bob taking the driver's seat.
TEST(Scenario, TheStoryTellsInputsAndChanges) {
    const auto run =
        probe::Run("vehicle car\nped bob\nhold 99\nrun 1\nseat bob car driver\nrelease 99\ntap 68 "
                   "69\nrun 1\nset car window 2 down\nrun 1\n" +
                   probe::Do(probe::kPostNotification) + "run 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_THAT(run.story(),
                ElementsAre("frame    1  input: hold 99", "frame    2  input: release 99",
                            "frame    2  input: tap 68 69", "frame    2  bob gets in car as driver",
                            "frame    2  car: engine on", "frame    3  car: window 2 down",
                            "frame    4  input: control 300 reads 9",
                            "frame    4  notification 1 posted: \"Probe \\\"says\\\" hi\""));
}

TEST(Scenario, TheStoryTellsWhenTheFeedLetsANotificationGo) {
    // Posted in frame 2 with a lifetime of 3, the notification leaves in frame 5. This run stops
    // at frame 3 and still finds it; the second run goes on to frame 5 and finds the feed empty.
    // Setting control 300 back to 127 keeps the probe from posting another one each frame.
    const auto run = probe::Run("feed-lifetime 3\nrun 1\n" + probe::Do(probe::kPostNotification) +
                                "run 1\naxis 300 127\nrun 1\n");
    ASSERT_TRUE(run.ok()) << run.Report();
    EXPECT_THAT(run.story(), ElementsAre("frame    2  input: control 300 reads 9",
                                         "frame    2  notification 1 posted: \"Probe \\\"says\\\" hi\"",
                                         "frame    3  input: control 300 reads 127"));
    ASSERT_EQ(run.world().feed().size(), 1u) << "2 of the 3 frames after it";
    const auto last = probe::Run("feed-lifetime 3\nrun 1\n" + probe::Do(probe::kPostNotification) +
                                 "run 1\naxis 300 127\nrun 3\n");
    EXPECT_EQ(last.story().back(),
              "frame    5  notification 1 leaves the feed by itself: \"Probe \\\"says\\\" hi\"");
    EXPECT_TRUE(last.world().feed().empty());
}

TEST(Scenario, RunsFromAFileAndResolvesPathsBesideIt) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "velmarin-scenario-test";
    fs::create_directories(folder);
    std::ofstream(folder / "settings.ini", std::ios::binary) << "[Settings]\nmanualEngineStart=1\n";
    // The unnamed stream is closed at the end of the statement, so the whole scenario is on disk
    // before it is run.
    std::ofstream(folder / "drive.scn") << "settings-file settings.ini\nrun 1\nexpect car engine on\n";
    const auto run = sim::RunScenarioFile(folder / "drive.scn", probe::Options());
    EXPECT_EQ(run.error, (folder / "drive.scn").string() +
                             ":3: cannot expect car: no expectation or vehicle is named so");
    // Reached even when the check above fails, because EXPECT_EQ does not leave the test.
    fs::remove_all(folder);
}

} // namespace
