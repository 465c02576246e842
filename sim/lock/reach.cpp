/*
 * Works out from recorded runs how many frames touched each named part of the plug-in. Everything
 * fills the table with zeros for the names listed here, and Count then adds to it, so whatever is
 * still zero is what Missing returns. Count looks at a distinct body once and credits it with the
 * number of frames that use it. For a body, FrameReach first parses the lines, then settles
 * whether the frame was driving and ran the combos, and lastly reads stages, combos and menu
 * actions off the calls and story lines. The strings found must equal the listed ones letter for
 * letter, or the listed entry stays at zero.
 */
#include "sim/lock/reach.h"

#include <set>

namespace lock {

namespace {

// The frame's stages as the plug-in runs them, and the driving aids' parts.
constexpr const char* kStages[] = {
    "vehicle tracking",
    "version banner",
    "menu drawn",
    "not driving",
    "leaving the vehicle",
    "engine left running",
    "engine stopped on leaving",
    "modifier",
    "driving aids",
    "engine held off",
    "brake lights at a standstill",
    "indicator cancelled",
    "notification countdown",
    "quick-action combos",
    "menu navigation",
};

// Compared whole with the name in a "menu: tab" story line, so a tab renamed in the menu must be
// renamed here too.
constexpr const char* kTabs[] = {"LIGHTS",  "DOORS",  "WINDOWS", "ENGINE",  "CUSTOMS",
                                 "MY CARS", "MANAGE", "CHEATS",  "SETTINGS"};

// Each combo by its button (the right indicator has two, one per handbrake layout).
constexpr const char* kCombos[] = {"27 open menu",
                                   "85 radio",
                                   "74 interior light",
                                   "80 slow motion",
                                   "244 engine",
                                   "19 windows",
                                   "68 left indicator",
                                   "76 right indicator",
                                   "73 right indicator (alternative)",
                                   "79 shut doors",
                                   "3 hood",
                                   "4 trunk",
                                   "5 front left door",
                                   "6 front right door"};

// Toggles and buttons act on select, doors and windows on a push either way.
constexpr const char* kSelected[] = {"Left Indicator",
                                     "Right Indicator",
                                     "Interiror Light",
                                     "Neon Left",
                                     "Neon Right",
                                     "Neon Front",
                                     "Neon Back",
                                     "Siren",
                                     "Search Light",
                                     "Close All Doors",
                                     "Force Close",
                                     "Unbreakable Doors",
                                     "Rollup All Windows",
                                     "Auto Turn Off Indicator",
                                     "Using A As Handbrake",
                                     "Manual Engine Start",
                                     "Brake Lights On Idle",
                                     "Leave Engine On",
                                     "Show Notifections",
                                     "In Development"};
// Each of these gives two entries in Everything, one for left and one for right: 12 items make 24
// things to reach.
constexpr const char* kPushed[] = {"Front Left Door",
                                   "Front Right Door",
                                   "Rear Left Door",
                                   "Rear Right Door",
                                   "Hood",
                                   "Trunk",
                                   "Back",
                                   "Back 2",
                                   "Front Left Window",
                                   "Front Right Window",
                                   "Back Left Window",
                                   "Back Right Window"};

// Must match the posted text exactly; StoryReach looks for it with its quotation marks, so a
// longer or shorter post does not count.
constexpr const char* kBanner = "Velmarin V 1.4 By Tovrane [Gamepad Only]";

// The three parts stay text as traced, so comparisons are made against strings such as "2,99" and
// not against numbers.
struct Call {
    std::string native;
    std::string args; // as the trace writes them, without the brackets
    std::string result;
};

// A body's line "c "native":"X","hash":"0x..","args":[...],"result":R}".
bool ParseCall(const std::string& line, Call* call) {
    if (line.compare(0, 2, "c ") != 0) {
        return false;
    }
    // The offsets further down are the lengths of these markers: 10, 9 and 11 characters.
    const std::size_t name = line.find("\"native\":\"");
    const std::size_t args = line.find(",\"args\":[");
    // Searched from the end, so that the same characters inside a string argument do not cut the
    // arguments short.
    const std::size_t result = line.rfind("],\"result\":");
    if (name == std::string::npos || args == std::string::npos || result == std::string::npos) {
        return false;
    }
    call->native = line.substr(name + 10, line.find('"', name + 10) - (name + 10));
    call->args = line.substr(args + 9, result - (args + 9));
    // The last character of the line is the object's closing brace and is left out: a line ending
    // in "result":1} gives "1".
    call->result = line.substr(result + 11, line.size() - (result + 11) - 1);
    return true;
}

// The text between BEFORE at the line's start and AFTER at its end, or an empty string when the
// line has another shape. An empty match looks the same as no match, which suits the callers: they
// skip both.
std::string Quoted(const std::string& line, const std::string& before, const std::string& after) {
    // The length test comes before the second comparison, which would otherwise start outside a
    // short line or let one quotation mark serve as both the opening and the closing one.
    if (line.compare(0, before.size(), before) != 0 || line.size() < before.size() + after.size() ||
        line.compare(line.size() - after.size(), after.size(), after) != 0) {
        return "";
    }
    return line.substr(before.size(), line.size() - before.size() - after.size());
}

using Reached = std::set<std::pair<std::string, std::string>>;

// A frame body's calls and story lines.
void ReadBody(const std::string& body, std::vector<Call>* calls, std::vector<std::string>* story) {
    // The calls must keep their order, since CallStage looks at the call that follows. A line that
    // is neither a parsable call nor a story line is dropped.
    for (const std::string& line : BodyLines(body)) {
        Call call;
        if (ParseCall(line, &call)) {
            calls->push_back(call);
        } else if (line.compare(0, 2, "s ") == 0) {
            story->push_back(line.substr(2));
        }
    }
}

// The stage a call (followed by NEXT, or nullptr) shows the frame in, or nullptr.
const char* CallStage(const Call& call, const Call* next, bool driving) {
    // The first matching branch decides, so a call shows at most one stage; a frame collects
    // several through its different calls. DRIVING describes the whole frame and must be known
    // before the first call is judged.
    if (call.native == "GetPlayerPed") {
        return "vehicle tracking";
    } else if (call.native == "DrawSprite") {
        return "menu drawn";
    } else if (call.native == "SetTimeScale" && !driving && call.args == "1") {
        return "leaving the vehicle";
    } else if (call.native == "IsControlPressed" && call.args == "2,75" && driving) {
        return "driving aids";
    } else if (call.native == "SetVehicleEngineOn" && driving && call.args.find(",0,") != std::string::npos) {
        return "engine held off";
    } else if (call.native == "SetVehicleBrakeLights" && driving && call.args.ends_with(",1")) {
        return "brake lights at a standstill";
    } else if (call.native == "GetControlValue" && next != nullptr &&
               next->native == "SetVehicleIndicatorLights" && next->args.ends_with(",0")) {
        return "indicator cancelled";
    } else if (call.native == "RemoveNotification" && driving &&
               (next == nullptr || next->native != "BeginNotification")) {
        return "notification countdown";
    } else if (call.native == "GetScreenResolution") {
        return "menu navigation";
    }
    return nullptr;
}

// The combo of a button read pressed (other than the modifier) in a frame that
// runs the combos.
void ComboPressed(const Call& call, Reached* found) {
    // Any result other than "0" counts as pressed. Control 99 is the modifier, which FrameReach
    // uses to recognise driving, so it is no combo.
    if ((call.native == "IsDisabledControlJustPressed" || call.native == "IsDisabledControlPressed") &&
        call.result != "0" && call.args != "2,99") {
        // Drops the first argument and its comma, which must be two characters together: "2,244"
        // becomes "244".
        const std::string control = call.args.substr(2);
        for (const char* combo : kCombos) {
            const std::string name = combo;
            // The space is compared as well, so control "7" does not match "74 interior light" and
            // control "3" finds just "3 hood".
            if (name.compare(0, control.size() + 1, control + " ") == 0) {
                found->insert({"combo", name});
            }
        }
    }
}

// What the frame's story lines tell: the banner, the engine on leaving, the
// menu's tabs and item actions.
void StoryReach(const std::vector<std::string>& story, bool driving, Reached* found) {
    auto stage = [&](const char* name) { found->insert({"stage", name}); };
    for (const std::string& line : story) {
        if (line.find(" posted: \"" + std::string(kBanner) + "\"") != std::string::npos) {
            stage("version banner");
        }
        // The same post in a driving frame says nothing about leaving the vehicle, so it is
        // ignored there.
        if (!driving && line.ends_with(" posted: \"Engine On\"")) {
            stage("engine left running");
        }
        if (!driving && line.ends_with(" posted: \"Engine Off\"")) {
            stage("engine stopped on leaving");
        }
        if (const std::string tab = Quoted(line, "menu: tab ", ""); !tab.empty()) {
            found->insert({"tab", tab});
        }
        if (const std::string item = Quoted(line, "menu: select on \"", "\""); !item.empty()) {
            found->insert({"item action", "select " + item});
        }
        for (const char* side : {"left", "right"}) {
            // The line menu: "Hood" pushed left becomes "push Hood left", the form in which
            // Everything lists it.
            const std::string after = std::string("\" pushed ") + side;
            if (const std::string item = Quoted(line, "menu: \"", after); !item.empty()) {
                found->insert({"item action", "push " + item + " " + side});
            }
        }
    }
}

// What one frame body reached.
Reached FrameReach(const std::string& body) {
    // A set, so something done twice within a frame still counts as one frame.
    Reached found;
    std::vector<Call> calls;
    std::vector<std::string> story;
    ReadBody(body, &calls, &story);
    bool driving = false;
    bool combos = false;
    // A pass of its own over all calls: the telling call may come after calls whose stage depends
    // on it. Reading control 99 as just pressed marks a driving frame, and disabling control 244
    // marks one that runs the combos.
    for (const Call& call : calls) {
        driving = driving || (call.native == "IsDisabledControlJustPressed" && call.args == "2,99");
        combos = combos || (call.native == "DisableControlAction" && call.args == "2,244,0");
    }
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call* next = i + 1 < calls.size() ? &calls[i + 1] : nullptr;
        if (const char* stage = CallStage(calls[i], next, driving); stage != nullptr) {
            found.insert({"stage", stage});
        }
        if (combos) {
            ComboPressed(calls[i], &found);
        }
    }
    // Exactly one of the two is added for any body, so a frame without calls counts as "not
    // driving".
    found.insert({"stage", driving ? "modifier" : "not driving"});
    if (combos) {
        found.insert({"stage", "quick-action combos"});
    }
    StoryReach(story, driving, &found);
    return found;
}

} // namespace

// The starting value of the table. Without these zeros an unreached name would be absent, and
// neither Missing nor the totals in Report could show it.
std::map<std::string, std::map<std::string, int64_t>> Reach::Everything() {
    std::map<std::string, std::map<std::string, int64_t>> all;
    for (const char* stage : kStages) {
        all["stage"][stage] = 0;
    }
    for (const char* tab : kTabs) {
        all["tab"][tab] = 0;
    }
    for (const char* combo : kCombos) {
        all["combo"][combo] = 0;
    }
    for (const char* item : kSelected) {
        all["item action"][std::string("select ") + item] = 0;
    }
    for (const char* item : kPushed) {
        all["item action"][std::string("push ") + item + " left"] = 0;
        all["item action"][std::string("push ") + item + " right"] = 0;
    }
    return all;
}

// A name that is not in the table yet is added, starting from zero, and then raises the total of
// its kind in Report.
void Reach::Mark(const std::string& kind, const std::string& what, int64_t frames) {
    reached[kind][what] += frames;
}

// Adds to what earlier runs reached, so one Reach can gather many sessions. The cost of parsing
// follows the distinct bodies, not the frames: with frames 0, 1, 0, 0 the uses are 3 and 1, and
// whatever body 0 shows gains 3. The indices in the run must lie within its bodies; they are not
// checked here.
void Reach::Count(const RecordedRun& run) {
    std::vector<int64_t> uses(run.bodies.size(), 0);
    for (const int32_t body : run.frames) {
        uses[static_cast<std::size_t>(body)] += 1;
    }
    for (std::size_t i = 0; i < run.bodies.size(); ++i) {
        for (const auto& [kind, what] : FrameReach(run.bodies[i])) {
            Mark(kind, what, uses[i]);
        }
    }
}

// The order is that of the maps, by kind and then by name, so equal counts give an equal list.
std::vector<std::string> Reach::Missing() const {
    std::vector<std::string> missing;
    for (const auto& [kind, whats] : reached) {
        for (const auto& [what, frames] : whats) {
            if (frames == 0) {
                missing.push_back(kind + " " + what);
            }
        }
    }
    return missing;
}

// A summary line for each kind, such as "tab: 7 of 9 reached", followed by an indented line with
// the frames of each entry, including those at zero.
std::string Reach::Report() const {
    std::string text;
    for (const auto& [kind, whats] : reached) {
        int64_t count = 0;
        for (const auto& [what, frames] : whats) {
            count += frames > 0 ? 1 : 0;
        }
        text += kind + ": " + std::to_string(count) + " of " + std::to_string(whats.size()) + " reached\n";
        for (const auto& [what, frames] : whats) {
            text += "  " + what + ": " + std::to_string(frames) + " frames\n";
        }
    }
    return text;
}

} // namespace lock
