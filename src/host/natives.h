// Every game native the plug-in calls, as a one-line typed function over the call
// gate. Names are the natives' own; arguments are in push order. Results are the
// low 32 bits of the result slot, except where a query is read as its low byte.
#pragma once

#include "host/native_call.h"

#include <cstdint>

// Player, vehicle and model queries.
inline int32_t GetPlayerPed() { return gate::AsInt(gate::Call(0xD80958FC74E988A6)); }
// Handle 0 means the ped uses no vehicle; RunFrame tests currentVehicle against 0 before it lets
// the driving stages run.
inline int32_t GetVehiclePedIsUsing(int32_t ped) { return gate::AsInt(gate::Call(0x6094AD011A2EA87D, ped)); }
// The hash stays unsigned, so it compares directly with uint32_t model constants such as
// kCargoDeckModel, even when its top bit is set.
inline uint32_t GetEntityModel(int32_t entity) {
    return gate::AsHash(gate::Call(0x9F47B058362C84B5, entity));
}
// Seat -1 is the driver's, so the sign has to survive the trip: it is pushed as 0x00000000FFFFFFFF
// and the native reads the low 32 bits as -1 again.
inline int32_t GetPedInVehicleSeat(int32_t vehicle, int32_t seat) {
    return gate::AsInt(gate::Call(0xBB40DD2270B65366, vehicle, seat));
}
inline bool IsThisModelAPlane(uint32_t model) { return gate::AsBool(gate::Call(0xA0948AB42D7BA0DE, model)); }
inline bool IsThisModelAHeli(uint32_t model) { return gate::AsBool(gate::Call(0xDCE4334788AF94EA, model)); }

// Controls. The group is always 2.
inline void DisableControlAction(int32_t group, int32_t control, bool disable) {
    // The effect lasts for the current frame only, which is why UpdateModifier repeats the call in
    // every frame while the modifier is armed.
    gate::Call(0xFE99B66D079CF6BC, group, control, disable);
}
// Sees the press of a control that is disabled in this frame, which the plain query below does not
// report. ModifierPressed joins the two because the modifier may be in either state.
inline bool IsDisabledControlJustPressed(int32_t group, int32_t control) {
    return gate::AsBool(gate::Call(0x91AEF906BCA88877, group, control));
}
inline bool IsDisabledControlPressed(int32_t group, int32_t control) {
    return gate::AsBool(gate::Call(0xE2587F8CBBD87B1D, group, control));
}
inline bool IsControlPressed(int32_t group, int32_t control) {
    return gate::AsBool(gate::Call(0xF3A21BCD95725A4A, group, control));
}
// True only in the first frame of a press; CountExitHold relies on that to restart its count once
// per press and not once per frame.
inline bool IsControlJustPressed(int32_t group, int32_t control) {
    return gate::AsBool(gate::Call(0x580417101DDB492F, group, control));
}
// The reading is an integer, so the indicator cancel can test for exactly 127 at rest. A hard turn
// needs more than 170: 171 counts, 170 does not.
inline int32_t GetControlValue(int32_t group, int32_t control) {
    return gate::AsInt(gate::Call(0xD95E79E8686D2C27, group, control));
}

// Time scale and radio.
inline void SetTimeScale(float scale) { gate::Call(0x1D408577D440E81E, scale); }
inline void SkipRadioForward() { gate::Call(0x6DDBBDD98E2E9C25); }

// Texture dictionaries and screen.
inline void RequestStreamedTextureDict(const char* dictionary, bool priority) {
    // Loading is asynchronous: the request returns at once, and sprites of the dictionary can be
    // drawn only after HasStreamedTextureDictLoaded reports true.
    gate::Call(0xDFA2EF8E04127DD5, dictionary, priority);
}
inline void ReleaseStreamedTextureDict(const char* dictionary) { gate::Call(0xBE2CACCF5A8AA805, dictionary); }
inline bool HasStreamedTextureDictLoaded(const char* dictionary) {
    return gate::AsBool(gate::Call(0x0145F696AAAAD2E4, dictionary));
}
inline void GetScreenResolution(int32_t* width, int32_t* height) {
    // The native writes through both pointers during the call, so they must point to live int32_t
    // variables.
    gate::Call(0x888D57E407E63624, width, height);
}

// Vehicle state queries for the menu's toggles: the low byte is the answer.
inline uint8_t IsVehicleNeonLightEnabled(int32_t vehicle, int32_t neon) {
    // Only the low byte counts: a result of 0x00000100 gives 0 here, where AsBool would give true.
    // The byte is passed on unchanged, so test it against 0, not against 1.
    return gate::AsByte(gate::Call(0x8C4B92553E4766A5, vehicle, neon));
}
inline uint8_t IsVehicleSirenOn(int32_t vehicle) {
    return gate::AsByte(gate::Call(0x4C9BF537BE2634B2, vehicle));
}
inline uint8_t IsVehicleSearchlightOn(int32_t vehicle) {
    return gate::AsByte(gate::Call(0xC0F97FCE55094987, vehicle));
}

// Text and sprites.
inline void SetTextFont(int32_t font) { gate::Call(0x66E0276CC5F6B9DA, font); }
inline void SetTextScale(float scaleX, float scaleY) { gate::Call(0x07C837F9A01C34C9, scaleX, scaleY); }
inline void SetTextColour(int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    gate::Call(0xBE6B23FFA53FB442, red, green, blue, alpha);
}
// Both bounds are fractions of the screen width, from 0.0 at the left edge to 1.0 at the right.
inline void SetTextWrap(float start, float end) { gate::Call(0x63145D9C883A1A70, start, end); }
inline void SetTextCentre(bool centre) { gate::Call(0xC02F4DBFB51D988B, centre); }
inline void SetTextProportional(bool proportional) { gate::Call(0x038C1F517D7FDCF8, proportional); }
inline void SetTextDropShadow(int32_t distance, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    gate::Call(0x465C84BC39F1C351, distance, red, green, blue, alpha);
}
inline void SetTextEdge(int32_t p0, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    gate::Call(0x441603240D202FA6, p0, red, green, blue, alpha);
}
inline void BeginTextEntry(const char* entry) { gate::Call(0x25FBB336DF1804CB, entry); }
inline void AddTextComponentString(const char* text) { gate::Call(0x6C188BE134E074AA, text); }
// Ends the entry opened by BeginTextEntry and draws it; the position is in screen fractions, not
// pixels.
inline void DrawTextAt(float x, float y) { gate::Call(0xCD015E5BB0D96A57, x, y); }
// x and y give the sprite's centre, and the sizes are screen fractions too.
inline void DrawSprite(const char* dictionary, const char* texture, float x, float y, float width,
                       float height, float heading, int32_t red, int32_t green, int32_t blue, int32_t alpha) {
    gate::Call(0xE7FFAE5EBF23D890, dictionary, texture, x, y, width, height, heading, red, green, blue,
               alpha);
}

// Vehicle functions.
inline void SetVehicleDoorsShut(int32_t vehicle, bool instantly) {
    gate::Call(0x781B3D62BB013EF5, vehicle, instantly);
}
// Door numbers as the combos use them: 0 front left, 1 front right, 4 hood, 5 trunk; on the
// cargo-deck model 2 is the deck.
inline void SetVehicleDoorOpen(int32_t vehicle, int32_t door, bool loose, bool instantly) {
    gate::Call(0x7C65DAC73C35C862, vehicle, door, loose, instantly);
}
inline void SetVehicleDoorShut(int32_t vehicle, int32_t door, bool instantly) {
    gate::Call(0x93D9BD300D7789E5, vehicle, door, instantly);
}
inline void RollDownWindow(int32_t vehicle, int32_t window) {
    gate::Call(0x7AD9E6CE657D69E3, vehicle, window);
}
inline void RollUpWindow(int32_t vehicle, int32_t window) { gate::Call(0x602E548F46E24D59, vehicle, window); }
// Lowers all windows in one call; raising goes through RollUpWindow, one window at a time.
inline void RollDownWindows(int32_t vehicle) { gate::Call(0x85796B0549DDE156, vehicle); }
inline void SetVehicleInteriorLight(int32_t vehicle, bool on) { gate::Call(0xBC2042F090AF6AD3, vehicle, on); }
inline void SetVehicleEngineOn(int32_t vehicle, bool on, bool instantly) {
    gate::Call(0x2497C4717C8B881E, vehicle, on, instantly);
}
inline void SetVehicleDoorsBreakable(int32_t vehicle, bool breakable) {
    gate::Call(0x59BF8C3D52C92F66, vehicle, breakable);
}
inline void SetVehicleDoorCanBreak(int32_t vehicle, int32_t door, bool canBreak) {
    gate::Call(0x2FA133A4A9D37ED8, vehicle, door, canBreak);
}
// Each call switches one side only, so lighting both takes two calls.
inline void SetVehicleIndicatorLights(int32_t vehicle, int32_t side, bool on) {
    gate::Call(0xB5D45264751B7DF0, vehicle, side, on);
}
inline void SetVehicleSearchlight(int32_t vehicle, bool on, bool second) {
    gate::Call(0x14E85C5EE7A4D542, vehicle, on, second);
}
inline void SetVehicleNeonLightEnabled(int32_t vehicle, int32_t neon, bool on) {
    gate::Call(0x2AA720E4287BF269, vehicle, neon, on);
}
inline void SetVehicleSiren(int32_t vehicle, bool on) { gate::Call(0xF4924635A19EB37D, vehicle, on); }
inline void SetVehicleBrakeLights(int32_t vehicle, bool on) { gate::Call(0x92B35082E0B42F66, vehicle, on); }
inline bool IsVehicleStopped(int32_t vehicle) {
    return gate::AsBool(gate::Call(0x5721B434AD84D57A, vehicle));
}
inline bool IsVehicleModel(int32_t vehicle, uint32_t model) {
    return gate::AsBool(gate::Call(0x423E8DE37D934D89, vehicle, model));
}

// Notification feed.
inline void BeginNotification(const char* entry) { gate::Call(0x202709F4C58A0424, entry); }
// The returned handle is what RemoveNotification needs to take this message down again.
inline int32_t PostNotification(bool blink, bool showInBrief) {
    return gate::AsInt(gate::Call(0x2ED7843F8F801023, blink, showInBrief));
}
inline void RemoveNotification(int32_t handle) { gate::Call(0xBE4390CB40B3E627, handle); }
