// The simulated game's own behaviour, driven straight through the native table.
#include "sim/trace/trace.h"
#include "sim/world/natives.h"
#include "sim/world/world.h"
#include "tests/support/world_calls.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

using sim::World;

using world_calls::Call;
using world_calls::F;
using world_calls::I;
using world_calls::S;

// A fresh world with one vehicle of model 7 and one ped, bob, who starts outside it. Tests act
// through Call or the world's own methods, then step time with Frame() and read the result through
// state(). Each test builds its own Scene, so no seat, light or texture carries over from one test
// to the next.
struct Scene {
    World world;
    int32_t car = 0;
    int32_t driver = 0;
    // The number of the last frame begun. It stays 0 until the first Frame(), so calls made before
    // that belong to the frame which that first Frame() ends.
    int frame = 0;
    Scene() {
        // Only the handle is kept. The vehicle is looked up again whenever it is needed, so no
        // pointer into the world is held while vehicles are added or removed.
        car = world.AddVehicle("car", world.NewHandle(), 7).handle;
        driver = world.AddPed("bob", world.NewHandle(), 0).handle;
    }
    // Ends the current frame before beginning the next, so whatever a test did since the last
    // Frame() is settled by EndFrame(). Checks placed after it see that outcome, before anything
    // has been done in the new frame.
    void Frame() {
        world.EndFrame();
        world.BeginFrame(++frame);
    }
    // Needs the car to be still in the world, since the looked-up pointer is used unchecked: do
    // not call it after RemoveVehicle(car). The reference is to the live state, so a test that
    // compares before and after must take a copy.
    const sim::VehicleState& state() { return world.FindVehicle(car)->state; }
};

TEST(NativeTable, HoldsEveryNativeOnceWithAWellFormedSignature) {
    std::set<uint64_t> hashes;
    std::set<std::string> names;
    for (const sim::NativeInfo& native : sim::NativeTable()) {
        hashes.insert(native.hash);
        names.insert(native.name);
        // An empty signature passes too, because nothing in it lies outside the five letters; a
        // native without arguments is well formed.
        EXPECT_EQ(std::string(native.signature).find_first_not_of("ibfsp"), std::string::npos) << native.name;
        // Compares addresses, not contents: the lookup must lead back to this very entry of the
        // table. The loop variable has to stay a reference for that to hold.
        EXPECT_EQ(sim::FindNative(native.hash), &native);
    }
    // The sets drop duplicates, so a repeated hash or name would leave its set smaller than the
    // table. Adding or removing a native means changing all three counts together.
    EXPECT_EQ(sim::NativeTable().size(), 53u);
    EXPECT_EQ(hashes.size(), 53u);
    EXPECT_EQ(names.size(), 53u);
}

TEST(NativeTable, FindsNoNativeForAHashItDoesNotHold) {
    // A few hashes of every slot of the lookup, made from the slot's bits at the
    // top times the inverse of the (odd) multiplier: hash 0 among them.
    const uint64_t multiplier = sim::kNativeSlotMultiplier;
    // An odd number is its own inverse modulo 8, so the starting guess already has its lowest 3
    // bits right.
    uint64_t inverse = multiplier;
    for (int round = 0; round < 5; ++round) {
        // Newton's step modulo 2^64, relying on unsigned wrap-around. If multiplier * inverse is 1
        // + e, it becomes 1 - e * e, which doubles the number of right bits: 3, 6, 12, 24, 48, 96.
        // Five rounds therefore cover all 64.
        inverse *= 2 - multiplier * inverse;
    }
    // Stops here if the multiplier is ever made even: it would have no inverse, and the hashes
    // below would not land in their slots.
    ASSERT_EQ(multiplier * inverse, 1u);
    std::set<uint64_t> known;
    for (const sim::NativeInfo& native : sim::NativeTable()) {
        known.insert(native.hash);
    }
    for (uint64_t slot = 0; slot < sim::kNativeSlots; ++slot) {
        // The low bits must stay below the slot bits, or they would change the slot being aimed
        // at. The third value is shifted right by 9 to leave the top bits free, and the assertion
        // on the slot checks that this is enough.
        for (const uint64_t low : {uint64_t{0}, uint64_t{1}, uint64_t{0x2545F4914F6CDD1D} >> 9}) {
            // Multiplying this by the multiplier cancels the inverse and gives back the slot and
            // low bits, so each slot can be reached on purpose. Slot 0 with low 0 gives hash 0.
            const uint64_t hash = ((slot << sim::kNativeSlotShift) | low) * inverse;
            ASSERT_EQ((hash * multiplier) >> sim::kNativeSlotShift, slot);
            const sim::NativeInfo* found = sim::FindNative(hash);
            // A made-up hash may happen to equal a real one, and then finding that native is the
            // right answer.
            if (known.count(hash) != 0) {
                ASSERT_NE(found, nullptr);
                EXPECT_EQ(found->hash, hash);
            } else {
                // The message reads found->name, which works because gtest evaluates it only when
                // the expectation fails, and found is then not null.
                EXPECT_EQ(found, nullptr)
                    << "slot " << slot << ", hash " << sim::HashText(hash) << " found " << found->name;
            }
        }
    }
}

TEST(Engine, TheGameStartsTheEngineOfAVehicleWithADriverAtTheEndOfTheFrame) {
    Scene scene;
    std::string problem;
    scene.Frame();
    EXPECT_FALSE(scene.state().engineRunning) << "a parked vehicle's engine is off";
    ASSERT_TRUE(scene.world.SeatPed(scene.driver, scene.car, sim::kDriverSeat, &problem));
    // Taking the seat does not start the engine by itself; the change comes with the frame step
    // that follows.
    EXPECT_FALSE(scene.state().engineRunning);
    scene.Frame();
    EXPECT_TRUE(scene.state().engineRunning);
}

TEST(Engine, HeldOffItStartsAgainOnlyWhenTheDriverAcceleratesInAFrameNotHeld) {
    Scene scene;
    std::string problem;
    ASSERT_TRUE(scene.world.SeatPed(scene.world.playerPed(), scene.car, sim::kDriverSeat, &problem));
    scene.world.SetAccelerating(true);
    for (int i = 0; i < 3; ++i) {
        // The hold has to be renewed in each frame. The player accelerates all along, so a single
        // frame without this call would start the engine, as the last step of the test shows.
        Call(scene.world, "SetVehicleEngineOn", {I(scene.car), 0, 1});
        scene.Frame();
        EXPECT_FALSE(scene.state().engineRunning) << "held in frame " << i;
    }
    scene.world.SetAccelerating(false);
    // Two frames without a hold and without the pedal: the end of the hold alone must not count as
    // a reason to start.
    scene.Frame();
    scene.Frame();
    EXPECT_FALSE(scene.state().engineRunning) << "let go, but nobody accelerates";
    scene.world.SetAccelerating(true);
    scene.Frame();
    EXPECT_TRUE(scene.state().engineRunning);
}

TEST(Engine, SwitchedOffAtTheWheelItStaysOffUntilTheDriverAccelerates) {
    Scene scene;
    std::string problem;
    ASSERT_TRUE(scene.world.SeatPed(scene.driver, scene.car, sim::kDriverSeat, &problem));
    scene.Frame();
    ASSERT_TRUE(scene.state().engineRunning) << "getting in started it";
    Call(scene.world, "SetVehicleEngineOn", {I(scene.car), 0, 1});
    scene.Frame();
    // The first of these frames is the one the call was made in, the second is free of it. Bob was
    // at the wheel before, so the start that getting in brings does not come again.
    scene.Frame();
    EXPECT_FALSE(scene.state().engineRunning) << "the game does not start it by itself";
    scene.world.SetAccelerating(true);
    scene.Frame();
    EXPECT_FALSE(scene.state().engineRunning) << "the player accelerates, but bob drives";
    // Bob moves to seat 0 to free the wheel for the player. The pedal is still down from the step
    // above, so from here on only the hold keeps the engine off.
    ASSERT_TRUE(scene.world.SeatPed(scene.driver, 0 + scene.car, 0, &problem));
    ASSERT_TRUE(scene.world.SeatPed(scene.world.playerPed(), scene.car, sim::kDriverSeat, &problem));
    Call(scene.world, "SetVehicleEngineOn", {I(scene.car), 0, 1});
    scene.Frame();
    EXPECT_FALSE(scene.state().engineRunning) << "held off in the player's first frame at the wheel";
    scene.Frame();
    EXPECT_TRUE(scene.state().engineRunning) << "the player accelerates";
}

TEST(BrakeLights, ForcedOnLastOnlyForTheFrameTheyAreSetIn) {
    Scene scene;
    Call(scene.world, "SetVehicleBrakeLights", {I(scene.car), 1});
    EXPECT_TRUE(scene.state().brakeLightsForced);
    scene.Frame();
    // The flag is dropped at the end of a frame in which it was not set, not at the start of the
    // next one. What is read after Frame() therefore still tells of the frame that ended.
    EXPECT_TRUE(scene.state().brakeLightsForced) << "set in the frame that just ended";
    Call(scene.world, "SetVehicleBrakeLights", {I(scene.car), 1});
    scene.Frame();
    EXPECT_TRUE(scene.state().brakeLightsForced) << "set again";
    scene.Frame();
    EXPECT_FALSE(scene.state().brakeLightsForced) << "not set in this frame";
    Call(scene.world, "SetVehicleBrakeLights", {I(scene.car), 1});
    // Within one frame the later call wins, and the frame's end must not bring the earlier one
    // back.
    Call(scene.world, "SetVehicleBrakeLights", {I(scene.car), 0});
    EXPECT_FALSE(scene.state().brakeLightsForced);
    scene.Frame();
    EXPECT_FALSE(scene.state().brakeLightsForced) << "released within the frame";
}

TEST(Lights, OnlyAFittedSirenSounds) {
    Scene scene;
    Call(scene.world, "SetVehicleSiren", {I(scene.car), 1});
    EXPECT_FALSE(scene.state().siren) << "an ordinary car has no siren";
    EXPECT_EQ(Call(scene.world, "IsVehicleSirenOn", {I(scene.car)}), 0);
    // What is fitted belongs to the vehicle itself, while whether it sounds is part of its state.
    // The native has to be called again, since the refused call left the siren off.
    scene.world.FindVehicle(scene.car)->hasSiren = true;
    Call(scene.world, "SetVehicleSiren", {I(scene.car), 1});
    EXPECT_EQ(Call(scene.world, "IsVehicleSirenOn", {I(scene.car)}), 1);
    Call(scene.world, "SetVehicleSiren", {I(scene.car), 0});
    EXPECT_EQ(Call(scene.world, "IsVehicleSirenOn", {I(scene.car)}), 0);
}

TEST(Lights, AFittedSearchLightLightsOnlyAtNight) {
    Scene scene;
    EXPECT_TRUE(scene.world.IsNight()) << "21:00 at first";
    // The clock already stands at night, so only the missing light can explain the 0.
    Call(scene.world, "SetVehicleSearchlight", {I(scene.car), 1, 1});
    EXPECT_EQ(Call(scene.world, "IsVehicleSearchlightOn", {I(scene.car)}), 0) << "none fitted";
    scene.world.FindVehicle(scene.car)->hasSearchlight = true;
    // Minutes since midnight, on both sides of both edges: 1200 (20:00) and 359 (5:59) are night,
    // 360 (6:00) and 1199 (19:59) are day. Midnight and noon stand for the middle of each.
    for (const auto& [minute, night] :
         {std::pair{20 * 60, true}, std::pair{5 * 60 + 59, true}, std::pair{0, true},
          std::pair{6 * 60, false}, std::pair{19 * 60 + 59, false}, std::pair{12 * 60, false}}) {
        scene.world.SetTimeOfDay(minute);
        Call(scene.world, "SetVehicleSearchlight", {I(scene.car), 1, 1});
        EXPECT_EQ(Call(scene.world, "IsVehicleSearchlightOn", {I(scene.car)}), night ? 1 : 0) << minute;
        // Put out after each case, so that the next one cannot pass on a light left burning by the
        // one before.
        Call(scene.world, "SetVehicleSearchlight", {I(scene.car), 0, 0});
        EXPECT_EQ(Call(scene.world, "IsVehicleSearchlightOn", {I(scene.car)}), 0) << minute;
    }
    scene.world.SetTimeOfDay(23 * 60);
    Call(scene.world, "SetVehicleSearchlight", {I(scene.car), 1, 1});
    // No frame is stepped and no native called after this, so the change of time must itself have
    // put the light out.
    scene.world.SetTimeOfDay(7 * 60);
    EXPECT_FALSE(scene.state().searchLight) << "day puts it out";
}

TEST(Engine, AnEngineStoppedWithNobodyAtTheWheelStaysOff) {
    Scene scene;
    // The native can start an engine with the wheel empty, and it keeps running past the frame's
    // end. The later stop is thus a real change and not the state the car began in.
    Call(scene.world, "SetVehicleEngineOn", {I(scene.car), 1, 1});
    scene.Frame();
    EXPECT_TRUE(scene.state().engineRunning);
    Call(scene.world, "SetVehicleEngineOn", {I(scene.car), 0, 1});
    scene.Frame();
    scene.Frame();
    EXPECT_FALSE(scene.state().engineRunning);
}

TEST(Vehicle, NativesOnAHandleThatNamesNoVehicleGiveZeroAndChangeNothing) {
    Scene scene;
    // A copy on purpose: state() returns a reference to the live state, and comparing that with
    // itself would always succeed.
    const sim::VehicleState before = scene.state();
    // Zero, a number that no vehicle here has, and the handle of a ped, which exists but is of the
    // wrong kind.
    for (int32_t handle : {0, 12345, scene.driver}) {
        EXPECT_EQ(Call(scene.world, "GetPedInVehicleSeat", {I(handle), I(-1)}), 0);
        EXPECT_EQ(Call(scene.world, "IsVehicleStopped", {I(handle)}), 0);
        EXPECT_EQ(Call(scene.world, "IsVehicleSirenOn", {I(handle)}), 0);
        Call(scene.world, "SetVehicleDoorOpen", {I(handle), 0, 1, 0});
        Call(scene.world, "RollDownWindows", {I(handle)});
    }
    // Looks at the one real vehicle, so a native that fell back to it for an unknown handle would
    // be caught.
    EXPECT_EQ(scene.state(), before);
}

TEST(Vehicle, DoorWindowAndNeonIndicesOutsideTheVehicleAreIgnored) {
    Scene scene;
    const sim::VehicleState before = scene.state();
    Call(scene.world, "SetVehicleDoorOpen", {I(scene.car), I(8), 1, 0});
    Call(scene.world, "SetVehicleDoorOpen", {I(scene.car), I(-1), 1, 0});
    Call(scene.world, "RollDownWindow", {I(scene.car), I(4)});
    Call(scene.world, "SetVehicleNeonLightEnabled", {I(scene.car), I(4), 1});
    Call(scene.world, "SetVehicleIndicatorLights", {I(scene.car), I(2), 1});
    // One comparison of the whole state covers all five calls, so an index that ran over into some
    // other field would show as well.
    EXPECT_EQ(scene.state(), before);
}

TEST(Vehicle, IndicatorSideOneIsLeftAndZeroIsRight) {
    Scene scene;
    Call(scene.world, "SetVehicleIndicatorLights", {I(scene.car), 1, 1});
    EXPECT_TRUE(scene.state().leftIndicator);
    // The other side is checked too, since a native that lit both at once would pass on the left
    // one alone.
    EXPECT_FALSE(scene.state().rightIndicator);
    Call(scene.world, "SetVehicleIndicatorLights", {I(scene.car), 0, 1});
    EXPECT_TRUE(scene.state().rightIndicator);
}

TEST(Vehicle, DoorsOpenLooseAndShutOneByOneOrAllTogether) {
    Scene scene;
    // The third argument decides whether the door hangs loose: door 4 gets 1 and door 2 gets 0,
    // with the last argument the same for both.
    Call(scene.world, "SetVehicleDoorOpen", {I(scene.car), 4, 1, 0});
    Call(scene.world, "SetVehicleDoorOpen", {I(scene.car), 2, 0, 0});
    EXPECT_TRUE(scene.state().doors[4].open);
    EXPECT_TRUE(scene.state().doors[4].loose);
    EXPECT_FALSE(scene.state().doors[2].loose);
    Call(scene.world, "SetVehicleDoorShut", {I(scene.car), 4, 0});
    EXPECT_FALSE(scene.state().doors[4].open);
    // Door 2 is still open after door 4 was shut, which tells the single-door native from the one
    // that shuts them all.
    EXPECT_TRUE(scene.state().doors[2].open);
    Call(scene.world, "SetVehicleDoorsShut", {I(scene.car), 1});
    EXPECT_FALSE(scene.state().doors[2].open);
}

TEST(Textures, ADictionaryLoadsAfterItsDelayInFrameEnds) {
    struct Case {
        int delay;
        std::vector<int> loadedAfterFrameEnds; // 0, 1, 2, 3 frame ends after the request
    };
    // With delay 3 the answers are 0, 0, 0, 1: the dictionary is ready once three frames have
    // ended. Delay 0 has it ready in the frame of the request, and -1 never within the frames
    // tried here.
    for (const Case& c :
         {Case{0, {1, 1, 1, 1}}, Case{1, {0, 1, 1, 1}}, Case{3, {0, 0, 0, 1}}, Case{-1, {0, 0, 0, 0}}}) {
        Scene scene;
        scene.world.SetTextureDelay(c.delay);
        Call(scene.world, "RequestStreamedTextureDict", {S("mphud"), 1});
        std::vector<int> loaded;
        for (int i = 0; i < 4; ++i) {
            // Asked before the frame is stepped, so entry i of the result is the answer after
            // exactly i frame ends.
            loaded.push_back(Call(scene.world, "HasStreamedTextureDictLoaded", {S("mphud")}));
            scene.Frame();
            Call(scene.world, "RequestStreamedTextureDict", {S("mphud"), 1}); // asking again restarts nothing
        }
        EXPECT_EQ(loaded, c.loadedAfterFrameEnds) << "delay " << c.delay;
    }
}

TEST(Textures, ReleasingForgetsTheDictionaryAndEachHasItsOwnDelay) {
    Scene scene;
    // Sets the delay of this one dictionary only. The other keeps the world's default, which is 0
    // here, as its loading at once shows.
    scene.world.SetTextureDelay("helicopterhud", 2);
    Call(scene.world, "RequestStreamedTextureDict", {S("mphud"), 1});
    Call(scene.world, "RequestStreamedTextureDict", {S("helicopterhud"), 1});
    EXPECT_EQ(Call(scene.world, "HasStreamedTextureDictLoaded", {S("mphud")}), 1);
    EXPECT_EQ(Call(scene.world, "HasStreamedTextureDictLoaded", {S("helicopterhud")}), 0);
    Call(scene.world, "ReleaseStreamedTextureDict", {S("mphud")});
    EXPECT_EQ(Call(scene.world, "HasStreamedTextureDictLoaded", {S("mphud")}), 0);
    // A released dictionary keeps its entry and is only marked as not requested; at() would throw
    // if the entry were gone.
    EXPECT_FALSE(scene.world.textureDictionaries().at("mphud").requested);
}

TEST(Screen, ResolutionIs1280By720WhateverTheDisplayThroughBothPointers) {
    Scene scene;
    for (const auto& [width, height] :
         {std::pair{1920, 1080}, std::pair{1280, 1024}, std::pair{3840, 1600}}) {
        scene.world.SetScreen(width, height);
        // Starts at zero so that a pointer the native did not write through shows up as a wrong
        // number.
        int32_t size[2] = {0, 0};
        // The native hands its results back through two pointers. S takes a const char*, so the
        // addresses of the integers are cast to travel as that kind of argument.
        Call(scene.world, "GetScreenResolution",
             {S(reinterpret_cast<const char*>(&size[0])), S(reinterpret_cast<const char*>(&size[1]))});
        EXPECT_EQ(size[0], 1280) << width;
        EXPECT_EQ(size[1], 720) << height;
    }
}

TEST(Text, TheStyleIsResetAfterEachDraw) {
    Scene scene;
    Call(scene.world, "SetTextFont", {I(2)});
    Call(scene.world, "SetTextDropShadow", {15, 15, 0, 0, 0});
    Call(scene.world, "BeginTextEntry", {S("STRING")});
    Call(scene.world, "AddTextComponentString", {S("one")});
    Call(scene.world, "DrawTextAt", {F(0.2f), F(0.28f)});
    Call(scene.world, "BeginTextEntry", {S("STRING")});
    Call(scene.world, "AddTextComponentString", {S("two")});
    Call(scene.world, "DrawTextAt", {F(0.3f), F(0.28f)});
    // An assertion rather than an expectation, because the lines below index the list. std::get
    // also throws if an entry is not a text.
    ASSERT_EQ(scene.world.drawList().size(), 2u);
    const auto& one = std::get<sim::DrawnText>(scene.world.drawList()[0]);
    const auto& two = std::get<sim::DrawnText>(scene.world.drawList()[1]);
    EXPECT_EQ(one.style.font, 2);
    EXPECT_TRUE(one.style.dropShadowSet);
    // The second text set no style, so it must match a default TextStyle in full, not just in the
    // font and shadow that the first one changed.
    EXPECT_EQ(two.style, sim::TextStyle{});
}

TEST(Text, OnlyTheStringTextEntryIsKnown) {
    Scene scene;
    std::string problem;
    // The last argument receives the complaint as text, which lets the test check the wording and
    // not merely that the call was refused.
    Call(scene.world, "BeginTextEntry", {S("CELL_EMAIL_BCON")}, &problem);
    EXPECT_EQ(problem, "the text entry must be \"STRING\", not \"CELL_EMAIL_BCON\"");
}

TEST(Feed, RemovingAHandleThatIsNotOnTheFeedChangesNothing) {
    Scene scene;
    Call(scene.world, "BeginNotification", {S("STRING")});
    Call(scene.world, "AddTextComponentString", {S("Engine On")});
    const int32_t handle = Call(scene.world, "PostNotification", {0, 0});
    // A handle that was not given out, next to the real one, and then a negative one. The single
    // entry must survive both before the true handle removes it.
    Call(scene.world, "RemoveNotification", {I(handle + 1)});
    Call(scene.world, "RemoveNotification", {I(-1)});
    ASSERT_EQ(scene.world.feed().size(), 1u);
    Call(scene.world, "RemoveNotification", {I(handle)});
    EXPECT_TRUE(scene.world.feed().empty());
}

TEST(Models, KindsAreKnownByModelAndAModelKeepsItsKind) {
    World world;
    std::string problem;
    ASSERT_TRUE(world.RegisterModel(0x100, sim::VehicleKind::Plane, &problem));
    ASSERT_TRUE(world.RegisterModel(0x200, sim::VehicleKind::Heli, &problem));
    EXPECT_EQ(Call(world, "IsThisModelAPlane", {0x100}), 1);
    EXPECT_EQ(Call(world, "IsThisModelAHeli", {0x100}), 0);
    EXPECT_EQ(Call(world, "IsThisModelAHeli", {0x200}), 1);
    // A model that was not registered is answered with 0 and not treated as an error.
    EXPECT_EQ(Call(world, "IsThisModelAPlane", {0x300}), 0);
    // Registering the same model under another kind is refused, so the answers given above cannot
    // change later on.
    EXPECT_FALSE(world.RegisterModel(0x100, sim::VehicleKind::Car, &problem));
}

// Getting in and out, frame by frame: the vehicle the player uses, who sits in the
// seat, the model, and the engine the game starts at the end of the first frame at
// the wheel.
struct BoardingFrame {
    int32_t used;       // GetVehiclePedIsUsing(player): 1 for the car
    int32_t driverSeat; // GetPedInVehicleSeat(car, -1): 1 for the player
    bool engine;        // running once the frame has ended
};

TEST(Boarding, EachNativeAnswersFrameByFrameThroughGettingInAndOut) {
    Scene scene;
    const int32_t player = scene.world.playerPed();
    std::string problem;
    // The 3 is how many frames getting in takes: frames 0 to 2 pass with the seat still empty, and
    // the player sits from frame 3 on.
    ASSERT_TRUE(scene.world.StartGettingIn(scene.car, sim::kDriverSeat, 3, &problem)) << problem;
    const std::vector<BoardingFrame> frames = {
        {1, 0, false}, {1, 0, false}, {1, 0, false}, // getting in: the seat is not the player's yet
        {1, 1, true},                                // seated: the game starts the engine at its end
        {1, 1, true},  {1, 1, true},                 // getting out: still in the seat
        {0, 0, true},                                // on foot
    };
    for (std::size_t i = 0; i < frames.size(); ++i) {
        // Tied to the table above: getting out starts in frame 4 and takes 2 frames, so 4 and 5
        // still show the player seated and 6 shows him on foot. Changing a duration means moving
        // this index and the rows together.
        if (i == 4) {
            ASSERT_TRUE(scene.world.StartGettingOut(2, &problem)) << problem;
        }
        const BoardingFrame& want = frames[i];
        // The natives are asked during the frame and the engine is read after its end, so one row
        // describes both sides of the same frame step. The car counts as used from the first frame
        // of getting in, well before the seat is filled.
        EXPECT_EQ(Call(scene.world, "GetVehiclePedIsUsing", {I(player)}), want.used != 0 ? scene.car : 0)
            << "frame " << i;
        EXPECT_EQ(Call(scene.world, "GetPedInVehicleSeat", {I(scene.car), I(-1)}),
                  want.driverSeat != 0 ? player : 0)
            << "frame " << i;
        EXPECT_EQ(Call(scene.world, "GetEntityModel", {I(scene.car)}), 7) << "frame " << i;
        scene.Frame();
        EXPECT_EQ(scene.state().engineRunning, want.engine) << "frame " << i;
    }
    EXPECT_EQ(scene.world.player().boarding, sim::Boarding::None);
}

TEST(Boarding, APassengerGettingInLeavesTheDriverWhereHeIs) {
    Scene scene;
    const int32_t player = scene.world.playerPed();
    std::string problem;
    ASSERT_TRUE(scene.world.SeatPed(scene.driver, scene.car, sim::kDriverSeat, &problem));
    ASSERT_TRUE(scene.world.StartGettingIn(scene.car, 2, 2, &problem)) << problem;
    // Two frames of getting in give two empty answers for seat 2, then the player. The driver's
    // seat is asked in the same frames, to show that bob is not moved at any point.
    for (int32_t seated : {0, 0, player}) {
        EXPECT_EQ(Call(scene.world, "GetVehiclePedIsUsing", {I(player)}), scene.car);
        EXPECT_EQ(Call(scene.world, "GetPedInVehicleSeat", {I(scene.car), I(2)}), seated);
        EXPECT_EQ(Call(scene.world, "GetPedInVehicleSeat", {I(scene.car), I(-1)}), scene.driver);
        scene.Frame();
    }
    EXPECT_EQ(scene.world.player().seat, 2);
}

// Climbing out, the player no longer works the pedal: an engine that is off stays off.
TEST(Boarding, AcceleratingWhileGettingOutStartsNoEngine) {
    Scene scene;
    std::string problem;
    ASSERT_TRUE(scene.world.SeatPed(scene.world.playerPed(), scene.car, sim::kDriverSeat, &problem));
    // Holds the engine off in the player's first frame at the wheel, which would otherwise start
    // it.
    Call(scene.world, "SetVehicleEngineOn", {I(scene.car), 0, 1});
    scene.Frame();
    ASSERT_FALSE(scene.state().engineRunning);
    scene.world.SetAccelerating(true);
    // Must come before the next Frame(): a player still properly at the wheel with the pedal down
    // and no hold would start the engine.
    ASSERT_TRUE(scene.world.StartGettingOut(3, &problem)) << problem;
    // Four frames cover the three of getting out and one more on foot.
    for (int i = 0; i < 4; ++i) {
        scene.Frame();
        EXPECT_FALSE(scene.state().engineRunning) << "frame " << i;
    }
}

// What may not be started, and what ends a getting in or out before its time.
TEST(Boarding, ItStartsOnlyFromWhereItCanAndEndsWithTheVehicleOrASeatGivenStraight) {
    Scene scene;
    const int32_t player = scene.world.playerPed();
    std::string problem;
    EXPECT_FALSE(scene.world.StartGettingOut(5, &problem));
    EXPECT_EQ(problem, "the player is on foot: there is nothing to get out of");
    ASSERT_TRUE(scene.world.SeatPed(scene.driver, scene.car, sim::kDriverSeat, &problem));
    EXPECT_FALSE(scene.world.StartGettingIn(scene.car, sim::kDriverSeat, 5, &problem));
    EXPECT_EQ(problem, "that seat of car is taken by bob");
    // From here until the car is removed the player is on his way to seat 0. Both the second
    // getting in and the getting out are refused because of that, with the same message.
    ASSERT_TRUE(scene.world.StartGettingIn(scene.car, 0, 5, &problem)) << problem;
    EXPECT_FALSE(scene.world.StartGettingIn(scene.car, 1, 5, &problem));
    EXPECT_EQ(problem, "the player is getting in already");
    EXPECT_FALSE(scene.world.StartGettingOut(5, &problem));
    EXPECT_EQ(problem, "the player is getting in already");
    // Bob has to be out of his seat and seat 0 is empty, so the refusal that follows can only come
    // from its being kept for the player.
    scene.world.UnseatPed(scene.driver);
    EXPECT_FALSE(scene.world.SeatPed(scene.driver, scene.car, 0, &problem)) << "the seat is kept";
    EXPECT_EQ(problem, "that seat of car is kept for the player, who is getting in");
    scene.Frame();
    // Removing the vehicle calls off the getting in at once, with no frame stepped. The car's
    // handle names nothing from here on, so the rest of the test uses a new vehicle and leaves
    // state() alone.
    ASSERT_TRUE(scene.world.RemoveVehicle(scene.car));
    EXPECT_EQ(scene.world.player().boarding, sim::Boarding::None);
    EXPECT_EQ(Call(scene.world, "GetVehiclePedIsUsing", {I(player)}), 0);

    const int32_t van = scene.world.AddVehicle("van", scene.world.NewHandle(), 7).handle;
    ASSERT_TRUE(scene.world.StartGettingIn(van, sim::kDriverSeat, 5, &problem)) << problem;
    // The player holds no seat yet, but unseating him still ends the getting in.
    scene.world.UnseatPed(player); // leave: on foot, straight away
    EXPECT_EQ(scene.world.player().boarding, sim::Boarding::None);
    ASSERT_TRUE(scene.world.SeatPed(player, van, sim::kDriverSeat, &problem));
    EXPECT_FALSE(scene.world.StartGettingIn(van, 0, 5, &problem));
    EXPECT_EQ(problem, "the player sits in van: get out first (get-out, or leave), or change seats straight "
                       "away with enter");
    ASSERT_TRUE(scene.world.StartGettingOut(5, &problem)) << problem;
    ASSERT_TRUE(scene.world.SeatPed(player, van, 1, &problem)); // enter: seated, straight away
    EXPECT_EQ(scene.world.player().boarding, sim::Boarding::None);
    // Six frames outlast the five that getting out would have taken, so a countdown left running
    // would have put the player on foot by now.
    for (int i = 0; i < 6; ++i) {
        scene.Frame();
    }
    EXPECT_EQ(scene.world.player().vehicle, van) << "no getting out goes on";
}

} // namespace
