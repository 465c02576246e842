#include "web/playground.h"

#include "web/json_number.h"
#include "web/paint_json.h"

#include "sim/gamepad/control_table.h"
#include "sim/render/paint.h"
#include "sim/settings_check/settings_check.h"
#include "sim/trace/float_chars.h"
#include "sim/trace/trace.h"

#include <string>

namespace web {

namespace {

std::string Flag(bool value) { return value ? "true" : "false"; }

void AppendVehicle(std::string& out, const sim::Vehicle& vehicle) {
    const sim::VehicleState& s = vehicle.state;
    out += "{\"name\":" + sim::JsonString(vehicle.name) + ",\"doors\":[";
    for (int i = 0; i < sim::kDoors; ++i) {
        out += std::string(i == 0 ? "" : ",") +
               (s.doors[i].open ? (s.doors[i].loose ? "\"loose\"" : "\"open\"") : "\"shut\"");
    }
    out += "],\"windowsDown\":[";
    for (int i = 0; i < sim::kWindows; ++i) {
        out += std::string(i == 0 ? "" : ",") + Flag(s.windowDown[i]);
    }
    out += "],\"neon\":[";
    for (int i = 0; i < sim::kNeons; ++i) {
        out += std::string(i == 0 ? "" : ",") + Flag(s.neon[i]);
    }
    out += "],\"leftIndicator\":" + Flag(s.leftIndicator) + ",\"rightIndicator\":" + Flag(s.rightIndicator) +
           ",\"interiorLight\":" + Flag(s.interiorLight) + ",\"siren\":" + Flag(s.siren) +
           ",\"searchLight\":" + Flag(s.searchLight) + ",\"engine\":" + Flag(s.engineRunning) +
           ",\"brakeLights\":" + Flag(s.brakeLightsForced) + ",\"stopped\":" + Flag(s.stopped) + "}";
}

} // namespace

Playground::Playground(const std::string* settings, bool scenario, std::ostream* traceOut,
                       std::ostream* storyOut)
    : scenarioRun(scenario) {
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
        options.callWatcher = &recent;
        options.keepTrace = false;
    }
    session = std::make_unique<sim::Session>(options);
    if (settings != nullptr) {
        session->AddSettings(*settings);
    }
}

// The state after the last frame, and the story lines told since the last call.
const std::string& Playground::State(double paintWidth, double paintHeight, bool whole) {
    sim::Session& run = *session;
    const sim::World& world = run.world();
    std::string& out = reply;
    out.clear(); // keeps the reply's room from the frame before
    out += "{\"frame\":" + std::to_string(run.frame()) + ",\"stopped\":" + Flag(run.stopped()) +
           ",\"error\":" + sim::JsonString(run.error()) + ",\"failures\":[";
    for (std::size_t i = 0; i < run.failures().size(); ++i) {
        out += (i == 0 ? "" : ",") + sim::JsonString(run.failures()[i]);
    }
    out += "],\"screen\":[" + std::to_string(world.screenWidth) + "," + std::to_string(world.screenHeight) +
           "],\"paint\":";
    // Laid out at the canvas's size (the backdrop is the whole canvas), so a list
    // equal to the last one is on this canvas already.
    sim::render::PaintList paint =
        sim::render::ToPaintList(world.lastFrameDrawList(), paintWidth, paintHeight);
    if (!whole && paint == lastPaint) {
        out += "null";
    } else {
        AppendPaintJson(out, paint);
        lastPaint = std::move(paint);
    }
    out += ",\"feed\":[";
    for (std::size_t i = 0; i < world.feed().size(); ++i) {
        const sim::Notification& n = world.feed()[i];
        out += std::string(i == 0 ? "" : ",") + "{\"handle\":" + std::to_string(n.handle) +
               ",\"text\":" + sim::JsonString(n.text) + ",\"posted\":" + std::to_string(n.postedFrame) + "}";
    }
    const sim::Ped& player = world.player();
    const sim::Vehicle* vehicle = world.FindVehicle(player.vehicle);
    out += "],\"seat\":" + std::to_string(player.vehicle != 0 ? player.seat : -2) + ",\"boarding\":";
    const sim::Vehicle* boarded = world.FindVehicle(player.boardingVehicle);
    if (player.boarding == sim::Boarding::None || boarded == nullptr) {
        out += "null";
    } else {
        out += std::string("{\"kind\":\"") + (player.boarding == sim::Boarding::GettingIn ? "in" : "out") +
               "\",\"vehicle\":" + sim::JsonString(boarded->name) + "}";
    }
    out += ",\"vehicle\":";
    if (vehicle != nullptr) {
        AppendVehicle(out, *vehicle);
    } else {
        out += "null";
    }
    out += ",\"timeScale\":" + sim::ShortestFloatText(world.timeScale) +
           ",\"radioSkips\":" + std::to_string(world.radioSkips) + ",\"story\":[";
    const std::vector<std::string>& lines = run.story().lines();
    for (std::size_t i = storyLinesRead; i < lines.size(); ++i) {
        out += (i == storyLinesRead ? "" : ",") + sim::JsonString(lines[i]);
    }
    storyLinesRead = lines.size();
    out += "]}";
    return out;
}

std::string Playground::SettingsCheckJson(const std::string& settings) {
    const sim::SettingsReport check = sim::CheckSettingsBytes(settings, sim::kSettingsFileName);
    return "{\"status\":" + std::to_string(check.status) + ",\"report\":" + sim::JsonString(check.text) + "}";
}

std::string Playground::ControlTableJson() {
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
