/*
 * Turns one stream of random draws into scenario lines: first a set-up text, then steps of
 * commands with the frames to run after them. A step comes from a queue of planned steps (a menu
 * walk or a driver's habit) or, when that is empty, from one to three weighted random actions.
 * Button commands go through Press and LetGo, which keep the held and touched sets in line with
 * the text. Setup has to run before Next, since ped moves pick from the vehicles it adds.
 */
#include "sim/soak/random_play.h"

#include "sim/soak/random_tables.h"

#include <climits>
#include <cstdio>
#include <iterator>

namespace soak {

namespace {

// Every control the plug-in reads: the combos and menu buttons, the modifier, the
// exit button, steering and the two select buttons.
constexpr int32_t kReadControls[] = {99, 85, 74, 244, 19, 68, 76, 73, 79, 3, 4, 5, 6, 80, 27, 75, 63, 64};
constexpr int32_t kModifier = 99;
constexpr int32_t kOpenMenu = 27;
constexpr int32_t kMenuButtons[] = {85, 74, 27, 19, 80, 73, 76};
// The read controls without the modifier, the exit button and the steering, so a combo does not
// press its own modifier again.
constexpr int32_t kComboButtons[] = {85, 74, 244, 19, 68, 76, 73, 79, 3, 4, 5, 6, 80, 27};
constexpr int32_t kSteering[] = {63, 64};

// Queries whose answer the game may give with any bits set.
constexpr const char* kQueries[] = {
    "IsVehicleNeonLightEnabled", "IsVehicleSirenOn", "IsVehicleSearchlightOn",
    "IsVehicleStopped",          "IsVehicleModel",   "HasStreamedTextureDictLoaded",
    "IsThisModelAPlane",         "IsThisModelAHeli"};

constexpr const char* kDictionaries[] = {"mphud", "helicopterhud"};

} // namespace

// The state moves on by an odd constant and wraps, so a seed of 0 works like any other; the shifts
// and multiplications then mix a copy of it.
uint64_t Random::Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Scales the top 32 bits of a draw to the bound instead of taking a remainder: a top half of
// 0x80000000 with bound 100 gives 50. It takes one draw whatever the bound.
uint32_t Random::Below(uint32_t bound) { return static_cast<uint32_t>(((Next() >> 32) * bound) >> 32); }

int32_t Random::Between(int32_t low, int32_t high) {
    // Worked out in 64 bits because the full int32_t range has 2^32 values, which 32 bits cannot
    // hold. Needs low <= high: with high one below low the span would be 0 and the remainder below
    // would divide by zero.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(high) - low) + 1;
    return static_cast<int32_t>(low + static_cast<int64_t>(Next() % span));
}

RandomPlay::RandomPlay(uint64_t seedValue, PlayStyle playStyle)
    : random(seedValue), seed(seedValue), style(playStyle) {
    peds.push_back({"player", -1, 0});
    // Handle 1 is the player's until Setup draws another, so FreshHandle does not give it to a
    // vehicle or ped.
    handles.insert(1);
    // The default models are booked with their kinds up front, so that a random draw of the same
    // number cannot be given to another kind in ModelFor.
    models[kDefaultCar] = Kind::Car;
    models[kDefaultPlane] = Kind::Plane;
    models[kDefaultHeli] = Kind::Heli;
    if (style.variedGame) {
        game.Start(static_cast<uint32_t>(VarySeed()), sim::kVaryEverything); // as the set-up's vary line
    }
}

std::string RandomPlay::Setup() {
    std::string out;
    // A settings file, or none; its values are the ones that mean something to the
    // plug-in, and some that do not.
    if (random.Chance(80)) {
        const char* values[] = {"0", "1", "2", "-1", "", "0x1", "yes", " 1 ;on", "4294967297"};
        const char* keys[] = {"isUsingAlternativeHandbreak", "autoTurnOffIndicator",
                              "autoTurnOnBrakelightsOnIdle", "manualEngineStart"};
        out += "setting [Settings]\n";
        for (const char* key : keys) {
            if (random.Chance(85)) {
                out += std::string("setting ") + key + "=" + Pick(random, values) + "\n";
            }
        }
    }
    if (random.Chance(30)) {
        // Done before the first AddVehicle: the set is empty once 1 is out, so whatever handle is
        // drawn is free, and FreshHandle then keeps clear of it.
        handles.erase(1);
        const int32_t handle = random.Chance(50) ? random.Between(2, 100) : random.Between(1, INT32_MAX);
        handles.insert(handle);
        out += "player handle " + std::to_string(handle) + "\n";
    }
    Screen(out);
    TextureDelay(out);
    const int32_t count = random.Between(2, 5);
    for (int32_t i = 0; i < count; ++i) {
        AddVehicle(out);
    }
    for (int32_t i = random.Between(0, 2); i > 0; --i) {
        AddPed(out);
    }
    if (style.variedGame) {
        // Must be the number the constructor gave to game.Start, or PlayFrames would foresee
        // pull-outs at other frames than the game makes them.
        out += "vary " + std::to_string(VarySeed()) + "\n";
    }
    return out;
}

Step RandomPlay::Next() {
    Step step = NextStep();
    // The scene has to go through the frames before the next call, since NextStep decides from it
    // who sits where. Getting in or out that began in this step's commands already counts down
    // here.
    PlayFrames(step.frames);
    return step;
}

Step RandomPlay::NextStep() {
    const bool driving = Drives();
    // A rate of 0 stops the test before its draw, so a style without walks or habits leaves the
    // random stream as it was. A walk just queued also keeps a habit from being added behind it.
    if (pending.empty() && style.menuTours > 0 && driving && random.Below(1000) < style.menuTours) {
        QueueMenuTour();
    }
    if (pending.empty() && style.habits > 0 && driving && random.Below(1000) < style.habits) {
        QueueHabit();
    }
    if (!pending.empty()) {
        PendingStep next = pending.front();
        pending.pop_front();
        // Looked up now and not when the step was queued. If the player is no longer seated, the
        // step still plays its button commands but writes no line for getting out.
        const bool seated = peds[0].vehicle >= 0 && boarding.kind == Boarding::None;
        if (next.exit == Exit::GetOut && seated) {
            PlayerGetsOut(next.step.commands);
        } else if (next.exit == Exit::Leave && seated) {
            PlayerOnFootNow(next.step.commands);
        }
        return next.step;
    }
    Step step;
    // A new step starts with no control claimed; without this, buttons used in the last step would
    // be refused in this one.
    touched.clear();
    const int32_t actions = random.Between(1, 3);
    for (int32_t i = 0; i < actions; ++i) {
        // The gap between two limits is an action's weight in a thousand: a roll of 807 passes 805
        // and stays below 812, so a ped is added, 7 times in a thousand. An action may write
        // nothing, so a step can have empty commands.
        const uint32_t roll = random.Below(1000);
        if (roll < 300) {
            ControlInput(step.commands);
        } else if (roll < 390) {
            ModifierCombo(step.commands);
        } else if (roll < 520) {
            MenuWork(step.commands);
        } else if (roll < 620) {
            SteeringAxis(step.commands);
        } else if (roll < 700) {
            PlayerEnters(step.commands);
        } else if (roll < 740) {
            PlayerLeaves(step.commands);
        } else if (roll < 775) {
            PedMoves(step.commands);
        } else if (roll < 795) {
            AddVehicle(step.commands);
        } else if (roll < 805) {
            DeleteVehicle(step.commands);
        } else if (roll < 812) {
            AddPed(step.commands);
        } else if (roll < 880) {
            VehicleState(step.commands);
        } else if (roll < 895) {
            TextureDelay(step.commands);
        } else if (roll < 910) {
            Screen(step.commands);
        } else if (roll < 970) {
            QueryResult(step.commands);
        } else {
            KeyMessage(step.commands);
        }
    }
    step.frames = StepFrames();
    return step;
}

// Mostly short steps, so that inputs come close together: 55 in 100 last one frame, 23 last 2 to
// 5, 14 last 6 to 40, 6 last 41 to 150 and 2 last up to 600.
int32_t RandomPlay::StepFrames() {
    const uint32_t roll = random.Below(100);
    if (roll < 55) {
        return 1;
    }
    if (roll < 78) {
        return random.Between(2, 5);
    }
    if (roll < 92) {
        return random.Between(6, 40);
    }
    if (roll < 98) {
        return random.Between(41, 150);
    }
    return random.Between(151, 600);
}

// --- inputs -------------------------------------------------------------------------

int32_t RandomPlay::RandomControl() {
    if (random.Chance(95)) {
        return Pick(random, kReadControls);
    }
    return random.Between(0, 360); // one the plug-in does not read
}

bool RandomPlay::Claim(int32_t control) { return touched.insert(control).second; }

void RandomPlay::Press(std::string& out, int32_t control, bool hold) {
    // Claimed before the held test, so a tap on a held control writes nothing and still uses up
    // the control for this step.
    if (!Claim(control)) {
        return;
    }
    if (held.count(control) != 0) {
        if (!hold) {
            return; // a tap needs the control up
        }
        out += "release " + std::to_string(control) + "\n"; // and down again: a fresh press
    }
    if (hold) {
        held.insert(control);
        out += "hold " + std::to_string(control) + "\n";
    } else {
        out += "tap " + std::to_string(control) + "\n";
    }
}

void RandomPlay::LetGo(std::string& out, int32_t control) {
    // The held test comes first, so letting go of a control that is up does not claim it and a
    // Press may follow in the same step.
    if (held.count(control) == 0 || !Claim(control)) {
        return;
    }
    held.erase(control);
    out += "release " + std::to_string(control) + "\n";
}

void RandomPlay::ControlInput(std::string& out) {
    const int32_t control = RandomControl();
    // A held control is mostly let go. Otherwise Press gets it: a hold writes a release and a
    // fresh hold, a tap writes nothing.
    if (held.count(control) != 0 && random.Chance(70)) {
        LetGo(out, control);
        return;
    }
    Press(out, control, random.Chance(45));
}

void RandomPlay::ModifierCombo(std::string& out) {
    if (held.count(kModifier) == 0) {
        Press(out, kModifier, true);
    }
    const int32_t buttons = random.Between(1, 3);
    for (int32_t i = 0; i < buttons; ++i) {
        Press(out, Pick(random, kComboButtons), random.Chance(25));
    }
    if (random.Chance(30)) {
        // Works when the modifier was down from an earlier step. If it was pressed just above, its
        // claim is taken and it stays held into the next step.
        LetGo(out, kModifier);
    }
}

void RandomPlay::MenuWork(std::string& out) {
    const uint32_t roll = random.Below(100);
    if (roll < 15) {
        // The open combo (the same button is up in the menu), or a double tap of the modifier.
        if (held.count(kModifier) == 0) {
            Press(out, kModifier, true);
        }
        Press(out, kOpenMenu, false);
    } else if (roll < 20) {
        // A step gives one of the two: a held modifier is released and its claim stops the tap,
        // while a modifier that is up gets the tap.
        LetGo(out, kModifier);
        Press(out, kModifier, false);
    } else {
        Press(out, Pick(random, kMenuButtons), random.Chance(10));
        if (random.Chance(20)) {
            Press(out, Pick(random, kMenuButtons), false);
        }
    }
}

int32_t RandomPlay::AxisValue() {
    const uint32_t roll = random.Below(100);
    if (roll < 30) {
        return 127;
    }
    if (roll < 50) {
        return random.Between(168, 174); // around the hard-turn line
    }
    if (roll < 60) {
        return random.Between(124, 130);
    }
    if (roll < 78) {
        return random.Between(0, 254);
    }
    if (roll < 86) {
        return random.Between(255, 100000);
    }
    if (roll < 92) {
        const int32_t extremes[] = {INT32_MIN, INT32_MAX, -1, 0, 255, 256, INT32_MIN + 1};
        return Pick(random, extremes);
    }
    // Keeps the low 32 bits of the draw, so negative values come up as often as positive ones.
    return static_cast<int32_t>(static_cast<uint32_t>(random.Next()));
}

void RandomPlay::SteeringAxis(std::string& out) {
    const int32_t control = random.Chance(90) ? Pick(random, kSteering) : RandomControl();
    // Axis lines do not go through Claim, so one step may set the same axis twice or set it beside
    // a press of that control.
    out += "axis " + std::to_string(control) + " " + std::to_string(AxisValue()) + "\n";
    if (random.Chance(30)) {
        out += "axis " + std::to_string(Pick(random, kSteering)) + " " + std::to_string(AxisValue()) + "\n";
    }
}

// --- the game's side ------------------------------------------------------------------

void RandomPlay::TextureDelay(std::string& out) {
    std::string delay;
    const uint32_t roll = random.Below(100);
    if (roll < 40) {
        delay = "0";
    } else if (roll < 80) {
        delay = std::to_string(random.Between(1, 60));
    } else if (roll < 90) {
        delay = std::to_string(random.Between(61, 600));
    } else {
        delay = "never";
    }
    if (random.Chance(50)) {
        out += "texture-delay " + delay + "\n";
    } else {
        out += std::string("texture-delay ") + Pick(random, kDictionaries) + " " + delay + "\n";
    }
}

void RandomPlay::Screen(std::string& out) {
    int32_t width = 1920;
    int32_t height = 1080;
    const uint32_t roll = random.Below(100);
    if (roll < 20) {
        const int32_t common[][2] = {{640, 480},   {1280, 720},  {1920, 1080}, {2560, 1080}, {3440, 1440},
                                     {5760, 1080}, {7680, 4320}, {1024, 1280}, {800, 600}};
        const auto& pick = common[random.Below(static_cast<uint32_t>(std::size(common)))];
        width = pick[0];
        height = pick[1];
    } else {
        width = random.Between(640, 7680); // any ratio, tall ones too
        height = random.Between(480, 4320);
    }
    out += "screen " + std::to_string(width) + " " + std::to_string(height) + "\n";
}

void RandomPlay::QueryResult(std::string& out) {
    const char* query = Pick(random, kQueries);
    if (random.Chance(35)) {
        out += std::string("result ") + query + " off\n";
        return;
    }
    // Any low byte, under any upper bits.
    const uint32_t lowByte = random.Chance(50) ? random.Below(2) : random.Below(256);
    // The mask leaves the low byte clear, so the OR below keeps lowByte as drawn. An upper part of
    // 0xFFFFFF00 with a low byte of 0 is written as -256: not zero as a whole, but zero in its low
    // byte.
    const uint32_t upper = random.Chance(50) ? 0u : static_cast<uint32_t>(random.Next()) & 0xFFFFFF00u;
    out +=
        std::string("result ") + query + " " + std::to_string(static_cast<int32_t>(upper | lowByte)) + "\n";
}

// Clears the claims, so fill the returned commands before queueing another step. The reference
// itself stays good, as push_back on a deque does not move its elements. The held set changes
// while queueing, ahead of the frames; that fits because NextStep empties the queue before it
// makes random input again.
std::string& RandomPlay::Queue(int32_t frames, Exit exit) {
    touched.clear();
    pending.push_back({{"", frames}, exit});
    return pending.back().step.commands;
}

// Queues between 6 steps (one round with a select and nothing else) and 77 (three rounds of 24,
// three steps to open and two to close).
void RandomPlay::QueueMenuTour() {
    auto tap = [&](int32_t control, int32_t frames) { Press(Queue(frames), control, false); };
    constexpr int32_t kSelect[] = {73, 76};
    std::string& up = Queue(1);
    for (const int32_t control : {99, 85, 74, 27, 19, 80, 73, 76}) {
        // A tap on a control still held would write nothing, and the walk would miss that move.
        LetGo(up, control); // everything the walk presses is up first
    }
    std::string& open = Queue(1);
    Press(open, kModifier, true);
    Press(open, kOpenMenu, false);
    // In a step of its own, because the hold above has claimed the modifier for the opening step.
    LetGo(Queue(random.Between(1, 25)), kModifier);
    for (int32_t round = random.Between(1, 3); round > 0; --round) {
        for (int32_t tabs = random.Between(0, 9); tabs > 0; --tabs) {
            tap(random.Chance(70) ? 74 : 85, random.Between(1, 3));
        }
        for (int32_t items = random.Between(0, 11); items > 0; --items) {
            tap(random.Chance(80) ? 19 : 27, random.Between(1, 2));
        }
        tap(Pick(random, kSelect), random.Between(1, 3));
        for (int32_t pushes = random.Between(0, 2); pushes > 0; --pushes) {
            tap(random.Chance(50) ? 85 : 74, random.Between(1, 3));
        }
        if (random.Chance(60)) {
            tap(80, random.Between(1, 3)); // back: the focus goes
        }
    }
    tap(80, random.Between(1, 2));
    tap(80, random.Between(5, 40)); // back again closes a menu still open
}

void RandomPlay::QueueHabit() {
    constexpr int32_t kExit = 75;
    if (random.Chance(50)) {
        // Signal, turn hard for about as long as a turn takes, straighten up.
        constexpr int32_t kSignals[] = {68, 76, 73};
        std::string& signal = Queue(1);
        LetGo(signal, kModifier);
        // A separate step from the release: had that claimed the modifier, a hold in the same step
        // would be refused.
        std::string& combo = Queue(1);
        Press(combo, kModifier, true);
        Press(combo, Pick(random, kSignals), false);
        LetGo(Queue(random.Between(1, 5)), kModifier);
        const int32_t stick = Pick(random, kSteering);
        Queue(random.Between(19, 26)) +=
            "axis " + std::to_string(stick) + " " + std::to_string(random.Between(170, 173)) + "\n";
        Queue(random.Between(1, 30)) += "axis " + std::to_string(stick) + " 127\n";
        return;
    }
    // Out of the vehicle after a press of the exit button around the long press:
    // mostly the press starts the climb out, which may end before the button is let
    // go or go on after it; now and then the player is out at once after the press.
    if (held.count(kExit) != 0) {
        // Gives the button a frame up before the new press; Press alone would write the release
        // and the hold in one step.
        LetGo(Queue(1), kExit);
    }
    const bool climbsOut = random.Chance(75);
    const int32_t press = random.Chance(70) ? random.Between(18, 22) : random.Between(1, 40);
    // NextStep adds the get-out line after this hold, so the climb counts down during the press:
    // with a press of 20 frames and a climb of 6, the player is on foot after the sixth frame and
    // the button stays down for 14 more.
    Press(Queue(press, climbsOut ? Exit::GetOut : Exit::None), kExit, true);
    if (!climbsOut) {
        // An empty step that carries the exit: its leave line comes after the press has run its
        // frames and before the button is let go in the step below.
        Queue(1, Exit::Leave);
    }
    LetGo(Queue(random.Between(1, 20)), kExit);
}

void RandomPlay::KeyMessage(std::string& out) {
    out += "key " + std::to_string(random.Between(0, 255)) + "\n";
}

} // namespace soak
