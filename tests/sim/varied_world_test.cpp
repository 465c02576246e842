// The game's answers varied from a seed (vary): each native keeps its meaning,
// only the choices within it change, and the same seed makes the same choices.
#include "sim/scenario/session.h"
#include "sim/world/natives.h"
#include "sim/world/world.h"
#include "tests/support/world_calls.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

using sim::World;

using world_calls::Call;
using world_calls::I;
using world_calls::S;

// One world with one vehicle, "car", whose model is registered as a plane. The handle in car is
// the one given at construction; where kVaryReplace is on the vehicle may get another, so those
// tests look it up by name once frames have run.
struct Scene {
    World world;
    int32_t car = 0;
    int frame = 0;
    // The kinds are kVary bits joined with |, and 0 varies nothing. Variation starts last, after
    // the model and the vehicle are in place. The seed is fixed by default, which keeps the counts
    // the tests set limits on the same from run to run.
    explicit Scene(uint32_t kinds, uint64_t seed = 7) {
        std::string error;
        world.RegisterModel(0x504C414E, sim::VehicleKind::Plane, &error);
        car = world.AddVehicle("car", world.NewHandle(), 0x504C414E).handle;
        world.variation.Start(seed, kinds);
    }
    // Closes the open frame and begins the next, so calls a test makes after this fall within the
    // new frame. The number is raised first: the first frame begun here is 1.
    void Frame() {
        world.EndFrame();
        world.BeginFrame(++frame);
    }
};

// A question with a true and a false answer, asked through the native table.
struct Question {
    const char* native;
    // Decides what counts as true. For 0x100 the low byte is 0, so a whole-word answer of 0x100 is
    // true while a low-byte answer of 0x100 is false.
    bool lowByte; // the answer is the low byte alone
};

TEST(VariedWorld, BooleansStayTrueOrFalseWithOtherBitsSet) {
    const std::vector<Question> questions = {
        {"IsThisModelAPlane", false},        {"IsVehicleStopped", false},
        {"IsVehicleModel", false},           {"IsControlPressed", false},
        {"IsDisabledControlPressed", false}, {"HasStreamedTextureDictLoaded", false},
        {"IsVehicleSirenOn", true},          {"IsVehicleSearchlightOn", true},
        {"IsVehicleNeonLightEnabled", true},
    };
    for (const Question& q : questions) {
        // A new world for each question, so that all of them start from the same seed and state.
        Scene scene(sim::kVaryBooleans);
        sim::Vehicle& car = *scene.world.FindVehicle(scene.car);
        std::set<int32_t> trues;
        std::set<int32_t> falses;
        // Even rounds make the answer true and odd ones false, 200 of each; the sets then keep the
        // distinct values seen on either side.
        for (int round = 0; round < 400; ++round) {
            const bool on = round % 2 == 0;
            // Whatever the nine natives look at is switched together, so one loop serves them all.
            // Neon 1 is the light asked about below.
            car.state.siren = car.state.searchLight = car.state.neon[1] = car.state.stopped = on;
            std::string error;
            // The cast gives both arms of the conditional the type void; Hold's result is not
            // looked at.
            on ? (void)scene.world.Hold(46, &error) : scene.world.Release(46);
            if (on) {
                scene.world.RequestDictionary("mphud");
            } else {
                scene.world.ReleaseDictionary("mphud");
            }
            // The first is the model Scene registers and gives the car, the second one it does not
            // register. The same pair therefore turns both IsThisModelAPlane and IsVehicleModel
            // from true to false.
            const uint32_t model = on ? 0x504C414E : 0x43415221;
            const std::string name = q.native;
            int32_t answer = 0;
            if (name == "IsThisModelAPlane") {
                answer = Call(scene.world, q.native, {I(static_cast<int32_t>(model))});
            } else if (name == "IsVehicleModel") {
                answer = Call(scene.world, q.native, {I(scene.car), model});
            } else if (name == "IsControlPressed" || name == "IsDisabledControlPressed") {
                answer = Call(scene.world, q.native, {I(2), I(46)});
            } else if (name == "HasStreamedTextureDictLoaded") {
                answer = Call(scene.world, q.native, {S("mphud")});
            } else if (name == "IsVehicleNeonLightEnabled") {
                answer = Call(scene.world, q.native, {I(scene.car), I(1)});
            } else {
                answer = Call(scene.world, q.native, {I(scene.car)});
            }
            (on ? trues : falses).insert(answer);
            for (int i = 0; i < 128; ++i) {
                scene.Frame(); // past the span in which a question keeps its answer
            }
        }
        auto lowByteZero = [](int32_t v) { return (static_cast<uint32_t>(v) & 0xFFu) == 0; };
        auto upperSet = [](int32_t v) { return (static_cast<uint32_t>(v) & 0xFFFFFF00u) != 0; };
        bool trueWithLowByteZero = false;
        bool trueWithUpperBits = false;
        for (const int32_t v : trues) {
            // The part of the word that carries the answer must never be 0 when the state is on:
            // the low byte for some natives, the whole word for the others.
            EXPECT_NE(q.lowByte ? static_cast<uint32_t>(v) & 0xFFu : static_cast<uint32_t>(v), 0u)
                << q.native;
            trueWithLowByteZero = trueWithLowByteZero || lowByteZero(v);
            trueWithUpperBits = trueWithUpperBits || upperSet(v);
        }
        // One such value in the 200 true rounds is enough, but there must be one, or the variation
        // would not be at work.
        EXPECT_TRUE(trueWithUpperBits) << q.native;
        // A whole-word boolean may be true with its low byte 0; a low-byte answer never.
        EXPECT_EQ(trueWithLowByteZero, !q.lowByte) << q.native;
        bool falseWithUpperBits = false;
        // The low byte is 0 in a false answer of either sort. Bits above it may be set only where
        // the low byte alone is the answer; a whole-word false has to be exactly 0.
        for (const int32_t v : falses) {
            EXPECT_TRUE(lowByteZero(v)) << q.native;
            falseWithUpperBits = falseWithUpperBits || upperSet(v);
            if (!q.lowByte) {
                EXPECT_EQ(v, 0) << q.native;
            }
        }
        EXPECT_EQ(falseWithUpperBits, q.lowByte) << q.native;
    }
}

// With no kind on, the answers are compared with exactly 1 and 0, not merely with nonzero and
// zero, over 300 frames. The searchlight is left as the new vehicle has it.
TEST(VariedWorld, OffTheAnswersAreOneAndZero) {
    Scene scene(0);
    scene.world.FindVehicle(scene.car)->state.siren = true;
    for (int i = 0; i < 300; ++i) {
        EXPECT_EQ(Call(scene.world, "IsVehicleSirenOn", {I(scene.car)}), 1);
        EXPECT_EQ(Call(scene.world, "IsVehicleSearchlightOn", {I(scene.car)}), 0);
        EXPECT_EQ(Call(scene.world, "IsThisModelAPlane", {I(0x504C414E)}), 1);
        scene.Frame();
    }
}

// Everything a run of frames was answered, for comparing seeds.
std::vector<int32_t> Answers(uint64_t seed) {
    Scene scene(sim::kVaryEverything, seed);
    std::string error;
    scene.world.SeatPed(scene.world.playerPed(), scene.car, sim::kDriverSeat, &error);
    // The handle from construction still holds here, as no frame has run yet in which the vehicle
    // could be replaced.
    scene.world.FindVehicle(scene.car)->state.siren = true;
    std::vector<int32_t> answers;
    for (int i = 0; i < 3000; ++i) {
        // The vehicle answered is the one asked about next, so a 0 or a replacement's handle feeds
        // into the siren question as it would in a caller.
        const int32_t used = Call(scene.world, "GetVehiclePedIsUsing", {I(scene.world.playerPed())});
        answers.push_back(used);
        answers.push_back(Call(scene.world, "IsVehicleSirenOn", {I(used)}));
        answers.push_back(Call(scene.world, "GetControlValue", {I(2), I(63)}));
        scene.Frame();
    }
    return answers;
}

TEST(VariedWorld, TheSameSeedGivesTheSameAnswers) {
    // Each call builds its own world, so equality means that all 9000 answers match in order, with
    // nothing carried over between runs. For a different seed one differing answer is enough.
    EXPECT_EQ(Answers(3), Answers(3));
    EXPECT_NE(Answers(3), Answers(4));
}

TEST(VariedWorld, ASeatedPedIsInNoVehicleForAFewFramesAfterGettingInAndNowAndThen) {
    Scene scene(sim::kVaryVehicleZero);
    std::string error;
    const int32_t player = scene.world.playerPed();
    std::set<int> settles;
    int blips = 0;
    for (int entry = 0; entry < 40; ++entry) {
        scene.world.UnseatPed(player);
        // Out of the vehicle the answer is 0 in any case, so the zeros counted below belong to the
        // new entry alone.
        EXPECT_EQ(Call(scene.world, "GetVehiclePedIsUsing", {I(player)}), 0);
        ASSERT_TRUE(scene.world.SeatPed(player, scene.car, sim::kDriverSeat, &error)) << error;
        int zeros = 0;
        for (int i = 0; i < 100; ++i) {
            scene.Frame();
            const int32_t used = Call(scene.world, "GetVehiclePedIsUsing", {I(player)});
            EXPECT_TRUE(used == 0 || used == scene.car) << used;
            // zeros equals i only while every frame since the entry has answered 0. With answers
            // 0, 0, car, 0 the first two raise zeros to 2, and the last, at i = 3, counts as a
            // blip. A zero from the fourth frame on is a blip too, even after three in a row.
            if (used == 0 && zeros == i && i < 3) {
                ++zeros; // still getting in (the first three frames at most)
            } else if (used == 0) {
                ++blips;
            }
        }
        settles.insert(zeros);
    }
    // Over the 40 entries each length of settling, from none to three frames, has to turn up.
    EXPECT_EQ(settles, (std::set<int>{0, 1, 2, 3}));
    EXPECT_GT(blips, 0);
}

// A player who gets in is answered the vehicle while getting in (but for the game's
// odd frame), so the frames that follow a seat taken straight away do not come after
// a seat taken by getting in.
TEST(VariedWorld, APlayerWhoGetsInIsInTheVehicleThroughoutButNowAndThen) {
    Scene scene(sim::kVaryVehicleZero);
    std::string error;
    const int32_t player = scene.world.playerPed();
    int zerosGettingIn = 0;
    int zerosFirstSeatedFrame = 0;
    int zerosFirstFrameSeatedStraight = 0;
    for (int entry = 0; entry < 100; ++entry) {
        scene.world.UnseatPed(player);
        // Getting in takes 4 frames, which the loop below runs; by its end the seat must be taken.
        ASSERT_TRUE(scene.world.StartGettingIn(scene.car, sim::kDriverSeat, 4, &error)) << error;
        for (int i = 0; i < 4; ++i) {
            scene.Frame();
            // The comparison adds 1 for a zero answer and 0 otherwise, giving at most 400 over the
            // 100 entries.
            zerosGettingIn += Call(scene.world, "GetVehiclePedIsUsing", {I(player)}) == 0;
        }
        ASSERT_EQ(scene.world.player().vehicle, scene.car);
        scene.Frame();
        zerosFirstSeatedFrame += Call(scene.world, "GetVehiclePedIsUsing", {I(player)}) == 0;
        scene.world.UnseatPed(player);
        // The contrasting case: the same seat taken at once, where the settling frames do apply.
        ASSERT_TRUE(scene.world.SeatPed(player, scene.car, sim::kDriverSeat, &error)) << error;
        scene.Frame();
        zerosFirstFrameSeatedStraight += Call(scene.world, "GetVehiclePedIsUsing", {I(player)}) == 0;
    }
    EXPECT_GT(zerosGettingIn, 0) << "the odd frame";
    EXPECT_LT(zerosGettingIn, 20) << "of 400";
    EXPECT_LT(zerosFirstSeatedFrame, 10) << "of 100";
    EXPECT_GT(zerosFirstFrameSeatedStraight, 50) << "of 100: three settles in four reach it";
}

// The game pulls nobody out of a seat not yet taken, but may pull out a player
// getting out; a vehicle replaced under a player getting in is the one the player
// then gets into.
TEST(VariedWorld, GettingInGoesOnIntoAReplacementAndGettingOutMayBeCutShort) {
    Scene scene(sim::kVaryPullOut | sim::kVaryReplace);
    std::string error;
    const int32_t player = scene.world.playerPed();
    int replacedGettingIn = 0;
    int pulledOutGettingOut = 0;
    // Pull-outs and replacements are rare and must also fall within a getting in or out, hence the
    // many frames.
    for (int i = 0; i < 40000; ++i) {
        const sim::Ped& p = scene.world.player();
        if (p.boarding == sim::Boarding::None && p.vehicle == 0) {
            // Looked up by name each time, since a replacement leaves the handle from construction
            // behind.
            ASSERT_TRUE(scene.world.StartGettingIn(scene.world.FindVehicleByName("car")->handle,
                                                   sim::kDriverSeat, 6, &error))
                << error;
        } else if (p.boarding == sim::Boarding::None) {
            ASSERT_TRUE(scene.world.StartGettingOut(6, &error)) << error;
        }
        // The two halves of Scene::Frame are written out so that the boarding state can be read
        // between them.
        scene.world.EndFrame(); // a getting in or out may end here
        // Copied before BeginFrame, which may itself end the boarding: the events have to be
        // judged by the state they struck, not the one they left.
        const sim::Boarding boarding = p.boarding;
        scene.world.BeginFrame(++scene.frame); // and the game may vary the scene here
        for (const sim::FrameEvent& event : scene.world.events()) {
            if (event.kind == sim::FrameEvent::Kind::PlayerPulledOut) {
                ASSERT_NE(boarding, sim::Boarding::GettingIn) << "frame " << scene.frame;
                EXPECT_EQ(scene.world.player().boarding, sim::Boarding::None);
                EXPECT_EQ(scene.world.player().vehicle, 0);
                // A pull-out of a player simply seated is allowed as well, but does not count
                // here.
                pulledOutGettingOut += boarding == sim::Boarding::GettingOut;
            } else if (event.kind == sim::FrameEvent::Kind::VehicleReplaced &&
                       boarding == sim::Boarding::GettingIn) {
                EXPECT_EQ(scene.world.player().boardingVehicle, event.handle);
                // Vehicle-zero is not among the kinds of this scene, so the answer must be the new
                // handle with no odd 0.
                EXPECT_EQ(Call(scene.world, "GetVehiclePedIsUsing", {I(player)}), event.handle);
                ++replacedGettingIn;
            }
        }
    }
    EXPECT_GT(replacedGettingIn, 2);
    EXPECT_GT(pulledOutGettingOut, 5);
}

TEST(VariedWorld, NotificationHandlesAreMinusOneOrLargeAndNeverTwiceOnTheFeed) {
    Scene scene(sim::kVaryNotifications);
    std::set<int32_t> handles;
    for (int i = 0; i < 300; ++i) {
        std::string error;
        scene.world.BeginNotification("STRING", error);
        scene.world.AddComponent("Engine On", error);
        int32_t handle = 0;
        ASSERT_TRUE(scene.world.PostNotification(&handle, error)) << error;
        handles.insert(handle);
        std::set<int32_t> onFeed;
        for (const sim::Notification& n : scene.world.feed()) {
            // A -1 may stand on the feed several times and skips the insert; for other handles the
            // insert fails on a second copy.
            EXPECT_TRUE(n.handle == -1 || onFeed.insert(n.handle).second) << n.handle;
        }
        // Every third notification stays up, so later handles have others on the feed to differ
        // from. A -1 names no single notification to remove.
        if (handle != -1 && i % 3 != 0) {
            scene.world.RemoveNotification(handle);
        }
        scene.Frame();
    }
    // A set counts a value once at most, so this says only that -1 was among the answers.
    EXPECT_EQ(handles.count(-1), 1u);
    EXPECT_GT(*handles.rbegin(), 0x40000000);
    // The smallest handle lies below -1, so negative handles other than -1 occur and a test for
    // "negative" would not single out the failure value.
    EXPECT_LT(*handles.begin(), -1);
    EXPECT_GT(handles.size(), 100u);
}

TEST(VariedWorld, ANotificationNobodyCanRemoveLeavesTheFeedByItself) {
    World world;
    world.variation.Start(1, sim::kVaryNotifications);
    int32_t handle = 0;
    int frame = 0;
    for (; handle != -1; ++frame) { // post until the game answers -1
        world.BeginFrame(frame);
        std::string error;
        world.BeginNotification("STRING", error);
        world.AddComponent("Radio Skipped", error);
        world.PostNotification(&handle, error);
        // Clearing away the others leaves the one posted with -1 alone on the feed.
        if (handle != -1) {
            world.RemoveNotification(handle);
        }
        world.EndFrame();
    }
    ASSERT_EQ(world.feed().size(), 1u);
    // The loop raises frame once more after the post that got -1: posted in frame 5, it ends with
    // frame at 6.
    const int posted = frame - 1;
    // Runs up to the last frame of the lifetime, posted + kFeedLifetimeFrames - 1, where the
    // notification must still be up; the single frame after that must clear it.
    for (; frame < posted + sim::kFeedLifetimeFrames; ++frame) {
        world.BeginFrame(frame);
        world.EndFrame();
    }
    EXPECT_EQ(world.feed().size(), 1u);
    world.BeginFrame(frame);
    world.EndFrame();
    EXPECT_TRUE(world.feed().empty());
}

TEST(VariedWorld, TextureDictionariesLoadAtOnceLateOrNever) {
    Scene scene(sim::kVaryTextures);
    std::set<std::string> how;
    for (int request = 0; request < 60; ++request) {
        scene.world.RequestDictionary("mphud");
        int frames = 0;
        // Gives up once 601 frames have gone by, which is what "never" stands for below.
        while (!scene.world.DictionaryLoaded("mphud") && frames <= 600) {
            scene.Frame();
            ++frames;
        }
        how.insert(frames == 0 ? "at once" : frames <= 60 ? "late" : frames <= 600 ? "much later" : "never");
        // Released so that the next request starts over and may load in another way.
        scene.world.ReleaseDictionary("mphud");
    }
    EXPECT_EQ(how, (std::set<std::string>{"at once", "late", "much later", "never"}));
}

TEST(VariedWorld, ASticksValueIsTheScenesOrAtEitherEnd) {
    Scene scene(sim::kVaryControls);
    // Control 64 has a value set by the scene, while 63 is left at rest, which reads 127.
    scene.world.SetControlValue(64, 140);
    std::set<int32_t> rest;
    std::set<int32_t> set;
    for (int i = 0; i < 4000; ++i) {
        rest.insert(Call(scene.world, "GetControlValue", {I(2), I(63)}));
        set.insert(Call(scene.world, "GetControlValue", {I(2), I(64)}));
        scene.Frame();
    }
    // Exact sets: over 4000 frames each of these values must come up and no other may. Only the
    // middle one, 127 or 140, comes from the scene.
    EXPECT_EQ(rest, (std::set<int32_t>{0, 127, 254, 255}));
    EXPECT_EQ(set, (std::set<int32_t>{0, 140, 254, 255}));
}

TEST(VariedWorld, ThePlayerIsPulledOutOrTheVehicleReplaced) {
    Scene scene(sim::kVaryPullOut | sim::kVaryReplace);
    std::string error;
    const int32_t player = scene.world.playerPed();
    const int32_t passenger = scene.world.AddPed("bob", scene.world.NewHandle(), 0).handle;
    // The passenger is there to show that a replacement carries over everyone aboard, not just the
    // player.
    ASSERT_TRUE(scene.world.SeatPed(passenger, scene.car, 0, &error));
    int pulledOut = 0;
    int replaced = 0;
    for (int i = 0; i < 20000; ++i) {
        // After a pull-out the player is put back, so that later frames have someone to pull out
        // again.
        if (scene.world.player().vehicle == 0) {
            const int32_t car = scene.world.FindVehicleByName("car")->handle;
            ASSERT_TRUE(scene.world.SeatPed(player, car, sim::kDriverSeat, &error)) << error;
        }
        // Taken before the frame runs, since the events refer to the vehicle the player was in
        // until then.
        const int32_t before = scene.world.player().vehicle;
        scene.Frame();
        for (const sim::FrameEvent& event : scene.world.events()) {
            if (event.kind == sim::FrameEvent::Kind::PlayerPulledOut) {
                ++pulledOut;
                // For a pull-out the event's handle is the vehicle left, which still exists; for a
                // replacement it is the new vehicle, and the old one is in was.
                EXPECT_EQ(event.handle, before);
                EXPECT_EQ(scene.world.player().vehicle, 0);
                EXPECT_EQ(scene.world.FindVehicle(before)->seats.count(sim::kDriverSeat), 0u);
            } else if (event.kind == sim::FrameEvent::Kind::VehicleReplaced) {
                ++replaced;
                EXPECT_EQ(event.was, before);
                EXPECT_GE(event.handle, sim::kReplacementHandles);
                // The old handle must find nothing, so a caller that kept it cannot reach the
                // replacement through it.
                EXPECT_EQ(scene.world.FindVehicle(before), nullptr);
                const sim::Vehicle* now = scene.world.FindVehicle(event.handle);
                ASSERT_NE(now, nullptr);
                EXPECT_EQ(now->name, "car");
                EXPECT_EQ(scene.world.FindVehicleByName("car"), now) << "found by its name";
                EXPECT_EQ(now->model, 0x504C414Eu);
                EXPECT_EQ(now->seats.at(sim::kDriverSeat), player);
                EXPECT_EQ(now->seats.at(0), passenger);
                EXPECT_EQ(scene.world.player().vehicle, event.handle);
                EXPECT_EQ(scene.world.FindPed(passenger)->vehicle, event.handle);
            }
        }
    }
    EXPECT_GT(pulledOut, 5);
    EXPECT_GT(replaced, 5);
}

TEST(VariedWorld, TheVaryLineNamesWhatVaries) {
    // One unknown word makes the line an error even though "booleans" is valid. The message is
    // compared in full, so a new kind or another order of the list changes this text too.
    auto run = sim::RunScenarioText("vary 3 booleans sideways\nrun 1\n");
    EXPECT_EQ(
        run.error,
        "scenario:1: cannot vary sideways; what can vary: booleans, vehicle-zero, notifications, textures, "
        "controls, pull-out, replace");
    // Varied and then off again: the frame after "vary off" answers as the plain game.
    auto varied =
        sim::RunScenarioText("vehicle car siren\nenter car driver\nset car siren on\nvary 2 booleans\n"
                             "run 200\nvary off\nrun 1\n");
    ASSERT_TRUE(varied.ok()) << varied.Report();
}

} // namespace
