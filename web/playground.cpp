#include "web/playground.h"

#include "web/json_number.h"
#include "web/paint_json.h"

#include "sim/gamepad/control_table.h"
#include "sim/render/paint.h"
#include "sim/settings_check/settings_check.h"
#include "sim/trace/float_chars.h"
#include "sim/trace/trace.h"

#include <charconv>
#include <string>

namespace web {

namespace {

const char* Flag(bool value) { return value ? "true" : "false"; }

void AppendInt(std::string& out, long long value) {
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

// `[a,b,...]` of `count` flags.
void AppendFlags(std::string& out, const bool* values, int count) {
    out += '[';
    for (int i = 0; i < count; ++i) {
        out += i == 0 ? "" : ",";
        out += Flag(values[i]);
    }
    out += ']';
}

void AppendField(std::string& out, const char* name, bool value) {
    out += name;
    out += Flag(value);
}

// Written piece by piece into the reply: this runs in every frame in the car.
void AppendVehicle(std::string& out, const sim::Vehicle& vehicle) {
    const sim::VehicleState& s = vehicle.state;
    out += "{\"name\":";
    out += sim::JsonString(vehicle.name);
    out += ",\"doors\":[";
    for (int i = 0; i < sim::kDoors; ++i) {
        out += i == 0 ? "" : ",";
        out += s.doors[i].open ? (s.doors[i].loose ? "\"loose\"" : "\"open\"") : "\"shut\"";
    }
    out += "],\"windowsDown\":";
    AppendFlags(out, s.windowDown.data(), sim::kWindows);
    out += ",\"neon\":";
    AppendFlags(out, s.neon.data(), sim::kNeons);
    AppendField(out, ",\"leftIndicator\":", s.leftIndicator);
    AppendField(out, ",\"rightIndicator\":", s.rightIndicator);
    AppendField(out, ",\"interiorLight\":", s.interiorLight);
    AppendField(out, ",\"siren\":", s.siren);
    AppendField(out, ",\"searchLight\":", s.searchLight);
    AppendField(out, ",\"engine\":", s.engineRunning);
    AppendField(out, ",\"brakeLights\":", s.brakeLightsForced);
    AppendField(out, ",\"stopped\":", s.stopped);
    out += '}';
}

// `,"feed":[...]`: the notifications shown, oldest first.
void AppendFeed(std::string& out, const std::vector<sim::Notification>& feed) {
    out += ",\"feed\":[";
    for (std::size_t i = 0; i < feed.size(); ++i) {
        out += i == 0 ? "{\"handle\":" : ",{\"handle\":";
        AppendInt(out, feed[i].handle);
        out += ",\"text\":";
        out += sim::JsonString(feed[i].text);
        out += ",\"posted\":";
        AppendInt(out, feed[i].postedFrame);
        out += '}';
    }
    out += ']';
}

// The player's seat (-2 on foot), getting in or out, and the vehicle they are in.
void AppendPlayer(std::string& out, const sim::World& world) {
    const sim::Ped& player = world.player();
    out += ",\"seat\":";
    AppendInt(out, player.vehicle != 0 ? player.seat : -2);
    out += ",\"boarding\":";
    const sim::Vehicle* boarded = world.FindVehicle(player.boardingVehicle);
    if (player.boarding == sim::Boarding::None || boarded == nullptr) {
        out += "null";
    } else {
        out += player.boarding == sim::Boarding::GettingIn ? "{\"kind\":\"in\"" : "{\"kind\":\"out\"";
        out += ",\"vehicle\":";
        out += sim::JsonString(boarded->name);
        out += '}';
    }
    out += ",\"vehicle\":";
    const sim::Vehicle* vehicle = world.FindVehicle(player.vehicle);
    if (vehicle != nullptr) {
        AppendVehicle(out, *vehicle);
    } else {
        out += "null";
    }
}

} // namespace

Playground::Playground(const std::string* settings, bool scenario, std::ostream* traceOut,
                       std::ostream* storyOut)
    : scenarioRun(scenario) {
    // The options carry the addresses of this object's own members or of the caller's streams, so
    // those have to stay alive while the session plays.
    sim::SessionOptions options;
    options.noFilesReason = kNoFiles;
    if (scenario) {
        // As velmarin-sim plays it: a scenario of many frames keeps no more of its
        // trace than its expectations need, and the page holds the rest outside.
        options.traceOut = traceOut != nullptr ? traceOut : &trace;
        options.storyOut = storyOut != nullptr ? storyOut : &story;
        options.boundedMemory = true;
    } else {
        options.storyOut = &story;
        // Live play has its calls go to the bounded log, and the session is told not to keep a
        // trace besides.
        options.callWatcher = &recent;
        options.keepTrace = false;
    }
    session = std::make_unique<sim::Session>(options);
    // Null means no settings at all, while an empty string is still added as settings.
    if (settings != nullptr) {
        session->AddSettings(*settings);
    }
}

// The paint primitives laid out at the canvas's size (the backdrop is the whole
// canvas), or null when they are the ones handed over last, so on the canvas
// already. They are the frame's draws laid out, and nothing else: the same draws
// at the same size need no laying out to know it (the menu at rest).
void Playground::AppendPaint(std::string& out, double paintWidth, double paintHeight, bool whole) {
    const sim::DrawList& draws = session->world().lastFrameDrawList();
    const bool sameSize = paintHandedOver && paintWidth == lastPaintWidth && paintHeight == lastPaintHeight;
    if (!whole && sameSize && draws == lastDraws) {
        out += "null";
        return;
    }
    sim::render::PaintList paint = sim::render::ToPaintList(draws, paintWidth, paintHeight);
    if (!whole && paint == lastPaint) {
        out += "null";
    } else {
        AppendPaintJson(out, paint);
        lastPaint = std::move(paint);
    }
    lastDraws = draws;
    lastPaintWidth = paintWidth;
    lastPaintHeight = paintHeight;
    paintHandedOver = true;
}

// The state after the last frame, and the story lines told since the last call,
// written piece by piece into the reply (which keeps its room from the frame
// before).
const std::string& Playground::State(double paintWidth, double paintHeight, bool whole) {
    sim::Session& run = *session;
    const sim::World& world = run.world();
    std::string& out = reply;
    out.clear();
    out += "{\"frame\":";
    AppendInt(out, run.frame());
    AppendField(out, ",\"stopped\":", run.stopped());
    out += ",\"error\":";
    out += sim::JsonString(run.error());
    out += ",\"failures\":[";
    for (std::size_t i = 0; i < run.failures().size(); ++i) {
        out += i == 0 ? "" : ",";
        out += sim::JsonString(run.failures()[i]);
    }
    out += "],\"screen\":[";
    AppendInt(out, world.screenWidth);
    out += ',';
    AppendInt(out, world.screenHeight);
    out += "],\"paint\":";
    AppendPaint(out, paintWidth, paintHeight, whole);
    AppendFeed(out, world.feed());
    AppendPlayer(out, world);
    out += ",\"timeScale\":";
    out += sim::ShortestFloatText(world.timeScale);
    out += ",\"radioSkips\":";
    AppendInt(out, world.radioSkips);
    out += ",\"story\":[";
    const std::vector<std::string>& lines = run.story().lines();
    for (std::size_t i = storyLinesRead; i < lines.size(); ++i) {
        out += i == storyLinesRead ? "" : ",";
        out += sim::JsonString(lines[i]);
    }
    storyLinesRead = lines.size();
    out += "]}";
    return out;
}

std::string Playground::SettingsCheckJson(const std::string& settings) {
    // The report's status and text are passed on as the checker gives them, a failed check
    // included.
    const sim::SettingsReport check = sim::CheckSettingsBytes(settings, sim::kSettingsFileName);
    return "{\"status\":" + std::to_string(check.status) + ",\"report\":" + sim::JsonString(check.text) + "}";
}

std::string Playground::ControlTableJson() {
    // Indexed by the number of the row's padKind, so the order has to follow that enum and a new
    // kind needs its word here.
    static const char* const kKinds[] = {"button", "axis-negative", "axis-positive", "axis-whole"};
    std::string table = "[";
    for (int32_t i = 0; i < kControlTableSize; ++i) {
        const ControlRow& row = kControlTable[i];
        table += std::string(i == 0 ? "" : ",") + "{\"control\":" + std::to_string(row.control) +
                 ",\"action\":" + sim::JsonString(row.action) +
                 ",\"padButton\":" + sim::JsonString(row.padButton) + ",\"padKind\":\"" +
                 kKinds[static_cast<int>(row.padKind)] + "\",\"padIndex\":" + std::to_string(row.padIndex) +
                 ",\"keyboard\":" + sim::JsonString(row.keyboard) + "}";
    }
    return table + "]";
}

} // namespace web
