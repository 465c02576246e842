// The simulated game's own behaviour, driven straight through the native table.
#include "sim/world/natives.h"
#include "sim/world/world.h"

#include <gtest/gtest.h>

#include <bit>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

using sim::World;

uint64_t F(float value) { return std::bit_cast<uint32_t>(value); }
uint64_t S(const char* text) { return reinterpret_cast<uintptr_t>(text); }
uint64_t I(int32_t value) { return static_cast<uint32_t>(value); }

int32_t Call(World& world, const char* name, std::initializer_list<uint64_t> slots,
             std::string* error = nullptr) {
    const sim::NativeInfo* native = sim::FindNativeByName(name);
    EXPECT_NE(native, nullptr) << name;
    std::vector<uint64_t> values(slots);
    // The host hands a handler each string as its pool entry.
    for (std::size_t i = 0; i < values.size() && native->signature[i] != '\0'; ++i) {
        if (native->signature[i] == 's') {
            values[i] = reinterpret_cast<uintptr_t>(sim::PoolEntry(reinterpret_cast<const char*>(values[i])));
        }
    }
    sim::NativeArgs args(values.data(), static_cast<int>(values.size()));
    std::string problem;
    sim::NativeContext context{world, args, problem};
    const int32_t result = native->handler(context);
    if (error != nullptr) {
        *error = problem;
    } else {
        EXPECT_EQ(problem, "") << name;
    }
    return result;
}

struct Scene {
    World world;
    int32_t car = 0;
    int32_t driver = 0;
    int frame = 0;
    Scene() {
        car = world.AddVehicle("car", world.NewHandle(), 7).handle;
        driver = world.AddPed("bob", world.NewHandle(), 0).handle;
    }
    void Frame() {
        world.EndFrame();
        world.BeginFrame(++frame);
    }
    const sim::VehicleState& state() { return world.FindVehicle(car)->state; }
};

TEST(NativeTable, HoldsEveryNativeOnceWithAWellFormedSignature) {
    std::set<uint64_t> hashes;
    std::set<std::string> names;
    for (const sim::NativeInfo& native : sim::NativeTable()) {
        hashes.insert(native.hash);
        names.insert(native.name);
        EXPECT_EQ(std::string(native.signature).find_first_not_of("ibfsp"), std::string::npos) << native.name;
        EXPECT_EQ(sim::FindNative(native.hash), &native);
    }
    EXPECT_EQ(sim::NativeTable().size(), 53u);
    EXPECT_EQ(hashes.size(), 53u);
    EXPECT_EQ(names.size(), 53u);
}

TEST(Engine, TheGameStartsTheEngineOfAVehicleWithADriverAtTheEndOfTheFrame) {
    Scene scene;
    std::string problem;
    scene.Frame();
    EXPECT_FALSE(scene.state().engineRunning) << "a parked vehicle's engine is off";
    ASSERT_TRUE(scene.world.SeatPed(scene.driver, scene.car, sim::kDriverSeat, &problem));
    EXPECT_FALSE(scene.state().engineRunning);
    scene.Frame();
    EXPECT_TRUE(scene.state().engineRunning);
}

TEST(Engine, HeldOffInAFrameStaysOffOnlyWhileHeldEveryFrame) {
    Scene scene;
    std::string problem;
    ASSERT_TRUE(scene.world.SeatPed(scene.driver, scene.car, sim::kDriverSeat, &problem));
    for (int i = 0; i < 3; ++i) {
        Call(scene.world, "SetVehicleEngineOn", {I(scene.car), 0, 1});
        scene.Frame();
        EXPECT_FALSE(scene.state().engineRunning) << "frame " << i;
    }
    scene.Frame(); // not held in this frame
    EXPECT_TRUE(scene.state().engineRunning);
}

TEST(Engine, AnEngineStoppedWithNobodyAtTheWheelStaysOff) {
    Scene scene;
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
    const sim::VehicleState before = scene.state();
    for (int32_t handle : {0, 12345, scene.driver}) {
        EXPECT_EQ(Call(scene.world, "GetPedInVehicleSeat", {I(handle), I(-1)}), 0);
        EXPECT_EQ(Call(scene.world, "IsVehicleStopped", {I(handle)}), 0);
        EXPECT_EQ(Call(scene.world, "IsVehicleSirenOn", {I(handle)}), 0);
        Call(scene.world, "SetVehicleDoorOpen", {I(handle), 0, 1, 0});
        Call(scene.world, "RollDownWindows", {I(handle)});
    }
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
    EXPECT_EQ(scene.state(), before);
}

TEST(Vehicle, IndicatorSideOneIsLeftAndZeroIsRight) {
    Scene scene;
    Call(scene.world, "SetVehicleIndicatorLights", {I(scene.car), 1, 1});
    EXPECT_TRUE(scene.state().leftIndicator);
    EXPECT_FALSE(scene.state().rightIndicator);
    Call(scene.world, "SetVehicleIndicatorLights", {I(scene.car), 0, 1});
    EXPECT_TRUE(scene.state().rightIndicator);
}

TEST(Vehicle, DoorsOpenLooseAndShutOneByOneOrAllTogether) {
    Scene scene;
    Call(scene.world, "SetVehicleDoorOpen", {I(scene.car), 4, 1, 0});
    Call(scene.world, "SetVehicleDoorOpen", {I(scene.car), 2, 0, 0});
    EXPECT_TRUE(scene.state().doors[4].open);
    EXPECT_TRUE(scene.state().doors[4].loose);
    EXPECT_FALSE(scene.state().doors[2].loose);
    Call(scene.world, "SetVehicleDoorShut", {I(scene.car), 4, 0});
    EXPECT_FALSE(scene.state().doors[4].open);
    EXPECT_TRUE(scene.state().doors[2].open);
    Call(scene.world, "SetVehicleDoorsShut", {I(scene.car), 1});
    EXPECT_FALSE(scene.state().doors[2].open);
}

TEST(Textures, ADictionaryLoadsAfterItsDelayInFrameEnds) {
    struct Case {
        int delay;
        std::vector<int> loadedAfterFrameEnds; // 0, 1, 2, 3 frame ends after the request
    };
    for (const Case& c :
         {Case{0, {1, 1, 1, 1}}, Case{1, {0, 1, 1, 1}}, Case{3, {0, 0, 0, 1}}, Case{-1, {0, 0, 0, 0}}}) {
        Scene scene;
        scene.world.SetTextureDelay(c.delay);
        Call(scene.world, "RequestStreamedTextureDict", {S("mphud"), 1});
        std::vector<int> loaded;
        for (int i = 0; i < 4; ++i) {
            loaded.push_back(Call(scene.world, "HasStreamedTextureDictLoaded", {S("mphud")}));
            scene.Frame();
            Call(scene.world, "RequestStreamedTextureDict", {S("mphud"), 1}); // asking again restarts nothing
        }
        EXPECT_EQ(loaded, c.loadedAfterFrameEnds) << "delay " << c.delay;
    }
}

TEST(Textures, ReleasingForgetsTheDictionaryAndEachHasItsOwnDelay) {
    Scene scene;
    scene.world.SetTextureDelay("helicopterhud", 2);
    Call(scene.world, "RequestStreamedTextureDict", {S("mphud"), 1});
    Call(scene.world, "RequestStreamedTextureDict", {S("helicopterhud"), 1});
    EXPECT_EQ(Call(scene.world, "HasStreamedTextureDictLoaded", {S("mphud")}), 1);
    EXPECT_EQ(Call(scene.world, "HasStreamedTextureDictLoaded", {S("helicopterhud")}), 0);
    Call(scene.world, "ReleaseStreamedTextureDict", {S("mphud")});
    EXPECT_EQ(Call(scene.world, "HasStreamedTextureDictLoaded", {S("mphud")}), 0);
    EXPECT_FALSE(scene.world.textureDictionaries().at("mphud").requested);
}

TEST(Screen, ResolutionIsWrittenThroughBothPointers) {
    Scene scene;
    int32_t size[2] = {0, 0};
    Call(scene.world, "GetScreenResolution",
         {S(reinterpret_cast<const char*>(&size[0])), S(reinterpret_cast<const char*>(&size[1]))});
    EXPECT_EQ(size[0], 1920);
    EXPECT_EQ(size[1], 1080);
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
    ASSERT_EQ(scene.world.drawList().size(), 2u);
    const auto& one = std::get<sim::DrawnText>(scene.world.drawList()[0]);
    const auto& two = std::get<sim::DrawnText>(scene.world.drawList()[1]);
    EXPECT_EQ(one.style.font, 2);
    EXPECT_TRUE(one.style.dropShadowSet);
    EXPECT_EQ(two.style, sim::TextStyle{});
}

TEST(Text, OnlyTheStringTextEntryIsKnown) {
    Scene scene;
    std::string problem;
    Call(scene.world, "BeginTextEntry", {S("CELL_EMAIL_BCON")}, &problem);
    EXPECT_EQ(problem, "the text entry must be \"STRING\", not \"CELL_EMAIL_BCON\"");
}

TEST(Feed, RemovingAHandleThatIsNotOnTheFeedChangesNothing) {
    Scene scene;
    Call(scene.world, "BeginNotification", {S("STRING")});
    Call(scene.world, "AddTextComponentString", {S("Engine On")});
    const int32_t handle = Call(scene.world, "PostNotification", {0, 0});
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
    EXPECT_EQ(Call(world, "IsThisModelAPlane", {0x300}), 0);
    EXPECT_FALSE(world.RegisterModel(0x100, sim::VehicleKind::Car, &problem));
}

} // namespace
