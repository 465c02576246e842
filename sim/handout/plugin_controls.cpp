/*
 * Finds out which controls the plug-in reads and how long its timings last by running it in
 * scripted sessions and searching the recorded native calls. ReadPluginControls joins a table of
 * texts with the bindings read under both layouts and with the controls seen in the trace, then
 * checks the table against the combos the plug-in claims. MeasurePluginTimings gets its numbers by
 * counting frames in one run or by lengthening a script until the behaviour changes. Each run has
 * its own Session, and a failure comes back as false with a message in *error. The order of the
 * control list matters, because several functions find entries by position.
 */
#include "sim/handout/plugin_controls.h"

#include "sim/scenario/plugin_globals.h"
#include "sim/scenario/session.h"

#include "controls/control_bindings.h"
#include "host/test_hook.h"

#include <algorithm>
#include <cstddef>
#include <set>

namespace sim {

namespace {

// Runs two frames, so what a script appends starts in frame 3; the frame numbers further down
// count on that. Settings lines go in front of it.
constexpr const char* kDriving = "vehicle car kind car\nenter car driver\nrun 2\n";
constexpr const char* kAltLayout = "setting [Settings]\nsetting isUsingAlternativeHandbreak=1\n";
// The control group expected as the first argument of a control native; ControlsIn leaves out
// calls with another one.
constexpr int32_t kGroup = 2;

// The player-facing text of each binding; the order is the order a player meets
// them in: the modifier, then the combos as the plug-in tests them.
struct BindingText {
    // A pointer to member lets one row fetch its value from both the standard and the alternative
    // bindings.
    int32_t ControlBindings::*field;
    ControlUse use;
    const char* what;
    bool whileHeld;
};

// Positions carry meaning here. The modifier must come first and the menu combo second, the combos
// must stand in the order the plug-in claims them, and back must stay last among the menu rows.
const BindingText kBindingTexts[] = {
    {&ControlBindings::modifierControl, ControlUse::Modifier, "hold for the combos", false},
    {&ControlBindings::openMenuControl, ControlUse::Combo, "open the menu", false},
    {&ControlBindings::radioSkipControl, ControlUse::Combo, "skip to the next radio track", false},
    {&ControlBindings::interiorLightControl, ControlUse::Combo, "interior light on / off", false},
    {&ControlBindings::slowMotionControl, ControlUse::Combo, "slow motion (half speed) on / off", false},
    {&ControlBindings::engineControl, ControlUse::Combo, "engine: hold it off / let it run", false},
    {&ControlBindings::windowsControl, ControlUse::Combo, "all windows down / up", false},
    {&ControlBindings::leftIndicatorControl, ControlUse::Combo, "left indicator on / off", false},
    {&ControlBindings::rightIndicatorControl, ControlUse::Combo, "right indicator on / off", false},
    {&ControlBindings::closeDoorsControl, ControlUse::Combo, "shut all doors", false},
    {&ControlBindings::hoodControl, ControlUse::Combo, "open the hood", false},
    {&ControlBindings::trunkControl, ControlUse::Combo, "open the trunk (or the cargo deck)", true},
    {&ControlBindings::frontLeftDoorControl, ControlUse::Combo, "open the front left door", true},
    {&ControlBindings::frontRightDoorControl, ControlUse::Combo, "open the front right door", true},
    {&ControlBindings::menuLeftControl, ControlUse::Menu, "previous tab; on a focused door or window: left",
     false},
    {&ControlBindings::menuRightControl, ControlUse::Menu, "next tab; on a focused door or window: right",
     false},
    {&ControlBindings::menuUpControl, ControlUse::Menu, "previous item (from the first: the last)", false},
    {&ControlBindings::menuDownControl, ControlUse::Menu, "next item (from the last: the first)", false},
    {&ControlBindings::menuBackControl, ControlUse::Menu, "back: end the focus, or close the menu", false},
};

// The control argument of every call to `native` in `frame`, in call order.
std::vector<int32_t> ControlsIn(const Session& session, int frame, const char* native) {
    // Duplicates and call order are kept: callers compare the number of entries and tell left from
    // right by position.
    std::vector<int32_t> controls;
    for (const CallRecord* call : session.trace().CallsIn(frame, native)) {
        if (call->args.size() >= 2 && call->args[0].i == kGroup) {
            controls.push_back(call->args[1].i);
        }
    }
    return controls;
}

std::vector<int32_t> Without(std::vector<int32_t> controls, const std::vector<int32_t>& known) {
    // What remains keeps its order, which the comparison of combos and the pair of select controls
    // depend on.
    std::erase_if(controls,
                  [&](int32_t c) { return std::find(known.begin(), known.end(), c) != known.end(); });
    return controls;
}

std::string List(const std::vector<int32_t>& controls) {
    std::string text;
    for (int32_t c : controls) {
        text += (text.empty() ? "" : ", ") + std::to_string(c);
    }
    return "(" + text + ")";
}

// Meant to be called after each Execute and before the trace is trusted. True means that the run
// failed and *error has the session's error followed by its single failures.
bool Failed(const Session& session, std::string* error) {
    if (session.ok()) {
        return false;
    }
    *error = "the plug-in's run failed: " + session.error();
    for (const std::string& failure : session.failures()) {
        *error += "; " + failure;
    }
    return true;
}

bool ReadBindings(const char* settings, ControlBindings* bindings, std::string* error) {
    Session session;
    session.Execute(std::string(settings) + kDriving, "bindings");
    const TestHook* plugin = CallTestHook(sim::Symbol(session, kTestHookName));
    // Tested before the hook, so that a run that broke down reports its own error and not a
    // missing export.
    if (Failed(session, error)) {
        return false;
    }
    if (plugin == nullptr) {
        *error = std::string("the plug-in exports no ") + kTestHookName;
        return false;
    }
    *bindings = *plugin->controlBindings;
    return true;
}

// The fixed controls the bindings do not hold, as the plug-in reads them: the
// exit button in a plain driving frame, select in a menu frame, the steering
// with both indicators on (the left side is read first).
struct FixedControls {
    // -1 stands for not read yet. ReadFixedControls sets all five numbers or, on failure, none.
    int32_t exit = -1;
    int32_t selects[2] = {-1, -1};
    int32_t steerLeft = -1;
    int32_t steerRight = -1;
};

bool ReadFixedControls(const ControlBindings& b, FixedControls* fixed, std::string* error) {
    Session session;
    // Frames 1 and 2 are plain driving, the modifier goes down in 3, both indicators are tapped in
    // 4 and the menu combo in 5, and 6 runs with the menu open. The modifier stays held from frame
    // 3 on.
    session.Execute(std::string(kDriving) + "hold " + std::to_string(b.modifierControl) + "\nrun 1\ntap " +
                        std::to_string(b.leftIndicatorControl) + " " +
                        std::to_string(b.rightIndicatorControl) + "\nrun 1\ntap " +
                        std::to_string(b.openMenuControl) + "\nrun 1\nrun 1\n",
                    "fixed controls");
    if (Failed(session, error)) {
        return false;
    }
    // These numbers follow from the script above: 2 is the last frame before the modifier goes
    // down, and 2 + 4 = 6 is the last frame of the run. Adding or removing a frame in the script
    // means changing them too.
    const int plain = 2;        // driving, nothing pressed
    const int menu = plain + 4; // the menu opened in the frame before
    const int steering = menu;  // both indicators are on from frame 4
    // The controls are found by elimination: what the plug-in reads or disables in that frame,
    // less the bindings already known, must be the fixed ones.
    const std::vector<int32_t> exit =
        Without(ControlsIn(session, plain, "IsControlPressed"), {b.modifierControl});
    const std::vector<int32_t> selects = Without(ControlsIn(session, menu, "DisableControlAction"),
                                                 {b.modifierControl, b.menuLeftControl, b.menuRightControl,
                                                  b.menuUpControl, b.menuDownControl, b.menuBackControl});
    const std::vector<int32_t> steer = ControlsIn(session, steering, "GetControlValue");
    // Elimination works only if exactly one exit, two select and two steering controls are left.
    // With any other count the positions below would mean nothing, so the lists go into the
    // message instead.
    if (exit.size() != 1 || selects.size() != 2 || steer.size() != 2) {
        *error = "cannot tell the fixed controls apart: exit " + List(exit) + ", select " + List(selects) +
                 ", steering " + List(steer);
        return false;
    }
    fixed->exit = exit[0];
    fixed->selects[0] = selects[0];
    fixed->selects[1] = selects[1];
    fixed->steerLeft = steer[0];
    fixed->steerRight = steer[1];
    return true;
}

// The combos as the plug-in claims them with the modifier held: the same controls
// in the same order as the texts above, or the texts are out of date.
bool CheckComboOrder(const std::vector<PluginControl>& controls, std::string* error) {
    // Expects the modifier at the front of the list. It runs the standard layout, so it checks
    // control and not altControl.
    Session session;
    session.Execute(std::string(kDriving) + "hold " + std::to_string(controls.front().control) + "\nrun 1\n",
                    "combos");
    if (Failed(session, error)) {
        return false;
    }
    // The last frame of the run, number 3, is the one with the modifier held. The modifier is
    // disabled there as well and has to be taken out before comparing.
    const std::vector<int32_t> claimed =
        Without(ControlsIn(session, session.frame(), "DisableControlAction"), {controls.front().control});
    std::vector<int32_t> described;
    for (const PluginControl& control : controls) {
        if (control.use == ControlUse::Combo) {
            described.push_back(control.control);
        }
    }
    // Compares contents and order, so a combo that is added, dropped or moved in the plug-in fails
    // here until the table of texts follows.
    if (claimed != described) {
        *error = "the plug-in tests the combos " + List(claimed) + ", the texts describe " + List(described);
        return false;
    }
    return true;
}

} // namespace

bool ReadPluginControls(std::vector<PluginControl>* controls, std::string* error) {
    ControlBindings standard{};
    ControlBindings alternative{};
    FixedControls fixed;
    if (!ReadBindings("", &standard, error) || !ReadBindings(kAltLayout, &alternative, error) ||
        !ReadFixedControls(standard, &fixed, error)) {
        return false;
    }
    // The list is emptied only after all the reads have worked, so a failure up to here leaves the
    // caller's old list alone. If the check of the combos fails at the end, the new list stays in
    // place although the result is false.
    controls->clear();
    for (const BindingText& text : kBindingTexts) {
        // Both layouts go into one entry. For a binding that the setting does not move, the two
        // indices are equal, and the guide uses a difference between them to recognise the second
        // layout.
        controls->push_back(
            {text.use, text.what, standard.*text.field, alternative.*text.field, "", -1, text.whileHeld});
        if (text.field == &ControlBindings::menuDownControl) {
            // Select is read after down and before back.
            controls->push_back({ControlUse::Menu,
                                 "select: switch or press the item, or focus a door or window",
                                 fixed.selects[0], fixed.selects[0], "", fixed.selects[1], false});
        }
    }
    // The exit, steer left and steer right entries must stay the last three in this order:
    // CollectReadControls takes the exit from the third place from the end.
    controls->push_back({ControlUse::Driving,
                         "get out: a short press leaves the engine running, a long one stops it", fixed.exit,
                         fixed.exit, "", -1, false});
    controls->push_back({ControlUse::Driving, "steer left: ends the left indicator after a left turn",
                         fixed.steerLeft, fixed.steerLeft, "", -1, true});
    controls->push_back({ControlUse::Driving, "steer right: ends the right indicator after a right turn",
                         fixed.steerRight, fixed.steerRight, "", -1, true});
    return CheckComboOrder(*controls, error);
}

namespace {

// The first frame from `from` on in which `text` is posted or its notification removed.
int FrameOfText(const Session& session, const std::string& text, int from) {
    // Goes through the calls in the order of the trace and stops at the first match; -1 means
    // there is none.
    for (const CallRecord& call : session.trace().all()) {
        if (call.frame >= from && std::string(call.name()) == "AddTextComponentString" &&
            !call.args.empty() && call.args[0].s == text) {
            return call.frame;
        }
    }
    return -1;
}

// Here too -1 means no such call. With `from` set to the last frame, callers use it to ask whether
// the call was made in that very frame.
int FrameOf(const Session& session, const char* native, int from) {
    for (const CallRecord& call : session.trace().all()) {
        if (call.frame >= from && std::string(call.name()) == native) {
            return call.frame;
        }
    }
    return -1;
}

// Disabling a control in a frame is how the plug-in keeps it from the game, so this tells who has
// the button in that frame.
bool Withholds(const Session& session, int frame, int32_t control) {
    const std::vector<int32_t> disabled = ControlsIn(session, frame, "DisableControlAction");
    return std::find(disabled.begin(), disabled.end(), control) != disabled.end();
}

std::string Number(int32_t value) { return std::to_string(value); }

// Frames from posting `text` (empty: the run's first notification, the banner)
// to its removal, in a run of `lines`.
bool Lifetime(const std::string& lines, const std::string& text, int* frames, std::string* error) {
    Session session;
    session.Execute(lines, "lifetime");
    if (Failed(session, error)) {
        return false;
    }
    const int posted = text.empty() ? FrameOf(session, "PostNotification", 1) : FrameOfText(session, text, 1);
    // The search starts one frame after the post, so a removal in the posting frame itself, such
    // as that of a replaced notification, does not count. The first later removal is taken,
    // whichever notification it belongs to. Posted in frame 10 and removed in 130 gives 120.
    const int removed = posted < 0 ? -1 : FrameOf(session, "RemoveNotification", posted + 1);
    if (removed < 0) {
        *error =
            (text.empty() ? "the banner" : "\"" + text + "\"") + " was not posted and removed within the run";
        return false;
    }
    *frames = removed - posted;
    return true;
}

// The fewest frames of hard steering (the stick all the way over) after which the
// left indicator goes off with the stick back at rest: counted from a frame at rest
// after switching it on, or with the stick hard already as it is switched on.
bool TurnFrames(const ControlBindings& b, const FixedControls& fixed, bool fromRest, int* frames,
                std::string* error) {
    const std::string modifier = Number(b.modifierControl);
    const std::string steer = Number(fixed.steerLeft);
    *frames = 0;
    // Each length gets a new session, so no steering carries over from the previous try. If no
    // length up to 200 works, the result is true with 0 frames, which MeasurePluginTimings turns
    // into an error.
    for (int hard = 1; hard <= 200; ++hard) {
        Session session;
        // From rest with hard = 3: the modifier goes down in frame 3, the indicator is tapped in
        // 4, the stick rests in 5, is hard over in 6 to 8 and back at 127 in 9. Otherwise the
        // stick is over from frame 3 on, and the counted frames are 5 to 7.
        session.Execute("vehicle car kind car\nenter car driver\nrun 2\n" +
                            (fromRest ? std::string() : "axis " + steer + " 254\n") + "hold " + modifier +
                            "\nrun 1\ntap " + Number(b.leftIndicatorControl) + "\nrun 1\nrelease " +
                            modifier + "\n" + (fromRest ? "run 1\naxis " + steer + " 254\n" : "") + "run " +
                            Number(hard) + "\naxis " + steer + " 127\nrun 1\n",
                        "turn");
        if (Failed(session, error)) {
            return false;
        }
        // Looks at the last frame alone, because switching the indicator on made the same call
        // earlier. The arguments are not examined: any such call with the stick back at rest
        // counts as switching off.
        if (FrameOf(session, "SetVehicleIndicatorLights", session.frame()) == session.frame()) {
            *frames = hard;
            return true;
        }
    }
    return true;
}

// The shortest exit hold after which getting out posts "Engine Off" (0: none up to 200).
bool ExitLongFrames(const FixedControls& fixed, const std::string& car, int* frames, std::string* error) {
    *frames = 0;
    // The hold grows by one frame a try, so the first that brings up the text is the shortest. The
    // second condition ends the loop after that hit.
    for (int held = 1; held <= 200 && *frames == 0; ++held) {
        Session session;
        session.Execute(car + "run 2\nhold " + Number(fixed.exit) + "\nrun " + Number(held) + "\nrelease " +
                            Number(fixed.exit) + "\nleave\nrun 1\n",
                        "exit hold");
        if (Failed(session, error)) {
            return false;
        }
        if (FrameOfText(session, "Engine Off", session.frame()) == session.frame()) {
            *frames = held;
        }
    }
    return true;
}

// The longest gap between two taps that hands the modifier to the game.
bool DoubleTapFrames(const ControlBindings& b, const std::string& car, int* frames, std::string* error) {
    const std::string modifier = Number(b.modifierControl);
    *frames = 0;
    // For gap = 3 the taps fall in frames 3 and 6, and the test looks at frame 7, the one after
    // the second tap. The first gap that leaves the modifier withheld ends the search, and the
    // last one that worked is the result; 0 means that not even a gap of 1 did.
    for (int gap = 1; gap <= 200; ++gap) {
        Session session;
        session.Execute(car + "run 2\ntap " + modifier + "\nrun " + Number(gap) + "\ntap " + modifier +
                            "\nrun 2\n",
                        "double tap");
        if (Failed(session, error)) {
            return false;
        }
        if (Withholds(session, session.frame(), b.modifierControl)) {
            break;
        }
        *frames = gap;
    }
    return true;
}

// After a double tap whose second press is held: the first frame after the
// last one with the button down in which the modifier is withheld again.
bool RearmFrames(const ControlBindings& b, const std::string& car, int* frames, std::string* error) {
    const std::string modifier = Number(b.modifierControl);
    Session session;
    session.Execute(car + "run 2\ntap " + modifier + "\nrun 1\nhold " + modifier + "\nrun 5\nrelease " +
                        modifier + "\nrun 400\n",
                    "re-arm");
    if (Failed(session, error)) {
        return false;
    }
    // Two frames of driving, one for the first tap and five with the button held make 8 the last
    // frame with it down. It must follow the script above.
    const int lastDown = 2 + 1 + 5;
    *frames = 0;
    // The button is up from frame 9 on. A result of 1 would mean the modifier was withheld at once
    // and never handed over, so the caller rejects it; 0 means it was not withheld again within
    // the 400 frames.
    for (int frame = lastDown + 1; frame <= session.frame() && *frames == 0; ++frame) {
        if (Withholds(session, frame, b.modifierControl)) {
            *frames = frame - lastDown;
        }
    }
    return true;
}

} // namespace

bool MeasurePluginTimings(PluginTimings* timings, std::string* error) {
    ControlBindings b{};
    FixedControls fixed;
    if (!ReadBindings("", &b, error) || !ReadFixedControls(b, &fixed, error)) {
        return false;
    }
    const std::string modifier = Number(b.modifierControl);
    const std::string car = "vehicle car kind car\nenter car driver\n";
    // The chain stops at the first measurement that fails, so *error is about that one, and fields
    // measured before it are already filled. The radio run drives 200 frames first because the
    // banner has to be gone by then: its removal would otherwise be taken for that of "Radio
    // Skipped".
    if (!Lifetime(car + "run 400\n", "", &timings->bannerFrames, error) ||
        !Lifetime(car + "run 200\nhold " + modifier + "\nrun 1\ntap " + Number(b.radioSkipControl) +
                      "\nrun 1\nrelease " + modifier + "\nrun 200\n",
                  "Radio Skipped", &timings->notificationFrames, error) ||
        !ExitLongFrames(fixed, car, &timings->exitLongFrames, error) ||
        !DoubleTapFrames(b, car, &timings->doubleTapFrames, error) ||
        !TurnFrames(b, fixed, true, &timings->turnFrames, error) ||
        !TurnFrames(b, fixed, false, &timings->turnFramesMidTurn, error) ||
        !RearmFrames(b, car, &timings->rearmFrames, error)) {
        return false;
    }
    // The searches report "not found" as a number and not as a failure, so it is caught here. The
    // two notification lifetimes need no test, since Lifetime itself fails without a removal.
    if (timings->exitLongFrames == 0 || timings->doubleTapFrames == 0 || timings->rearmFrames <= 1 ||
        timings->turnFrames == 0 || timings->turnFramesMidTurn == 0) {
        *error = "cannot measure the exit hold, the double tap, the re-arm or the turn";
        return false;
    }
    return true;
}

bool CollectReadControls(std::vector<int32_t>* controls, std::string* error) {
    // A set, because the same control is read in many frames; it also puts the result in ascending
    // order without duplicates.
    std::set<int32_t> read;
    std::vector<PluginControl> known;
    if (!ReadPluginControls(&known, error)) {
        return false;
    }
    const char* natives[] = {"DisableControlAction",     "IsDisabledControlJustPressed",
                             "IsDisabledControlPressed", "IsControlPressed",
                             "IsControlJustPressed",     "GetControlValue"};
    for (const char* settings : {"", kAltLayout}) {
        // Every combo, then the menu opened and each of its buttons, then out.
        std::string lines =
            std::string(settings) + kDriving + "hold " + Number(known.front().control) + "\nrun 1\n";
        for (const PluginControl& control : known) {
            // known[1] opens the menu, and the combos are off while that is open, so it is left
            // out here and tapped after the others.
            if (control.use == ControlUse::Combo && control.control != known[1].control) {
                // Where the layouts differ, both buttons are tapped together, so the same line
                // works under either setting.
                lines += "tap " + Number(control.control) +
                         (control.altControl != control.control ? " " + Number(control.altControl) : "") +
                         "\nrun 1\n";
            }
        }
        lines += "tap " + Number(known[1].control) + "\nrun 1\nrelease " + Number(known.front().control) +
                 "\nrun 30\n";
        // Back is the last menu entry in the list, so the other buttons get their turn before it
        // can close the menu.
        for (const PluginControl& control : known) {
            if (control.use == ControlUse::Menu) {
                lines += "tap " + Number(control.control) + "\nrun 2\n";
            }
        }
        // Third from the end, as ReadPluginControls appends the exit, steer left and steer right
        // last.
        const std::string exit = Number(known[known.size() - 3].control);
        lines += "hold " + exit + "\nrun 3\nrelease " + exit + "\nleave\nrun 2\n";
        Session session;
        session.Execute(lines, "every control");
        if (Failed(session, error)) {
            return false;
        }
        for (const char* native : natives) {
            for (const CallRecord& call : session.trace().all()) {
                // The second argument is the control index in all six natives. The group in the
                // first argument is not compared here, unlike in ControlsIn.
                if (std::string(call.name()) == native && call.args.size() >= 2) {
                    read.insert(call.args[1].i);
                }
            }
        }
    }
    controls->assign(read.begin(), read.end());
    return true;
}

} // namespace sim
