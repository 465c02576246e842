// The set-up commands: settings, the vehicles and peds of the scene and their
// seats, the controls the player works, the game's side (texture delays, the
// screen, forced results), key messages, and running frames.
#include "sim/files/input_file.h"
#include "sim/scenario/call_patterns.h"
#include "sim/scenario/commands.h"
#include "sim/scenario/properties.h"

#include <optional>

namespace sim::commands {

namespace {

// The shared body of Setting and SettingRaw. It works on the raw line instead of reading words, so
// blanks and punctuation inside the value reach the settings file as written, apart from the
// escapes that Unescape decodes.
bool SettingCommand(Line& line, bool withLineEnd) {
    // started() is true while a plug-in is loaded, so settings are refused from then on: bytes
    // added later would not reach the start-up that reads them.
    if (line.session.started()) {
        return line.Error(
            "settings lines must come before the first run: the plug-in reads them at start-up");
    }
    // The raw text after the command word, escapes decoded.
    std::string text = line.raw;
    // Three steps find the value: skip leading blanks, skip the command word, skip the blanks
    // after it. With "setting  Key = 1" the word starts at 0 and ends at 7, and the value starts
    // at 9.
    const std::size_t command = text.find_first_not_of(" \t");
    std::size_t start = text.find_first_of(" \t", command);
    // No blank after the command word means there is no value. Using the text's size as the start
    // makes substr give "", which is legal there, so the line adds empty bytes (plus the line end,
    // if one is asked for).
    start = start == std::string::npos ? text.size() : text.find_first_not_of(" \t", start);
    // npos here means only blanks followed the command word. substr(npos) would throw, so that
    // case must become an empty value first.
    text = start == std::string::npos ? "" : text.substr(start);
    std::string bytes;
    std::string problem;
    if (!Unescape(text, &bytes, &problem)) {
        return line.Error(problem);
    }
    return line.session.AddSettings(withLineEnd ? bytes + "\r\n" : bytes, &problem) || line.Error(problem);
}

// The extras a vehicle line can fit. Set later looks at the matching flags on the vehicle before
// it lets the siren or the search light go on.
struct Fittings {
    bool siren = false;
    bool searchlight = false;
};

// Options "handle N" and "model HASH" (and for vehicles "kind K", "siren" and
// "searchlight"), in any order.
bool EntityOptions(Line& line, int32_t* handle, uint32_t* model, bool* haveModel, VehicleKind* kind,
                   Fittings* fittings) {
    // Each pass takes one option and its argument, if it has one. A repeated option overwrites the
    // earlier one, so "handle 5 handle 6" gives 6, provided both handles are free.
    while (!line.AtEnd()) {
        std::string option;
        line.Word(&option, "option");
        if (option == "handle") {
            if (!line.Int(handle, "handle")) {
                return false;
            }
            // The callers start with 0 and read it afterwards as "no handle given, make a new
            // one", so a written 0 would silently turn into some other handle.
            if (*handle == 0) {
                return line.Error("handle 0 means none; give another");
            }
            if (line.world().HandleInUse(*handle)) {
                return line.Error("handle " + std::to_string(*handle) + " is taken");
            }
        } else if (option == "model") {
            if (!line.Hash(model, "model")) {
                return false;
            }
            *haveModel = true;
        } else if (option == "siren" && fittings != nullptr) {
            // A caller that passes no fittings, as PedCommand does, makes this word and
            // "searchlight" fall through to the unknown-option error; a null kind does the same
            // for "kind".
            fittings->siren = true;
        } else if (option == "searchlight" && fittings != nullptr) {
            fittings->searchlight = true;
        } else if (option == "kind" && kind != nullptr) {
            std::string k;
            if (!line.Word(&k, "kind")) {
                return false;
            }
            if (k == "car") {
                *kind = VehicleKind::Car;
            } else if (k == "plane") {
                *kind = VehicleKind::Plane;
            } else if (k == "heli") {
                *kind = VehicleKind::Heli;
            } else {
                return line.Error("kind must be car, plane or heli, not " + k);
            }
        } else {
            return line.Error("unknown option " + option);
        }
    }
    return true;
}

// VEHICLE driver | VEHICLE passenger [N]
bool SeatWords(Line& line, Vehicle** vehicle, int32_t* seat) {
    // Reads just the vehicle and the seat and leaves the rest of the line unread, because the
    // callers differ: SeatOf wants the line to end here, while GetIn goes on to look for "frames
    // N".
    std::string vehicleName;
    std::string seatName;
    if (!line.Word(&vehicleName, "vehicle") || !line.Word(&seatName, "driver or passenger")) {
        return false;
    }
    *vehicle = line.VehicleNamed(vehicleName);
    if (*vehicle == nullptr) {
        return false;
    }
    *seat = kDriverSeat;
    if (seatName == "passenger") {
        *seat = 0;
        // The seat number is optional and defaults to 0. Looking for "frames" first keeps
        // "passenger frames 30" from being read as a bad seat number: it means seat 0, with 30
        // left for BoardingFrames.
        if (!line.AtEnd() && !line.PeekIs("frames") && !line.Int(seat, "passenger seat")) {
            return false;
        }
        if (*seat < 0) {
            return line.Error("passenger seats are 0 and up");
        }
    } else if (seatName != "driver") {
        return line.Error("expected driver or passenger, not " + seatName);
    }
    return true;
}

// Seats the ped at once, for Enter (the player) and Seat (a named ped). The line is read to its
// end before the world is touched, so trailing words fail without moving anyone.
bool SeatOf(Line& line, const Ped& ped) {
    Vehicle* vehicle = nullptr;
    int32_t seat = 0;
    if (!SeatWords(line, &vehicle, &seat) || !line.End()) {
        return false;
    }
    std::string problem;
    if (!line.world().SeatPed(ped.handle, vehicle->handle, seat, &problem)) {
        return line.Error(problem);
    }
    return true;
}

// [frames N]: how long getting in or out takes, at least one frame.
bool BoardingFrames(Line& line, int32_t* frames) {
    // Without the word, *frames keeps the default its caller put there. This also checks the end
    // of the line, so it has to be the last thing read from it.
    if (line.Accept("frames")) {
        if (!line.Int(frames, "frames")) {
            return false;
        }
        if (*frames < 1) {
            return line.Error("getting in or out takes at least 1 frame, not " + std::to_string(*frames) +
                              " (enter and leave take none)");
        }
    }
    return line.End();
}

// Hold, Tap and Release differ just in the function they pass. It is a plain function pointer, so
// their lambdas cannot capture anything; the world and the message come in as arguments.
bool Controls(Line& line, const char* verb, bool (*apply)(World&, int32_t, std::string*)) {
    if (line.AtEnd()) {
        return line.Error("which controls?");
    }
    std::string note = std::string("input: ") + verb;
    while (!line.AtEnd()) {
        int32_t control = 0;
        if (!line.Int(&control, "control index")) {
            return false;
        }
        std::string problem;
        // Controls are applied as they are read, so a bad index later in the list stops the line
        // with the earlier ones already applied.
        if (!apply(line.world(), control, &problem)) {
            return line.Error(problem);
        }
        note += " " + std::to_string(control);
    }
    // One story line covers the whole list and is written once all of it has been applied: "hold
    // 71 72" notes "input: hold 71 72".
    line.session.Note(note);
    return true;
}

} // namespace

// The line end is added after the escapes are decoded, so each such line ends its own line in the
// settings file.
bool Setting(Line& line) { return SettingCommand(line, true); }

// Adds no line end, which lets a scenario build a file with unusual line ends, or with none after
// its last line.
bool SettingRaw(Line& line) { return SettingCommand(line, false); }

bool SettingsFile(Line& line) {
    if (line.session.started()) {
        return line.Error("the settings file must be given before the first run");
    }
    std::string path;
    if (!line.Word(&path, "file") || !line.End()) {
        return false;
    }
    // Tested before the file system is touched, so a run without files gives its own reason
    // instead of a failed read.
    if (!line.session.options().noFilesReason.empty()) {
        return line.Error("cannot read " + path + ": " + line.session.options().noFilesReason);
    }
    std::string bytes;
    std::string problem;
    // The path is resolved against the scenario's folder, but messages show it as written. The
    // bytes go on as read, without Unescape, so a backslash in the file stays a backslash.
    if (!ReadInputFile(line.session.Resolve(path), &bytes, &problem)) {
        return line.Error("cannot read " + path + ": " + problem);
    }
    return line.session.AddSettings(bytes, &problem) || line.Error(problem);
}

bool VehicleCommand(Line& line) {
    std::string name;
    if (!line.Word(&name, "vehicle name")) {
        return false;
    }
    // Vehicles and peds share one set of names, so a name in a later line can mean just one of
    // them.
    if (line.world().FindVehicleByName(name) != nullptr || line.world().FindPedByName(name) != nullptr) {
        return line.Error(name + " is already named");
    }
    int32_t handle = 0;
    uint32_t model = 0;
    bool haveModel = false;
    VehicleKind kind = VehicleKind::Car;
    Fittings fittings;
    if (!EntityOptions(line, &handle, &model, &haveModel, &kind, &fittings)) {
        return false;
    }
    // haveModel records that a model was written, whatever its value, so an explicit "model 0" is
    // kept and not replaced by the default for the kind.
    if (!haveModel) {
        // A model of its own per kind, so the kind tests see the kind.
        model = kind == VehicleKind::Plane  ? 0x504C414Eu
                : kind == VehicleKind::Heli ? 0x48454C49u
                                            : 0x43415221u;
    }
    std::string problem;
    // Comes before AddVehicle, so a model that is refused leaves no vehicle behind.
    if (!line.world().RegisterModel(model, kind, &problem)) {
        return line.Error(problem);
    }
    Vehicle& vehicle = line.world().AddVehicle(name, handle != 0 ? handle : line.world().NewHandle(), model);
    vehicle.hasSiren = fittings.siren;
    vehicle.hasSearchlight = fittings.searchlight;
    return true;
}

bool PedCommand(Line& line) {
    std::string name;
    if (!line.Word(&name, "ped name")) {
        return false;
    }
    // "player" is reserved because the player's ped is there without being declared by a ped line.
    if (name == "player" || line.world().FindVehicleByName(name) != nullptr ||
        line.world().FindPedByName(name) != nullptr) {
        return line.Error(name + " is already named");
    }
    int32_t handle = 0;
    uint32_t model = 0;
    bool haveModel = false;
    // The null kind and fittings limit a ped to "handle" and "model". Without a model the ped is
    // added with model 0; haveModel is not looked at here.
    if (!EntityOptions(line, &handle, &model, &haveModel, nullptr, nullptr)) {
        return false;
    }
    line.world().AddPed(name, handle != 0 ? handle : line.world().NewHandle(), model);
    return true;
}

bool PlayerCommand(Line& line) {
    int32_t handle = 0;
    if (!line.Accept("handle")) {
        return line.Error("expected: player handle N");
    }
    if (!line.Int(&handle, "handle") || !line.End()) {
        return false;
    }
    // The player's present handle counts as in use, so it is let through explicitly: giving the
    // player the handle it already has is no error.
    if (handle == 0 || (line.world().HandleInUse(handle) && handle != line.world().playerPed())) {
        return line.Error("handle " + std::to_string(handle) + " is 0 or taken");
    }
    line.world().SetPlayerHandle(handle);
    return true;
}

bool Enter(Line& line) { return SeatOf(line, line.world().player()); }

bool Leave(Line& line) {
    if (!line.End()) {
        return false;
    }
    line.world().UnseatPed(line.world().playerPed());
    return true;
}

// Starts boarding that takes frames, where Enter seats the player at once. "car passenger 1 frames
// 30" asks for seat 1 and 30 frames; "car driver" takes kGetInFrames.
bool GetIn(Line& line) {
    Vehicle* vehicle = nullptr;
    int32_t seat = 0;
    int32_t frames = kGetInFrames;
    if (!SeatWords(line, &vehicle, &seat) || !BoardingFrames(line, &frames)) {
        return false;
    }
    std::string problem;
    return line.world().StartGettingIn(vehicle->handle, seat, frames, &problem) ||
           line.Error("get-in: " + problem);
}

bool GetOut(Line& line) {
    int32_t frames = kGetOutFrames;
    if (!BoardingFrames(line, &frames)) {
        return false;
    }
    std::string problem;
    return line.world().StartGettingOut(frames, &problem) || line.Error("get-out: " + problem);
}

bool Seat(Line& line) {
    std::string pedName;
    if (!line.Word(&pedName, "ped")) {
        return false;
    }
    const Ped* ped = line.PedNamed(pedName);
    // SeatOf carries on from the word after the ped's name, so both names and the seat come from
    // one line.
    return ped != nullptr && SeatOf(line, *ped);
}

bool Unseat(Line& line) {
    std::string pedName;
    if (!line.Word(&pedName, "ped") || !line.End()) {
        return false;
    }
    const Ped* ped = line.PedNamed(pedName);
    if (ped == nullptr) {
        return false;
    }
    line.world().UnseatPed(ped->handle);
    return true;
}

bool Delete(Line& line) {
    std::string name;
    if (!line.Word(&name, "vehicle") || !line.End()) {
        return false;
    }
    Vehicle* vehicle = line.VehicleNamed(name);
    return vehicle != nullptr && line.world().RemoveVehicle(vehicle->handle);
}

bool Hold(Line& line) {
    return Controls(line, "hold", [](World& w, int32_t c, std::string* e) { return w.Hold(c, e); });
}

bool Tap(Line& line) {
    return Controls(line, "tap", [](World& w, int32_t c, std::string* e) { return w.Tap(c, e); });
}

// World::Release reports no failure, so the lambda returns true itself to fit the signature
// Controls expects.
bool Release(Line& line) {
    return Controls(line, "release", [](World& w, int32_t c, std::string*) {
        w.Release(c);
        return true;
    });
}

bool Axis(Line& line) {
    int32_t control = 0;
    int32_t value = 0;
    if (!line.Int(&control, "control index") || !line.Int(&value, "value") || !line.End()) {
        return false;
    }
    line.world().SetControlValue(control, value);
    line.session.Note("input: control " + std::to_string(control) + " reads " + std::to_string(value));
    return true;
}

bool Accelerate(Line& line) {
    bool on = true;
    // The bare word means on; a flag after it can say off.
    if (!line.AtEnd() && !line.Flag(&on, "accelerate")) {
        return false;
    }
    if (!line.End()) {
        return false;
    }
    line.world().SetAccelerating(on);
    line.session.Note(on ? "input: accelerate" : "input: accelerate off");
    return true;
}

bool Set(Line& line) {
    std::string name;
    if (!line.Word(&name, "vehicle")) {
        return false;
    }
    Vehicle* vehicle = line.VehicleNamed(name);
    if (vehicle == nullptr) {
        return false;
    }
    // Properties take effect from left to right, each written before the next is read. If a later
    // one fails, the earlier ones stay set. A line with just the vehicle's name changes nothing
    // and succeeds.
    while (!line.AtEnd()) {
        Property property;
        if (!ReadProperty(line, vehicle->state, &property)) {
            return false;
        }
        // A light the vehicle lacks, or a search light by day, cannot be on.
        if (property.value && property.field == &vehicle->state.siren && !vehicle->hasSiren) {
            return line.Error(name + " has no siren (vehicle " + name + " siren fits one)");
        }
        if (property.value && property.field == &vehicle->state.searchLight) {
            if (!vehicle->hasSearchlight) {
                return line.Error(name + " has no search light (vehicle " + name + " searchlight fits one)");
            }
            // Judged by the time of day when this line runs, so the line that sets the night must
            // come first.
            if (!line.world().IsNight()) {
                return line.Error("a search light lights only at night (time 20:00 to 5:59)");
            }
        }
        *property.field = property.value;
    }
    return true;
}

bool TimeOfDay(Line& line) {
    std::string text;
    if (!line.Word(&text, "time of day") || !line.End()) {
        return false;
    }
    const std::size_t colon = text.find(':');
    const auto hours = colon == std::string::npos ? std::nullopt : ParseInt(text.substr(0, colon));
    // The colon and exactly two characters must remain, so "9:05" passes (4 - 1 = 3) and "9:5"
    // does not. Hours may be one digit.
    const auto minutes = colon == std::string::npos || text.size() - colon != 3
                             ? std::nullopt
                             : ParseInt(text.substr(colon + 1));
    // The signs are tested on the text because the range tests cannot see them: "-0:30" would give
    // hour 0. The first two tests come first, since a missing colon leaves both values empty and
    // colon + 1 would then index wrongly.
    if (!hours || !minutes || *hours < 0 || *hours > 23 || *minutes < 0 || *minutes > 59 || text[0] == '+' ||
        text[0] == '-' || text[colon + 1] == '+' || text[colon + 1] == '-') {
        return line.Error("the time of day is HH:MM from 0:00 to 23:59, not " + text);
    }
    // Stored as minutes since midnight: 9:05 becomes 9 * 60 + 5 = 545.
    line.world().SetTimeOfDay(*hours * 60 + *minutes);
    return true;
}

bool TextureDelay(Line& line) {
    std::string first;
    if (!line.Word(&first, "delay or dictionary")) {
        return false;
    }
    std::string dictionary;
    std::string delayText = first;
    // The first word counts as the delay until a second one shows it was a dictionary: "never"
    // alone sets the general delay, "hud 12" sets 12 frames for hud.
    if (!line.AtEnd()) {
        dictionary = first;
        if (!line.Word(&delayText, "delay")) {
            return false;
        }
    }
    if (!line.End()) {
        return false;
    }
    // "never" travels as -1 in the same number as a frame count.
    auto frames = delayText == "never" ? std::optional<int32_t>(-1) : ParseInt(delayText);
    if (!frames) {
        return line.Error("the delay is a number of frames or never, not " + delayText);
    }
    if (dictionary.empty()) {
        line.world().SetTextureDelay(*frames);
    } else {
        line.world().SetTextureDelay(dictionary, *frames);
    }
    return true;
}

bool Screen(Line& line) {
    int32_t width = 0;
    int32_t height = 0;
    if (!line.Int(&width, "width") || !line.Int(&height, "height") || !line.End()) {
        return false;
    }
    line.world().SetScreen(width, height);
    return true;
}

bool Resolution(Line& line) {
    int32_t width = 0;
    int32_t height = 0;
    if (!line.Int(&width, "width") || !line.Int(&height, "height") || !line.End()) {
        return false;
    }
    line.world().resolutionWidth = width;
    line.world().resolutionHeight = height;
    return true;
}

bool FeedLifetime(Line& line) {
    std::string text;
    if (!line.Word(&text, "lifetime") || !line.End()) {
        return false;
    }
    auto frames = text == "never" ? std::optional<int32_t>(-1) : ParseInt(text);
    // -1 stands for never and passes in either spelling; 0 and anything below -1 are refused.
    if (!frames || *frames == 0 || *frames < -1) {
        return line.Error("the lifetime is a number of frames from 1 up or never, not " + text);
    }
    line.world().SetFeedLifetime(*frames);
    return true;
}

bool Result(Line& line) {
    std::string name;
    if (!line.Word(&name, "native")) {
        return false;
    }
    // The name is checked before either form of the line, so a misspelt native stops the scenario
    // instead of leaving a forced result that no call would match.
    if (NativeNamed(line, name) == nullptr) {
        return false;
    }
    if (line.Accept("off")) {
        // Erasing a name that has no forced result does nothing, so "off" may be given at any
        // time.
        line.world().forcedResults.erase(name);
        return line.End();
    }
    int32_t value = 0;
    if (!line.Int(&value, "result") || !line.End()) {
        return false;
    }
    line.world().forcedResults[name] = value;
    return true;
}

// vary SEED [WHAT...] / vary off: the game's answers varied from the seed, in the
// ways named (every way without a name).
bool Vary(Line& line) {
    if (line.Accept("off")) {
        line.world().variation.Stop();
        return line.End();
    }
    int32_t seed = 0;
    if (!line.Int(&seed, "seed")) {
        return false;
    }
    // One bit set per line, built up from the names: each known name contributes its kind, and
    // naming one twice changes nothing.
    uint32_t kinds = 0;
    while (!line.AtEnd()) {
        std::string name;
        line.Word(&name, "what to vary");
        uint32_t kind = 0;
        std::string known;
        // One pass does two jobs: it finds the kind with this name, keeping an earlier match, and
        // it collects the known names for the error message.
        for (const VariedAnswerName& varied : VariedAnswerNames()) {
            kind = name == varied.name ? varied.kind : kind;
            known += (known.empty() ? "" : ", ") + std::string(varied.name);
        }
        if (kind == 0) {
            return line.Error("cannot vary " + name + "; what can vary: " + known);
        }
        kinds |= kind;
    }
    // No names leaves kinds at 0, which is turned into everything. A negative seed wraps to
    // unsigned, so -1 starts from 4294967295.
    line.world().variation.Start(static_cast<uint32_t>(seed), kinds == 0 ? kVaryEverything : kinds);
    return true;
}

// A key message for the plug-in's keyboard handler, delivered between frames as
// the host's window procedure would (the handler must not call natives). With no
// handler registered the key goes nowhere.
bool Key(Line& line) {
    int32_t code = 0;
    if (!line.Int(&code, "key code") || !line.End()) {
        return false;
    }
    const bool delivered = line.session.DeliverKey(static_cast<uint32_t>(code));
    line.session.Note("input: key " + std::to_string(code) +
                      (delivered ? "" : " (no keyboard handler to take it)"));
    // A key nobody takes is noted but is no error. The line fails if the scenario stopped while
    // the key was being delivered.
    return !line.session.stopped();
}

bool Run(Line& line) {
    int32_t frames = 0;
    if (!line.Int(&frames, "frame count") || !line.End()) {
        return false;
    }
    if (frames < 1) {
        return line.Error("run at least one frame");
    }
    const int last = line.session.options().maxFrames;
    // Subtracting keeps the test within int. With the default limit of INT_MAX, frame 10 plus a
    // run of INT_MAX frames would overflow if added. With a limit of 100 at frame 90, 10 frames
    // pass and 11 are refused.
    if (frames > last - line.session.frame()) {
        return line.Error("a run of " + std::to_string(frames) + " frames from frame " +
                          std::to_string(line.session.frame()) + " would pass frame " + std::to_string(last) +
                          ", the last one a run can reach");
    }
    return line.session.RunFrames(frames);
}

} // namespace sim::commands
