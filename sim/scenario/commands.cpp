// The scenario language: one command per line, looked up in a table. A command
// that cannot be carried out stops the scenario; an expectation that does not
// hold is reported (file:line and what was found) and the scenario goes on.
#include "sim/files/input_file.h"
#include "sim/scenario/lexer.h"
#include "sim/scenario/session.h"

namespace sim {

namespace {

class Line {
  public:
    Line(Session& s, std::string w, const std::string& rawLine, std::vector<Token> tokens)
        : session(s), where(std::move(w)), raw(rawLine), words(std::move(tokens)) {}

    Session& session;
    std::string where;
    std::string raw;
    std::vector<Token> words;
    std::size_t pos = 1; // after the command word
    bool quiet = false;  // read ahead of the run: a mistake stops nothing yet

    bool Error(const std::string& message) {
        if (!quiet) {
            session.StopScenario(where + ": " + message);
        }
        return false;
    }
    void Fail(const std::string& message) { session.ExpectationFailed(where + ": " + message); }

    bool AtEnd() const { return pos >= words.size(); }
    const std::string& Peek() const {
        static const std::string none;
        return AtEnd() ? none : words[pos].text;
    }
    bool PeekIs(const char* word) const { return !AtEnd() && !words[pos].quoted && words[pos].text == word; }
    bool Accept(const char* word) {
        if (PeekIs(word)) {
            ++pos;
            return true;
        }
        return false;
    }
    bool Word(std::string* out, const char* what) {
        if (AtEnd()) {
            return Error(std::string("missing ") + what);
        }
        *out = words[pos++].text;
        return true;
    }
    bool Int(int32_t* out, const char* what) {
        if (AtEnd()) {
            return Error(std::string("missing ") + what);
        }
        auto value = ParseInt(words[pos].text);
        if (!value || words[pos].quoted) {
            return Error(std::string("not a number for ") + what + ": " + words[pos].text);
        }
        ++pos;
        *out = *value;
        return true;
    }
    bool Hash(uint32_t* out, const char* what) {
        if (AtEnd()) {
            return Error(std::string("missing ") + what);
        }
        auto value = ParseHash(words[pos].text);
        if (!value) {
            return Error(std::string("not a number for ") + what + ": " + words[pos].text);
        }
        ++pos;
        *out = *value;
        return true;
    }
    bool Float(float* out, const char* what) {
        if (AtEnd()) {
            return Error(std::string("missing ") + what);
        }
        auto value = ParseFloat(words[pos].text);
        if (!value) {
            return Error(std::string("not a number for ") + what + ": " + words[pos].text);
        }
        ++pos;
        *out = *value;
        return true;
    }
    bool End() {
        if (!AtEnd()) {
            return Error("unexpected \"" + words[pos].text + "\"");
        }
        return true;
    }
    // on/off, yes/no, true/false
    bool Flag(bool* out, const char* what) {
        std::string word;
        if (!Word(&word, what)) {
            return false;
        }
        if (word == "on" || word == "yes" || word == "true") {
            *out = true;
        } else if (word == "off" || word == "no" || word == "false") {
            *out = false;
        } else {
            return Error(std::string("expected on or off for ") + what + ", not " + word);
        }
        return true;
    }

    World& world() { return session.world(); }

    Vehicle* VehicleNamed(const std::string& name) {
        Vehicle* vehicle = world().FindVehicleByName(name);
        if (vehicle == nullptr) {
            Error("no vehicle named " + name);
        }
        return vehicle;
    }
    const Ped* PedNamed(const std::string& name) {
        const Ped* ped = name == "player" ? &world().player() : world().FindPedByName(name);
        if (ped == nullptr) {
            Error("no ped named " + name);
        }
        return ped;
    }
};

using CommandFunction = bool (*)(Line& line);

struct Command {
    const char* name;
    CommandFunction run;
};

// --- vehicle properties, shared by "set" and "expect" ---------------------------

struct Property {
    bool* field = nullptr;
    bool value = false;
    std::string text; // as written, for messages
};

std::string OnOffText(bool on) { return on ? "on" : "off"; }

// Reads a property after the vehicle's name: "door 2 open", "neon 1 on", "moving".
bool ReadProperty(Line& line, VehicleState& state, Property* out) {
    std::string name;
    if (!line.Word(&name, "vehicle property")) {
        return false;
    }
    auto indexed = [&](int count, int32_t* index) {
        if (!line.Int(index, "index")) {
            return false;
        }
        if (*index < 0 || *index >= count) {
            return line.Error(name + " index must be 0 to " + std::to_string(count - 1));
        }
        return true;
    };
    auto choice = [&](const char* yes, const char* no, bool* value) {
        std::string word;
        if (!line.Word(&word, name.c_str())) {
            return false;
        }
        if (word == yes || word == no) {
            *value = word == yes;
            return true;
        }
        return line.Error(std::string("expected ") + yes + " or " + no + ", not " + word);
    };
    int32_t index = 0;
    out->text = name;
    if (name == "door") {
        if (!indexed(kDoors, &index)) {
            return false;
        }
        Door& door = state.doors[index];
        std::string what;
        if (!line.Word(&what, "open, shut, loose or can-break")) {
            return false;
        }
        if (what == "open" || what == "shut") {
            out->field = &door.open;
            out->value = what == "open";
        } else if (what == "loose") {
            out->field = &door.loose;
            if (!line.Flag(&out->value, "loose")) {
                return false;
            }
        } else if (what == "can-break") {
            out->field = &door.canBreak;
            if (!line.Flag(&out->value, "can-break")) {
                return false;
            }
        } else {
            return line.Error("expected open, shut, loose or can-break, not " + what);
        }
        out->text = "door " + std::to_string(index) + " " + what;
        return true;
    }
    if (name == "window") {
        if (!indexed(kWindows, &index)) {
            return false;
        }
        out->field = &state.windowDown[index];
        out->text = "window " + std::to_string(index);
        return choice("down", "up", &out->value);
    }
    if (name == "indicator") {
        std::string side;
        if (!line.Word(&side, "left or right")) {
            return false;
        }
        if (side != "left" && side != "right") {
            return line.Error("expected left or right, not " + side);
        }
        out->field = side == "left" ? &state.leftIndicator : &state.rightIndicator;
        out->text = side + " indicator";
        return line.Flag(&out->value, "indicator");
    }
    if (name == "neon") {
        if (!indexed(kNeons, &index)) {
            return false;
        }
        out->field = &state.neon[index];
        out->text = "neon " + std::to_string(index);
        return line.Flag(&out->value, "neon");
    }
    struct Simple {
        const char* name;
        bool VehicleState::*field;
    };
    static const Simple kSimple[] = {
        {"interior-light", &VehicleState::interiorLight},
        {"siren", &VehicleState::siren},
        {"searchlight", &VehicleState::searchLight},
        {"engine", &VehicleState::engineRunning},
        {"brake-lights", &VehicleState::brakeLightsForced},
        {"doors-breakable", &VehicleState::doorsBreakable},
    };
    for (const Simple& simple : kSimple) {
        if (name == simple.name) {
            out->field = &(state.*simple.field);
            return line.Flag(&out->value, simple.name);
        }
    }
    if (name == "moving" || name == "stopped") {
        out->field = &state.stopped;
        out->value = name == "stopped";
        return true;
    }
    return line.Error("unknown vehicle property " + name);
}

std::string PropertyValueText(const Property& property, bool value) {
    const std::string& t = property.text;
    if (t.rfind("door ", 0) == 0 && (t.ends_with(" open") || t.ends_with(" shut"))) {
        return value ? "open" : "shut";
    }
    if (t.rfind("window", 0) == 0) {
        return value ? "down" : "up";
    }
    if (t == "moving" || t == "stopped") {
        return value ? "stopped" : "moving";
    }
    return OnOffText(value);
}

// --- frames and call patterns ------------------------------------------------------

struct Frames {
    int first = 0;
    int last = 0;
    std::string text;
    bool whole = false; // in run, in all: a running total may stand for the frames
};

// "in last" (the default), "in frame N", "in frames A-B", "in run", "in all".
bool ReadFrames(Line& line, Frames* out) {
    const int now = line.session.frame();
    *out = {now, now, "the last frame (" + std::to_string(now) + ")"};
    if (!line.Accept("in")) {
        return true;
    }
    std::string which;
    if (!line.Word(&which, "frame choice")) {
        return false;
    }
    if (which == "last") {
        return true;
    }
    if (which == "run") {
        *out = {line.session.runFirstFrame(), now,
                "frames " + std::to_string(line.session.runFirstFrame()) + "-" + std::to_string(now), true};
    } else if (which == "all") {
        *out = {1, now, "any frame", true};
    } else if (which == "frame") {
        int32_t n = 0;
        if (!line.Int(&n, "frame number")) {
            return false;
        }
        *out = {n, n, "frame " + std::to_string(n)};
    } else if (which == "frames") {
        std::string range;
        if (!line.Word(&range, "frame range A-B")) {
            return false;
        }
        const auto dash = range.find('-');
        auto a = ParseInt(range.substr(0, dash));
        auto b = dash == std::string::npos ? std::nullopt : ParseInt(range.substr(dash + 1));
        if (!a || !b || *a > *b) {
            return line.Error("expected a frame range A-B, not " + range);
        }
        *out = {*a, *b, "frames " + range};
    } else {
        return line.Error("expected last, run, all, frame N or frames A-B after in, not " + which);
    }
    if (out->first < 1 || out->last > now) {
        return line.Error(out->text + " has not run (the run is at frame " + std::to_string(now) + ")");
    }
    return true;
}

struct CallPattern {
    const NativeInfo* native = nullptr;
    std::vector<Token> args;
    bool anyArgs = true;  // no arguments written
    bool restAny = false; // written arguments end in "..."
    bool checkResult = false;
    int32_t result = 0;

    std::string Text() const {
        std::string out = native->name;
        if (!anyArgs) {
            out += "(";
            for (std::size_t i = 0; i < args.size(); ++i) {
                out += (i == 0 ? "" : ", ") + (args[i].quoted ? JsonString(args[i].text) : args[i].text);
            }
            out += restAny ? (args.empty() ? "...)" : ", ...)") : ")";
        }
        if (checkResult) {
            out += " -> " + std::to_string(result);
        }
        return out;
    }

    bool Matches(const CallRecord& record) const {
        if (record.native != native) {
            return false;
        }
        if (checkResult && (!record.result || *record.result != result)) {
            return false;
        }
        if (anyArgs) {
            return true;
        }
        if (restAny ? record.args.size() < args.size() : record.args.size() != args.size()) {
            return false;
        }
        for (std::size_t i = 0; i < args.size(); ++i) {
            const Token& want = args[i];
            const TraceArg& got = record.args[i];
            if (!want.quoted && want.text == "*") {
                continue;
            }
            switch (got.kind) {
            case TraceArg::Kind::String:
                if (!want.quoted || want.text != got.s) {
                    return false;
                }
                break;
            case TraceArg::Kind::Int: {
                auto value = want.quoted ? std::nullopt : ParseInt(want.text);
                if (!value || *value != got.i) {
                    return false;
                }
                break;
            }
            case TraceArg::Kind::Float: {
                auto value = want.quoted ? std::nullopt : ParseFloat(want.text);
                if (!value || *value != got.f) {
                    return false;
                }
                break;
            }
            }
        }
        return true;
    }
};

const NativeInfo* NativeNamed(Line& line, const std::string& name) {
    const NativeInfo* native = FindNativeByName(name);
    if (native == nullptr) {
        line.Error("no native named " + name);
    }
    return native;
}

// NATIVE [ARG... [...]] [-> RESULT], up to "in", "|" or the end of the line.
bool ReadCallPattern(Line& line, CallPattern* out) {
    std::string name;
    if (!line.Word(&name, "native name")) {
        return false;
    }
    out->native = NativeNamed(line, name);
    if (out->native == nullptr) {
        return false;
    }
    while (!line.AtEnd() && !line.PeekIs("in") && !line.PeekIs("->") && !line.PeekIs("|")) {
        out->anyArgs = false;
        if (line.PeekIs("...")) {
            out->restAny = true;
            ++line.pos;
            break;
        }
        out->args.push_back(line.words[line.pos++]);
    }
    if (line.Accept("->")) {
        out->checkResult = true;
        if (!line.Int(&out->result, "result")) {
            return false;
        }
    }
    return true;
}

std::vector<const CallRecord*> CallsInFrames(const Trace& trace, const Frames& frames) {
    std::vector<const CallRecord*> out;
    for (int f = frames.first; f <= frames.last; ++f) {
        for (const CallRecord* record : trace.CallsIn(f)) {
            out.push_back(record);
        }
    }
    return out;
}

std::string CallsOfNative(const std::vector<std::string>& described) {
    std::string out;
    for (std::size_t shown = 0; shown < described.size(); ++shown) {
        if (shown == CallTally::kShown) {
            out += ", ...";
            break;
        }
        out += (shown == 0 ? "" : ", ") + described[shown];
    }
    return out.empty() ? "no call of it at all" : "its calls: " + out;
}

std::string CallsOfNative(const std::vector<const CallRecord*>& calls, const NativeInfo* native) {
    std::vector<std::string> described;
    for (const CallRecord* record : calls) {
        if (record->native == native && described.size() <= CallTally::kShown) {
            described.push_back(record->Describe());
        }
    }
    return CallsOfNative(described);
}

// --- set-up commands --------------------------------------------------------------------

bool SettingCommand(Line& line, bool withLineEnd) {
    if (line.session.started()) {
        return line.Error(
            "settings lines must come before the first run: the plug-in reads them at start-up");
    }
    // The raw text after the command word, escapes decoded.
    std::string text = line.raw;
    const std::size_t command = text.find_first_not_of(" \t");
    std::size_t start = text.find_first_of(" \t", command);
    start = start == std::string::npos ? text.size() : text.find_first_not_of(" \t", start);
    text = start == std::string::npos ? "" : text.substr(start);
    std::string bytes;
    std::string problem;
    if (!Unescape(text, &bytes, &problem)) {
        return line.Error(problem);
    }
    line.session.AddSettings(withLineEnd ? bytes + "\r\n" : bytes);
    return true;
}

bool Setting(Line& line) { return SettingCommand(line, true); }
bool SettingRaw(Line& line) { return SettingCommand(line, false); }

bool SettingsFile(Line& line) {
    if (line.session.started()) {
        return line.Error("the settings file must be given before the first run");
    }
    std::string path;
    if (!line.Word(&path, "file") || !line.End()) {
        return false;
    }
    std::string bytes;
    std::string problem;
    if (!ReadInputFile(line.session.Resolve(path), &bytes, &problem)) {
        return line.Error("cannot read " + path + ": " + problem);
    }
    line.session.AddSettings(bytes);
    return true;
}

// Options "handle N" and "model HASH" (and for vehicles "kind K"), in any order.
bool EntityOptions(Line& line, int32_t* handle, uint32_t* model, bool* haveModel, VehicleKind* kind) {
    while (!line.AtEnd()) {
        std::string option;
        line.Word(&option, "option");
        if (option == "handle") {
            if (!line.Int(handle, "handle")) {
                return false;
            }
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

bool VehicleCommand(Line& line) {
    std::string name;
    if (!line.Word(&name, "vehicle name")) {
        return false;
    }
    if (line.world().FindVehicleByName(name) != nullptr || line.world().FindPedByName(name) != nullptr) {
        return line.Error(name + " is already named");
    }
    int32_t handle = 0;
    uint32_t model = 0;
    bool haveModel = false;
    VehicleKind kind = VehicleKind::Car;
    if (!EntityOptions(line, &handle, &model, &haveModel, &kind)) {
        return false;
    }
    if (!haveModel) {
        // A model of its own per kind, so the kind tests see the kind.
        model = kind == VehicleKind::Plane  ? 0x504C414Eu
                : kind == VehicleKind::Heli ? 0x48454C49u
                                            : 0x43415221u;
    }
    std::string problem;
    if (!line.world().RegisterModel(model, kind, &problem)) {
        return line.Error(problem);
    }
    line.world().AddVehicle(name, handle != 0 ? handle : line.world().NewHandle(), model);
    return true;
}

bool PedCommand(Line& line) {
    std::string name;
    if (!line.Word(&name, "ped name")) {
        return false;
    }
    if (name == "player" || line.world().FindVehicleByName(name) != nullptr ||
        line.world().FindPedByName(name) != nullptr) {
        return line.Error(name + " is already named");
    }
    int32_t handle = 0;
    uint32_t model = 0;
    bool haveModel = false;
    if (!EntityOptions(line, &handle, &model, &haveModel, nullptr)) {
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
    if (handle == 0 || (line.world().HandleInUse(handle) && handle != line.world().playerPed())) {
        return line.Error("handle " + std::to_string(handle) + " is 0 or taken");
    }
    line.world().SetPlayerHandle(handle);
    return true;
}

// VEHICLE driver | VEHICLE passenger [N]
bool SeatOf(Line& line, const Ped& ped) {
    std::string vehicleName;
    std::string seatName;
    if (!line.Word(&vehicleName, "vehicle") || !line.Word(&seatName, "driver or passenger")) {
        return false;
    }
    Vehicle* vehicle = line.VehicleNamed(vehicleName);
    if (vehicle == nullptr) {
        return false;
    }
    int32_t seat = kDriverSeat;
    if (seatName == "passenger") {
        seat = 0;
        if (!line.AtEnd() && !line.Int(&seat, "passenger seat")) {
            return false;
        }
        if (seat < 0) {
            return line.Error("passenger seats are 0 and up");
        }
    } else if (seatName != "driver") {
        return line.Error("expected driver or passenger, not " + seatName);
    }
    if (!line.End()) {
        return false;
    }
    std::string problem;
    if (!line.world().SeatPed(ped.handle, vehicle->handle, seat, &problem)) {
        return line.Error(problem);
    }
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

bool Seat(Line& line) {
    std::string pedName;
    if (!line.Word(&pedName, "ped")) {
        return false;
    }
    const Ped* ped = line.PedNamed(pedName);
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
        if (!apply(line.world(), control, &problem)) {
            return line.Error(problem);
        }
        note += " " + std::to_string(control);
    }
    line.session.Note(note);
    return true;
}

bool Hold(Line& line) {
    return Controls(line, "hold", [](World& w, int32_t c, std::string* e) { return w.Hold(c, e); });
}
bool Tap(Line& line) {
    return Controls(line, "tap", [](World& w, int32_t c, std::string* e) { return w.Tap(c, e); });
}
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

bool Set(Line& line) {
    std::string name;
    if (!line.Word(&name, "vehicle")) {
        return false;
    }
    Vehicle* vehicle = line.VehicleNamed(name);
    if (vehicle == nullptr) {
        return false;
    }
    while (!line.AtEnd()) {
        Property property;
        if (!ReadProperty(line, vehicle->state, &property)) {
            return false;
        }
        *property.field = property.value;
    }
    return true;
}

bool TextureDelay(Line& line) {
    std::string first;
    if (!line.Word(&first, "delay or dictionary")) {
        return false;
    }
    std::string dictionary;
    std::string delayText = first;
    if (!line.AtEnd()) {
        dictionary = first;
        if (!line.Word(&delayText, "delay")) {
            return false;
        }
    }
    if (!line.End()) {
        return false;
    }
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

bool Result(Line& line) {
    std::string name;
    if (!line.Word(&name, "native")) {
        return false;
    }
    if (NativeNamed(line, name) == nullptr) {
        return false;
    }
    if (line.Accept("off")) {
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
    if (frames > last - line.session.frame()) {
        return line.Error("a run of " + std::to_string(frames) + " frames from frame " +
                          std::to_string(line.session.frame()) + " would pass frame " + std::to_string(last) +
                          ", the last one a run can reach");
    }
    return line.session.RunFrames(frames);
}

// --- pictures ------------------------------------------------------------------------------

// A picture name becomes a file name on every system: letters, digits, '-', '_', '.'.
bool PictureNameOk(const std::string& name) {
    if (name.empty() || name[0] == '.') {
        return false;
    }
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// NAME and the rest of the line as its caption.
bool ReadPictureLine(Line& line, std::string* name, std::string* caption) {
    if (!line.Word(name, "picture name")) {
        return false;
    }
    if (!PictureNameOk(*name)) {
        return line.Error("a picture name is letters, digits, '-', '_' and '.', not " + *name);
    }
    while (!line.AtEnd()) {
        *caption += (caption->empty() ? "" : " ") + line.words[line.pos++].text;
    }
    return true;
}

// A picture of the last frame run, for a person to look at. It only reads the
// draw list the frame left, so the run, its trace and its story stay the same, and
// a runner that cannot draw takes the line and does nothing.
bool PictureCommand(Line& line) {
    std::string name;
    std::string caption;
    if (!ReadPictureLine(line, &name, &caption)) {
        return false;
    }
    if (line.session.frame() == 0) {
        return line.Error("no frame has run yet to make a picture of");
    }
    PictureWriter* writer = line.session.options().pictureWriter;
    std::string problem;
    if (writer != nullptr &&
        !writer->Picture(name, caption, line.world().lastFrameDrawList(), line.world().screenWidth,
                         line.world().screenHeight, &problem)) {
        return line.Error(problem);
    }
    return true;
}

// The run's pictures so far, side by side with their captions.
bool ContactSheetCommand(Line& line) {
    std::string name;
    std::string caption;
    if (!ReadPictureLine(line, &name, &caption)) {
        return false;
    }
    PictureWriter* writer = line.session.options().pictureWriter;
    std::string problem;
    if (writer != nullptr && !writer->ContactSheet(name, caption, &problem)) {
        return line.Error(problem);
    }
    return true;
}

// --- expectations ------------------------------------------------------------------------

bool ExpectFeed(Line& line) {
    std::vector<std::string> want;
    if (line.Accept("empty")) {
        if (!line.End()) {
            return false;
        }
    } else {
        if (line.AtEnd()) {
            return line.Error("expected feed empty, or the texts on it");
        }
        while (!line.AtEnd()) {
            want.push_back(line.words[line.pos++].text);
        }
    }
    std::vector<std::string> got;
    for (const Notification& n : line.world().feed()) {
        got.push_back(n.text);
    }
    if (got != want) {
        std::string found;
        for (const std::string& text : got) {
            found += (found.empty() ? "" : " ") + JsonString(text);
        }
        line.Fail("the feed holds " + (found.empty() ? std::string("nothing") : found));
    }
    return true;
}

bool ExpectTimeScale(Line& line) {
    float want = 0.0f;
    if (!line.Float(&want, "time scale") || !line.End()) {
        return false;
    }
    if (line.world().timeScale != want) {
        line.Fail("the time scale is " + FormatFloat(line.world().timeScale));
    }
    return true;
}

bool ExpectRadio(Line& line) {
    int32_t want = 0;
    if (!line.Int(&want, "skip count") || !line.End()) {
        return false;
    }
    if (line.world().radioSkips != want) {
        line.Fail("the radio was skipped " + std::to_string(line.world().radioSkips) + " times");
    }
    return true;
}

bool ExpectWithheld(Line& line, bool want) {
    if (line.AtEnd()) {
        return line.Error("which controls?");
    }
    while (!line.AtEnd()) {
        int32_t control = 0;
        if (!line.Int(&control, "control index")) {
            return false;
        }
        if (line.world().WasWithheldLastFrame(control) != want) {
            line.Fail("control " + std::to_string(control) + (want ? " was not" : " was") +
                      " withheld in the last frame");
        }
    }
    return true;
}

bool ExpectCall(Line& line, int wantCount, bool atLeastOne) {
    CallPattern pattern;
    Frames frames;
    if (!ReadCallPattern(line, &pattern) || !ReadFrames(line, &frames) || !line.End()) {
        return false;
    }
    int count = 0;
    std::string found;
    const CallTally* tally = frames.whole ? line.session.CurrentTally() : nullptr;
    if (tally != nullptr) {
        count = tally->matches();
        found = CallsOfNative(tally->calls());
    } else {
        const auto calls = CallsInFrames(line.session.trace(), frames);
        for (const CallRecord* record : calls) {
            count += pattern.Matches(*record) ? 1 : 0;
        }
        found = CallsOfNative(calls, pattern.native);
    }
    if (atLeastOne && count == 0) {
        line.Fail("no call " + pattern.Text() + " in " + frames.text + "; " + found);
    } else if (!atLeastOne && count != wantCount) {
        line.Fail(std::to_string(count) + " calls " + pattern.Text() + " in " + frames.text + ", not " +
                  std::to_string(wantCount) + "; " + found);
    }
    return true;
}

std::string DescribeCalls(const std::vector<const CallRecord*>& calls) {
    std::string out;
    for (const CallRecord* record : calls) {
        out += (out.empty() ? "" : ", ") + record->Describe();
    }
    return out.empty() ? "none" : out;
}

// Names only ("A B C"), or call patterns between bars ("A 7 1 | B -> 0 | C ...").
bool ReadSequence(Line& line, std::vector<CallPattern>* out) {
    bool bars = false;
    for (std::size_t i = line.pos; i < line.words.size(); ++i) {
        bars = bars || (!line.words[i].quoted && line.words[i].text == "|");
    }
    while (!line.AtEnd() && !line.PeekIs("in")) {
        CallPattern pattern;
        if (bars) {
            if (line.PeekIs("|")) {
                return line.Error("a call is missing before a |");
            }
            if (!ReadCallPattern(line, &pattern)) {
                return false;
            }
            if (!line.AtEnd() && !line.PeekIs("in") && !line.Accept("|")) {
                return line.Error("expected | between two calls, not " + line.Peek());
            }
        } else {
            pattern.native = NativeNamed(line, line.words[line.pos++].text);
            if (pattern.native == nullptr) {
                return false;
            }
        }
        out->push_back(std::move(pattern));
    }
    return true;
}

// "sequence": the calls of the frames are exactly these. "order": these calls come
// in this order, other calls may come between them.
bool ExpectSequence(Line& line, bool whole) {
    std::vector<CallPattern> want;
    Frames frames;
    if (!ReadSequence(line, &want) || !ReadFrames(line, &frames) || !line.End()) {
        return false;
    }
    const auto calls = CallsInFrames(line.session.trace(), frames);
    std::size_t matched = 0; // calls of want found so far
    std::size_t i = 0;       // calls looked at
    for (; i < calls.size() && matched < want.size(); ++i) {
        if (want[matched].Matches(*calls[i])) {
            ++matched;
        } else if (whole) {
            break;
        }
    }
    std::string difference;
    if (matched < want.size()) {
        difference = whole ? "; call " + std::to_string(i + 1) + " should be " + want[matched].Text()
                           : "; first missing: " + want[matched].Text();
    } else if (whole && i < calls.size()) {
        difference = "; call " + std::to_string(i + 1) + " is one too many";
    }
    if (!difference.empty()) {
        line.Fail("the calls in " + frames.text + " were: " + DescribeCalls(calls) + difference);
    }
    return true;
}

bool ExpectDictionary(Line& line) {
    std::string name;
    std::string state;
    if (!line.Word(&name, "dictionary") || !line.Word(&state, "loaded, requested or released") ||
        !line.End()) {
        return false;
    }
    const auto& dictionaries = line.world().textureDictionaries();
    auto it = dictionaries.find(name);
    const TextureDictionary d = it != dictionaries.end() ? it->second : TextureDictionary{};
    const std::string now = d.loaded ? "loaded" : d.requested ? "requested" : "released";
    if (state != "loaded" && state != "requested" && state != "released") {
        return line.Error("expected loaded, requested or released, not " + state);
    }
    if (now != state) {
        line.Fail("dictionary " + JsonString(name) + " is " + now);
    }
    return true;
}

bool ExpectDrawn(Line& line, bool want) {
    const DrawList& draws = line.world().lastFrameDrawList();
    std::string what;
    if (!line.Word(&what, "text, sprite or nothing")) {
        return false;
    }
    if (what == "nothing") {
        if (!line.End()) {
            return false;
        }
        if (want && !draws.empty()) {
            line.Fail(std::to_string(draws.size()) + " things were drawn in the last frame");
        }
        return true;
    }
    bool found = false;
    std::string description;
    if (what == "text") {
        std::string text;
        if (!line.Word(&text, "text") || !line.End()) {
            return false;
        }
        description = "text " + JsonString(text);
        for (const DrawItem& item : draws) {
            found =
                found || (std::holds_alternative<DrawnText>(item) && std::get<DrawnText>(item).text == text);
        }
    } else if (what == "sprite") {
        std::string dictionary;
        std::string texture;
        if (!line.Word(&dictionary, "dictionary") || !line.Word(&texture, "texture") || !line.End()) {
            return false;
        }
        description = "sprite " + JsonString(dictionary) + " " + JsonString(texture);
        for (const DrawItem& item : draws) {
            if (const auto* sprite = std::get_if<DrawnSprite>(&item)) {
                found = found || (sprite->dictionary == dictionary && sprite->texture == texture);
            }
        }
    } else {
        return line.Error("expected text, sprite or nothing, not " + what);
    }
    if (found != want) {
        line.Fail(description + (want ? " was not drawn" : " was drawn") + " in the last frame");
    }
    return true;
}

bool ExpectVehicle(Line& line, const std::string& name) {
    const Vehicle* vehicle = line.VehicleNamed(name);
    if (vehicle == nullptr) {
        return false;
    }
    VehicleState state = vehicle->state; // read through a copy: expectations change nothing
    while (!line.AtEnd()) {
        Property property;
        if (!ReadProperty(line, state, &property)) {
            return false;
        }
        if (*property.field != property.value) {
            line.Fail(name + " " + property.text + ": found " + PropertyValueText(property, *property.field));
        }
    }
    return true;
}

bool Expect(Line& line) {
    std::string what;
    if (!line.Word(&what, "what to expect")) {
        return false;
    }
    if (what == "feed") {
        return ExpectFeed(line);
    }
    if (what == "timescale") {
        return ExpectTimeScale(line);
    }
    if (what == "radio") {
        return ExpectRadio(line);
    }
    if (what == "withheld") {
        return ExpectWithheld(line, true);
    }
    if (what == "call") {
        return ExpectCall(line, 0, true);
    }
    if (what == "calls") {
        int32_t count = 0;
        return line.Int(&count, "call count") && ExpectCall(line, count, false);
    }
    if (what == "sequence") {
        return ExpectSequence(line, true);
    }
    if (what == "order") {
        return ExpectSequence(line, false);
    }
    if (what == "dictionary") {
        return ExpectDictionary(line);
    }
    if (what == "drawn") {
        return ExpectDrawn(line, true);
    }
    if (what == "no" && line.Accept("call")) {
        return ExpectCall(line, 0, false);
    }
    if (what == "not" && line.Accept("withheld")) {
        return ExpectWithheld(line, false);
    }
    if (what == "not" && line.Accept("drawn")) {
        return ExpectDrawn(line, false);
    }
    if (line.world().FindVehicleByName(what) != nullptr) {
        return ExpectVehicle(line, what);
    }
    return line.Error("cannot expect " + what);
}

const Command kCommands[] = {
    {"setting", &Setting},
    {"setting-raw", &SettingRaw},
    {"settings-file", &SettingsFile},
    {"vehicle", &VehicleCommand},
    {"ped", &PedCommand},
    {"player", &PlayerCommand},
    {"enter", &Enter},
    {"leave", &Leave},
    {"seat", &Seat},
    {"unseat", &Unseat},
    {"delete", &Delete},
    {"hold", &Hold},
    {"release", &Release},
    {"tap", &Tap},
    {"axis", &Axis},
    {"set", &Set},
    {"texture-delay", &TextureDelay},
    {"screen", &Screen},
    {"result", &Result},
    {"key", &Key},
    {"run", &Run},
    {"picture", &PictureCommand},
    {"contact-sheet", &ContactSheetCommand},
    {"expect", &Expect},
};

} // namespace

bool ExecuteLine(Session& session, const std::string& where, const std::string& text) {
    std::vector<Token> words;
    std::string problem;
    const std::size_t first = text.find_first_not_of(" \t");
    if (IsSettingLine(text)) {
        words.push_back({text.substr(first, text.find_first_of(" \t", first) - first), false});
    } else if (!Tokenize(text, &words, &problem)) {
        session.StopScenario(where + ": " + problem);
        return false;
    }
    if (words.empty()) {
        return true;
    }
    Line line(session, where, text, std::move(words));
    for (const Command& command : kCommands) {
        if (line.words[0].text == command.name && !line.words[0].quoted) {
            return command.run(line);
        }
    }
    return line.Error("unknown command " + line.words[0].text);
}

std::unique_ptr<CallTally> MakeCallTally(Session& session, std::string_view text, bool perRun) {
    std::vector<Token> words;
    std::string problem;
    if (!Tokenize(text, &words, &problem)) {
        return nullptr;
    }
    Line line(session, "", std::string(text), std::move(words));
    line.quiet = true;
    line.pos = 0;
    int32_t count = 0;
    const bool counts =
        line.Accept("expect") && (line.Accept("call") || (line.Accept("no") && line.Accept("call")) ||
                                  (line.Accept("calls") && line.Int(&count, "call count")));
    CallPattern pattern;
    if (!counts || !ReadCallPattern(line, &pattern)) {
        return nullptr;
    }
    return std::make_unique<CallTally>(
        pattern.native, [pattern](const CallRecord& record) { return pattern.Matches(record); }, perRun);
}

} // namespace sim
