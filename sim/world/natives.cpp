/*
 * Carries out the game's native calls against the simulated World. Each handler reads its
 * arguments by slot number from the NativeContext, changes or asks the World, and returns an
 * int32, which is 0 when there is nothing to tell. The table pairs each handler with a name, hash
 * and signature, and from it the build works out a multiplier and a slot array, so that a call's
 * hash leads to its entry in one step. Handlers hold no state of their own: what one call leaves
 * for a later one, such as a disabled control or a text style, lives in the World.
 */
#include "sim/world/natives.h"

#include "sim/world/text_pool.h"

#include <array>
#include <cstring>

namespace sim {

// The float's bit pattern in the slot's low half (memcpy: the WebAssembly
// toolchain's library has no std::bit_cast).
float NativeArgs::F(int n) const {
    // The cast keeps the low 32 bits, where the signature letter f puts the float: a slot of
    // 0x3F800000 gives 1.0f. Converting the number itself would give 1065353216.0f.
    const auto bits = static_cast<uint32_t>(slotValues[n]);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

namespace {

// A vehicle native on a handle that names no vehicle does nothing and gives 0,
// as the game does.
Vehicle* TargetVehicle(NativeContext& c) { return c.world.FindVehicle(c.args.I(0)); }

// Guards the fixed arrays of doors, windows and neons against an index straight from the caller.
// With a count of 4, 0 to 3 pass, while -1 and 4 do not.
bool InRange(int32_t index, int count) { return index >= 0 && index < count; }

// --- player and vehicle queries ----------------------------------------------------

int32_t GetPlayerPed(NativeContext& c) { return c.world.playerPed(); }

// Goes from the ped's handle to the ped and from there to its vehicle. A handle that names no ped
// gives 0.
int32_t GetVehiclePedIsUsing(NativeContext& c) {
    const Ped* ped = c.world.FindPed(c.args.I(0));
    return ped != nullptr ? c.world.VehicleUsedBy(*ped) : 0;
}

// Vehicles are tried before peds, and a handle that is neither gives 0. The cast keeps the model's
// 32 bits, so a model of 0x80000000 or more comes back negative, and U reads it unchanged when it
// is passed on to another native.
int32_t GetEntityModel(NativeContext& c) {
    if (const Vehicle* vehicle = c.world.FindVehicle(c.args.I(0))) {
        return static_cast<int32_t>(vehicle->model);
    }
    if (const Ped* ped = c.world.FindPed(c.args.I(0))) {
        return static_cast<int32_t>(ped->model);
    }
    return 0;
}

// Seats are looked up by key, not by position, so a negative seat number needs no range check. A
// seat without an entry gives 0, as does an unknown vehicle.
int32_t GetPedInVehicleSeat(NativeContext& c) {
    const Vehicle* vehicle = TargetVehicle(c);
    if (vehicle == nullptr) {
        return 0;
    }
    auto seat = vehicle->seats.find(c.args.I(1));
    return seat != vehicle->seats.end() ? seat->second : 0;
}

// The handler works out only the plain truth. The World turns it into the int32 returned, with the
// native's name and argument words beside it, so a new yes-or-no query should go the same way.
int32_t IsThisModelAPlane(NativeContext& c) {
    return c.world.BooleanAnswer(c.world.IsPlane(c.args.U(0)), "IsThisModelAPlane", c.args.U(0));
}
int32_t IsThisModelAHeli(NativeContext& c) {
    return c.world.BooleanAnswer(c.world.IsHeli(c.args.U(0)), "IsThisModelAHeli", c.args.U(0));
}

// --- controls (the group, argument 0, is recorded but not modelled) ---------------

const Control* ControlOf(NativeContext& c) { return c.world.FindControl(c.args.I(1)); }

// The mark left here is what IsControlPressed and IsControlJustPressed test through IsDisabled.
// The two IsDisabledControl queries pay it no heed.
int32_t DisableControlAction(NativeContext& c) {
    c.world.Disable(c.args.I(1));
    return 0;
}

// Reads the control without asking whether it is disabled, so it answers true for an enabled
// control as well. A control the World does not know counts as not pressed.
int32_t IsDisabledControlJustPressed(NativeContext& c) {
    const Control* control = ControlOf(c);
    return c.world.BooleanAnswer(control != nullptr && control->justPressed, "IsDisabledControlJustPressed",
                                 c.args.U(1));
}

int32_t IsDisabledControlPressed(NativeContext& c) {
    const Control* control = ControlOf(c);
    return c.world.BooleanAnswer(control != nullptr && control->down, "IsDisabledControlPressed",
                                 c.args.U(1));
}

// Needs the control down and not disabled. For a control held down after DisableControlAction,
// this is false while IsDisabledControlPressed is true.
int32_t IsControlPressed(NativeContext& c) {
    const Control* control = ControlOf(c);
    return c.world.BooleanAnswer(control != nullptr && control->down && !c.world.IsDisabled(c.args.I(1)),
                                 "IsControlPressed", c.args.U(1));
}

// The same test as IsControlPressed, but on justPressed instead of down.
int32_t IsControlJustPressed(NativeContext& c) {
    const Control* control = ControlOf(c);
    return c.world.BooleanAnswer(control != nullptr && control->justPressed &&
                                     !c.world.IsDisabled(c.args.I(1)),
                                 "IsControlJustPressed", c.args.U(1));
}

// Passes the index straight on: an unknown or disabled control is not sorted out here.
int32_t GetControlValue(NativeContext& c) { return c.world.ControlValue(c.args.I(1)); }

// --- time, radio, textures, screen -----------------------------------------------

int32_t SetTimeScale(NativeContext& c) {
    // Stored as given, with no clamping here.
    c.world.timeScale = c.args.F(0);
    return 0;
}

int32_t SkipRadioForward(NativeContext& c) {
    c.world.SkipRadio();
    return 0;
}

int32_t RequestStreamedTextureDict(NativeContext& c) {
    c.world.RequestDictionary(c.args.Text(0));
    return 0;
}

int32_t ReleaseStreamedTextureDict(NativeContext& c) {
    c.world.ReleaseDictionary(c.args.Text(0));
    return 0;
}

int32_t HasStreamedTextureDictLoaded(NativeContext& c) {
    const PooledString name = c.args.Text(0);
    return c.world.BooleanAnswer(c.world.DictionaryLoaded(name), "HasStreamedTextureDictLoaded",
                                 TextWord(name.c_str()));
}

// The answers leave through the two pointers, width first, and not through the return value, hence
// kNoResult in the table. The letters "pp" mark both slots as never null and written through,
// which is why neither is checked here.
int32_t GetScreenResolution(NativeContext& c) {
    *c.args.P(0) = c.world.resolutionWidth;
    *c.args.P(1) = c.world.resolutionHeight;
    return 0;
}

// --- vehicle state queries -------------------------------------------------------

int32_t IsVehicleNeonLightEnabled(NativeContext& c) {
    const Vehicle* vehicle = TargetVehicle(c);
    const int32_t index = c.args.I(1);
    // The order of the tests matters: the vehicle and the index must both hold before neon[index]
    // is read. An unknown vehicle or an index out of range answers as a light that is off.
    return c.world.LowByteAnswer(vehicle != nullptr && InRange(index, kNeons) && vehicle->state.neon[index],
                                 "IsVehicleNeonLightEnabled", c.args.U(0), c.args.U(1));
}

int32_t IsVehicleSirenOn(NativeContext& c) {
    const Vehicle* vehicle = TargetVehicle(c);
    return c.world.LowByteAnswer(vehicle != nullptr && vehicle->state.siren, "IsVehicleSirenOn", c.args.U(0));
}

int32_t IsVehicleSearchlightOn(NativeContext& c) {
    const Vehicle* vehicle = TargetVehicle(c);
    return c.world.LowByteAnswer(vehicle != nullptr && vehicle->state.searchLight, "IsVehicleSearchlightOn",
                                 c.args.U(0));
}

int32_t IsVehicleStopped(NativeContext& c) {
    const Vehicle* vehicle = TargetVehicle(c);
    return c.world.BooleanAnswer(vehicle != nullptr && vehicle->state.stopped, "IsVehicleStopped",
                                 c.args.U(0));
}

// Both models are compared as the unsigned word U gives, so one whose top bit is set still
// matches. An unknown vehicle matches no model.
int32_t IsVehicleModel(NativeContext& c) {
    const Vehicle* vehicle = TargetVehicle(c);
    return c.world.BooleanAnswer(vehicle != nullptr && vehicle->model == c.args.U(1), "IsVehicleModel",
                                 c.args.U(0), c.args.U(1));
}

// --- text and sprites --------------------------------------------------------------

int32_t SetTextFont(NativeContext& c) {
    // The SetText handlers each change only their own fields of the World's pending style. They
    // can therefore come in any order, and repeating one replaces what it set before.
    c.world.pendingStyle().font = c.args.I(0);
    return 0;
}

int32_t SetTextScale(NativeContext& c) {
    c.world.pendingStyle().scaleX = c.args.F(0);
    c.world.pendingStyle().scaleY = c.args.F(1);
    return 0;
}

int32_t SetTextColour(NativeContext& c) {
    // Slots 0 to 3 go to the colour in order, unclamped.
    for (int i = 0; i < 4; ++i) {
        c.world.pendingStyle().colour[i] = c.args.I(i);
    }
    return 0;
}

int32_t SetTextWrap(NativeContext& c) {
    c.world.pendingStyle().wrapStart = c.args.F(0);
    c.world.pendingStyle().wrapEnd = c.args.F(1);
    return 0;
}

int32_t SetTextCentre(NativeContext& c) {
    // Read as an integer though its letter is b: the bits forbidden for a b leave only 0 or 1.
    c.world.pendingStyle().centre = c.args.I(0);
    return 0;
}

int32_t SetTextProportional(NativeContext& c) {
    c.world.pendingStyle().proportional = c.args.I(0);
    return 0;
}

int32_t SetTextDropShadow(NativeContext& c) {
    // The flag tells a shadow set to five zeros from one that was never set. SetTextEdge does the
    // same with edgeSet.
    c.world.pendingStyle().dropShadowSet = true;
    for (int i = 0; i < 5; ++i) {
        c.world.pendingStyle().dropShadow[i] = c.args.I(i);
    }
    return 0;
}

int32_t SetTextEdge(NativeContext& c) {
    c.world.pendingStyle().edgeSet = true;
    for (int i = 0; i < 5; ++i) {
        c.world.pendingStyle().edge[i] = c.args.I(i);
    }
    return 0;
}

// Like the two text handlers after it, hands c.error to the World, which can report a malformed
// call there. The return value stays 0 either way, so a failure shows only in the error text.
int32_t BeginTextEntry(NativeContext& c) {
    c.world.BeginText(c.args.Text(0), c.error);
    return 0;
}

int32_t AddTextComponentString(NativeContext& c) {
    c.world.AddComponent(c.args.Text(0), c.error);
    return 0;
}

int32_t DrawTextAt(NativeContext& c) {
    c.world.DrawText(c.args.F(0), c.args.F(1), c.error);
    return 0;
}

// Collects the whole sprite before handing it over. Its two texts, five floats and four colour
// parts make 11 arguments, exactly kMaxNativeArgs.
int32_t DrawSprite(NativeContext& c) {
    DrawnSprite sprite;
    sprite.dictionary = c.args.Text(0);
    sprite.texture = c.args.Text(1);
    sprite.x = c.args.F(2);
    sprite.y = c.args.F(3);
    sprite.width = c.args.F(4);
    sprite.height = c.args.F(5);
    sprite.heading = c.args.F(6);
    for (int i = 0; i < 4; ++i) {
        // The colour follows the two texts and five floats, so i from 0 to 3 reads slots 7 to 10.
        sprite.colour[i] = c.args.I(7 + i);
    }
    c.world.DrawSprite(sprite);
    return 0;
}

// --- vehicle actions ---------------------------------------------------------------

int32_t SetVehicleDoorsShut(NativeContext& c) {
    // Clears loose along with open, so no shut door stays loose. Whether a door can break is left
    // as it was.
    if (Vehicle* vehicle = TargetVehicle(c)) {
        for (Door& door : vehicle->state.doors) {
            door.open = false;
            door.loose = false;
        }
    }
    return 0;
}

int32_t SetVehicleDoorOpen(NativeContext& c) {
    Vehicle* vehicle = TargetVehicle(c);
    const int32_t index = c.args.I(1);
    if (vehicle != nullptr && InRange(index, kDoors)) {
        vehicle->state.doors[index].open = true;
        // Written on every call, so opening a door again with 0 in slot 2 makes a loose door firm.
        vehicle->state.doors[index].loose = c.args.B(2);
    }
    return 0;
}

// Does for one door what SetVehicleDoorsShut does for all. An index out of range changes nothing.
int32_t SetVehicleDoorShut(NativeContext& c) {
    Vehicle* vehicle = TargetVehicle(c);
    const int32_t index = c.args.I(1);
    if (vehicle != nullptr && InRange(index, kDoors)) {
        vehicle->state.doors[index].open = false;
        vehicle->state.doors[index].loose = false;
    }
    return 0;
}

int32_t RollDownWindow(NativeContext& c) {
    Vehicle* vehicle = TargetVehicle(c);
    const int32_t index = c.args.I(1);
    if (vehicle != nullptr && InRange(index, kWindows)) {
        vehicle->state.windowDown[index] = true;
    }
    return 0;
}

int32_t RollUpWindow(NativeContext& c) {
    Vehicle* vehicle = TargetVehicle(c);
    const int32_t index = c.args.I(1);
    if (vehicle != nullptr && InRange(index, kWindows)) {
        vehicle->state.windowDown[index] = false;
    }
    return 0;
}

int32_t RollDownWindows(NativeContext& c) {
    if (Vehicle* vehicle = TargetVehicle(c)) {
        vehicle->state.windowDown.fill(true);
    }
    return 0;
}

int32_t SetVehicleInteriorLight(NativeContext& c) {
    if (Vehicle* vehicle = TargetVehicle(c)) {
        vehicle->state.interiorLight = c.args.B(1);
    }
    return 0;
}

int32_t SetVehicleEngineOn(NativeContext& c) {
    if (Vehicle* vehicle = TargetVehicle(c)) {
        const bool on = c.args.B(1);
        vehicle->state.engineRunning = on;
        // Switching off also raises engineHeldOff, and switching on does not lower it here: after
        // off and then on, engineRunning and engineHeldOff are both true.
        if (!on) {
            vehicle->engineHeldOff = true;
        }
    }
    return 0;
}

// This flag belongs to the whole vehicle and is kept apart from each door's canBreak, which
// SetVehicleDoorCanBreak sets. Neither handler touches the other's flag.
int32_t SetVehicleDoorsBreakable(NativeContext& c) {
    if (Vehicle* vehicle = TargetVehicle(c)) {
        vehicle->state.doorsBreakable = c.args.B(1);
    }
    return 0;
}

int32_t SetVehicleDoorCanBreak(NativeContext& c) {
    Vehicle* vehicle = TargetVehicle(c);
    const int32_t index = c.args.I(1);
    if (vehicle != nullptr && InRange(index, kDoors)) {
        vehicle->state.doors[index].canBreak = c.args.B(2);
    }
    return 0;
}

int32_t SetVehicleIndicatorLights(NativeContext& c) {
    Vehicle* vehicle = TargetVehicle(c);
    const int32_t side = c.args.I(1);
    // Side 1 is the left and side 0 the right; other values change nothing. Each side has its own
    // flag, so lighting both takes two calls.
    if (vehicle != nullptr && side == 1) {
        vehicle->state.leftIndicator = c.args.B(2);
    } else if (vehicle != nullptr && side == 0) {
        vehicle->state.rightIndicator = c.args.B(2);
    }
    return 0;
}

// Only a vehicle fitted with a search light has one to switch, and it lights only
// at night.
int32_t SetVehicleSearchlight(NativeContext& c) {
    Vehicle* vehicle = TargetVehicle(c);
    if (vehicle != nullptr && vehicle->hasSearchlight) {
        // Night is asked at the moment of the call: switching on by day stores false, and a later
        // call is needed to light it after dark. Switching off works at any hour.
        vehicle->state.searchLight = c.args.B(1) && c.world.IsNight();
    }
    return 0;
}

int32_t SetVehicleNeonLightEnabled(NativeContext& c) {
    Vehicle* vehicle = TargetVehicle(c);
    const int32_t index = c.args.I(1);
    if (vehicle != nullptr && InRange(index, kNeons)) {
        vehicle->state.neon[index] = c.args.B(2);
    }
    return 0;
}

// Only a vehicle fitted with a siren sounds one.
int32_t SetVehicleSiren(NativeContext& c) {
    Vehicle* vehicle = TargetVehicle(c);
    if (vehicle != nullptr && vehicle->hasSiren) {
        vehicle->state.siren = c.args.B(1);
    }
    return 0;
}

int32_t SetVehicleBrakeLights(NativeContext& c) {
    if (Vehicle* vehicle = TargetVehicle(c)) {
        // The same argument goes to the state and to the vehicle's own brakeLightsSet, so the two
        // agree after each call.
        vehicle->state.brakeLightsForced = c.args.B(1);
        vehicle->brakeLightsSet = c.args.B(1);
    }
    return 0;
}

// --- notification feed ---------------------------------------------------------------

int32_t BeginNotification(NativeContext& c) {
    c.world.BeginNotification(c.args.Text(0), c.error);
    return 0;
}

int32_t PostNotification(NativeContext& c) {
    // Starts at 0, so that is what the caller gets if the World writes no handle.
    int32_t handle = 0;
    c.world.PostNotification(&handle, c.error);
    return handle;
}

int32_t RemoveNotification(NativeContext& c) {
    c.world.RemoveNotification(c.args.I(0));
    return 0;
}

constexpr bool kResult = true;
constexpr bool kNoResult = false;

// Takes the table's name and the handler's address from one word, so the two cannot drift apart:
// renaming a handler renames its entry, which FindNativeByName and kIndexedNatives match by
// spelling.
#define SIM_NATIVE(name, hash, signature, result) MakeNative(#name, hash, signature, result, &name)

// A signature must fit the slots its handler reads, as nothing here compares the two:
// SetVehicleDoorOpen reads I(1) and B(2), so its "iibb" needs i and b there. Hashes must differ,
// since two equal ones share a slot under any multiplier and PickMultiplier would never end. The
// first entry also lends its hash to kNoNative.
constexpr std::array kNatives = {
    SIM_NATIVE(GetPlayerPed, 0xD80958FC74E988A6, "", kResult),
    SIM_NATIVE(GetVehiclePedIsUsing, 0x6094AD011A2EA87D, "i", kResult),
    SIM_NATIVE(GetEntityModel, 0x9F47B058362C84B5, "i", kResult),
    SIM_NATIVE(GetPedInVehicleSeat, 0xBB40DD2270B65366, "ii", kResult),
    SIM_NATIVE(IsThisModelAPlane, 0xA0948AB42D7BA0DE, "i", kResult),
    SIM_NATIVE(IsThisModelAHeli, 0xDCE4334788AF94EA, "i", kResult),
    SIM_NATIVE(DisableControlAction, 0xFE99B66D079CF6BC, "iib", kNoResult),
    SIM_NATIVE(IsDisabledControlJustPressed, 0x91AEF906BCA88877, "ii", kResult),
    SIM_NATIVE(IsDisabledControlPressed, 0xE2587F8CBBD87B1D, "ii", kResult),
    SIM_NATIVE(IsControlPressed, 0xF3A21BCD95725A4A, "ii", kResult),
    SIM_NATIVE(IsControlJustPressed, 0x580417101DDB492F, "ii", kResult),
    SIM_NATIVE(GetControlValue, 0xD95E79E8686D2C27, "ii", kResult),
    SIM_NATIVE(SetTimeScale, 0x1D408577D440E81E, "f", kNoResult),
    SIM_NATIVE(SkipRadioForward, 0x6DDBBDD98E2E9C25, "", kNoResult),
    SIM_NATIVE(RequestStreamedTextureDict, 0xDFA2EF8E04127DD5, "sb", kNoResult),
    SIM_NATIVE(ReleaseStreamedTextureDict, 0xBE2CACCF5A8AA805, "s", kNoResult),
    SIM_NATIVE(HasStreamedTextureDictLoaded, 0x0145F696AAAAD2E4, "s", kResult),
    SIM_NATIVE(GetScreenResolution, 0x888D57E407E63624, "pp", kNoResult),
    SIM_NATIVE(IsVehicleNeonLightEnabled, 0x8C4B92553E4766A5, "ii", kResult),
    SIM_NATIVE(IsVehicleSirenOn, 0x4C9BF537BE2634B2, "i", kResult),
    SIM_NATIVE(IsVehicleSearchlightOn, 0xC0F97FCE55094987, "i", kResult),
    SIM_NATIVE(SetTextFont, 0x66E0276CC5F6B9DA, "i", kNoResult),
    SIM_NATIVE(SetTextScale, 0x07C837F9A01C34C9, "ff", kNoResult),
    SIM_NATIVE(SetTextColour, 0xBE6B23FFA53FB442, "iiii", kNoResult),
    SIM_NATIVE(SetTextWrap, 0x63145D9C883A1A70, "ff", kNoResult),
    SIM_NATIVE(SetTextCentre, 0xC02F4DBFB51D988B, "b", kNoResult),
    SIM_NATIVE(SetTextProportional, 0x038C1F517D7FDCF8, "b", kNoResult),
    SIM_NATIVE(SetTextDropShadow, 0x465C84BC39F1C351, "iiiii", kNoResult),
    SIM_NATIVE(SetTextEdge, 0x441603240D202FA6, "iiiii", kNoResult),
    SIM_NATIVE(BeginTextEntry, 0x25FBB336DF1804CB, "s", kNoResult),
    SIM_NATIVE(AddTextComponentString, 0x6C188BE134E074AA, "s", kNoResult),
    SIM_NATIVE(DrawTextAt, 0xCD015E5BB0D96A57, "ff", kNoResult),
    SIM_NATIVE(DrawSprite, 0xE7FFAE5EBF23D890, "ssfffffiiii", kNoResult),
    SIM_NATIVE(SetVehicleDoorsShut, 0x781B3D62BB013EF5, "ib", kNoResult),
    SIM_NATIVE(SetVehicleDoorOpen, 0x7C65DAC73C35C862, "iibb", kNoResult),
    SIM_NATIVE(SetVehicleDoorShut, 0x93D9BD300D7789E5, "iib", kNoResult),
    SIM_NATIVE(RollDownWindow, 0x7AD9E6CE657D69E3, "ii", kNoResult),
    SIM_NATIVE(RollUpWindow, 0x602E548F46E24D59, "ii", kNoResult),
    SIM_NATIVE(RollDownWindows, 0x85796B0549DDE156, "i", kNoResult),
    SIM_NATIVE(SetVehicleInteriorLight, 0xBC2042F090AF6AD3, "ib", kNoResult),
    SIM_NATIVE(SetVehicleEngineOn, 0x2497C4717C8B881E, "ibb", kNoResult),
    SIM_NATIVE(SetVehicleDoorsBreakable, 0x59BF8C3D52C92F66, "ib", kNoResult),
    SIM_NATIVE(SetVehicleDoorCanBreak, 0x2FA133A4A9D37ED8, "iib", kNoResult),
    SIM_NATIVE(SetVehicleIndicatorLights, 0xB5D45264751B7DF0, "iib", kNoResult),
    SIM_NATIVE(SetVehicleSearchlight, 0x14E85C5EE7A4D542, "ibb", kNoResult),
    SIM_NATIVE(SetVehicleNeonLightEnabled, 0x2AA720E4287BF269, "iib", kNoResult),
    SIM_NATIVE(SetVehicleSiren, 0xF4924635A19EB37D, "ib", kNoResult),
    SIM_NATIVE(SetVehicleBrakeLights, 0x92B35082E0B42F66, "ib", kNoResult),
    SIM_NATIVE(IsVehicleStopped, 0x5721B434AD84D57A, "i", kResult),
    SIM_NATIVE(IsVehicleModel, 0x423E8DE37D934D89, "ii", kResult),
    SIM_NATIVE(BeginNotification, 0x202709F4C58A0424, "s", kNoResult),
    SIM_NATIVE(PostNotification, 0x2ED7843F8F801023, "bb", kResult),
    SIM_NATIVE(RemoveNotification, 0xBE4390CB40B3E627, "i", kNoResult),
};

#undef SIM_NATIVE

// Stops the build if a signature outgrows the per-slot arrays of NativeInfo. DrawSprite is already
// at the limit, so a longer native needs kMaxNativeArgs raised first.
static_assert([] {
    for (const NativeInfo& native : kNatives) {
        if (native.argCount > kMaxNativeArgs) {
            return false;
        }
    }
    return true;
}());

// The product wraps at 64 bits and the shift by 55 leaves its top 9, a slot from 0 to 511. A hash
// of 1 with the multiplier 0x9E3779B97F4A7C15 gives slot 316. FindNative in the header repeats
// this formula, and both must change together or lookups miss.
constexpr std::size_t SlotOf(uint64_t hash, uint64_t multiplier) {
    return static_cast<std::size_t>((hash * multiplier) >> kNativeSlotShift);
}

// The first odd multiplier from the golden ratio's that gives every native a slot of its own.
constexpr uint64_t PickMultiplier() {
    // Steps of 2 keep the multiplier odd. An odd multiplier maps different hashes to different
    // products, so only the cut to 9 bits can make them clash.
    for (uint64_t multiplier = 0x9E3779B97F4A7C15ull;; multiplier += 2) {
        std::array<bool, kNativeSlots> used{};
        bool clash = false;
        for (const NativeInfo& native : kNatives) {
            const std::size_t slot = SlotOf(native.hash, multiplier);
            // The slot is tested before it is marked; the other way round, each native would clash
            // with itself.
            clash = clash || used[slot];
            used[slot] = true;
        }
        if (!clash) {
            return multiplier;
        }
    }
}

// Being constexpr, the search runs during the build, and adding or removing a native may settle on
// another multiplier.
constexpr uint64_t kMultiplier = PickMultiplier();

// What a slot without a native holds: the hash of the first native, whose slot is
// another, so it never equals a hash that falls into this one. It is never found.
constexpr NativeInfo kNoNative = MakeNative("(no native)", kNatives[0].hash, "", kNoResult, nullptr);

constexpr std::array<const NativeInfo*, kNativeSlots> kBySlot = [] {
    std::array<const NativeInfo*, kNativeSlots> slots{};
    // Filled first, so that slots no native claims still point to an entry: FindNative reads the
    // hash through the pointer without a null test.
    slots.fill(&kNoNative);
    for (const NativeInfo& native : kNatives) {
        // Overwrites no other native, as kMultiplier was picked to keep their slots apart.
        slots[SlotOf(native.hash, kMultiplier)] = &native;
    }
    return slots;
}();

// Compares addresses, because kNoNative and the first native have the same hash and only the
// address tells which of them the slot holds.
static_assert(kBySlot[SlotOf(kNoNative.hash, kMultiplier)] == &kNatives[0],
              "the entry of the empty slots must have a hash of a slot that holds a native");

} // namespace

// The span views the static table itself, in table order, and stays valid for the whole run.
std::span<const NativeInfo> NativeTable() { return kNatives; }

// The table and multiplier above are private to this source file; these two give the inline
// FindNative something to link to. They belong together: slots laid out with one multiplier cannot
// be read with another.
const std::array<const NativeInfo*, kNativeSlots> kNativesBySlot = kBySlot;
const uint64_t kNativeSlotMultiplier = kMultiplier;

// Walks the table and compares whole names, case included, giving nullptr when none matches. The
// time grows with the table, so the lookup made on every call goes by hash through FindNative
// instead.
const NativeInfo* FindNativeByName(std::string_view name) {
    for (const NativeInfo& native : kNatives) {
        if (name == native.name) {
            return &native;
        }
    }
    return nullptr;
}

} // namespace sim
