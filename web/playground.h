// One run of the plug-in in the simulated game for the playground page, driven
// with scenario lines (the page turns the player's buttons, keys and choices into
// `hold`, `release`, `axis`, `enter`, `set` and `run` lines) and read back as JSON:
// the last frame's paint primitives at the canvas's size, the notification feed,
// the car's state and the story lines told since the last look. Portable: the
// page's module wraps it (playground_web.cpp), and the native benchmark runs the
// very same frames on Linux.
#pragma once

#include "sim/render/paint.h"
#include "sim/scenario/session.h"
#include "web/call_log.h"

#include <memory>
#include <sstream>
#include <string>

namespace web {

class Playground {
  public:
    // `settings`: the settings file's bytes, or none at all. `scenario`: a scenario
    // run, as velmarin-sim plays it: its trace and story are written out as they
    // come, to `traceOut` and `storyOut` (by default kept here, for Trace() and
    // Story()), and only what the scenario's later lines look at stays in memory.
    // Otherwise live play: only the current frame's calls stay for the run, and the
    // trace holds the latest frames (live play checks nothing).
    Playground(const std::string* settings, bool scenario, std::ostream* traceOut = nullptr,
               std::ostream* storyOut = nullptr);
    // `source` names the lines in messages, as velmarin-sim names the scenario file.
    void Execute(const std::string& lines, const std::string& source = "playground") {
        session->Execute(lines, source);
    }
    // The state as JSON, the primitives laid out for a canvas of that many pixels;
    // "paint" is null when they are the last state's (the menu at rest), unless
    // `whole` asks for them anyway. Its story lines are live play's (a scenario's
    // story goes to its stream).
    const std::string& State(double paintWidth, double paintHeight, bool whole = false);
    std::string Trace() const { return scenarioRun ? trace.str() : recent.Text(); }
    std::string Story() const { return story.str(); }
    sim::Session& run() { return *session; }

    // What a settings-file line is told: the page has no files.
    static constexpr const char* kNoFiles =
        "the playground reads no files: give the settings as setting lines in the scenario, or in the "
        "Settings file box";

    static std::string ControlTableJson();
    // The settings checker's report on the settings box's text, before it is
    // applied: {"status": 0, 1 or 2, "report": "..."} (velmarin-settings' status).
    static std::string SettingsCheckJson(const std::string& settings);

  private:
    bool scenarioRun;
    std::ostringstream trace;
    CallLog recent;
    std::ostringstream story;
    std::unique_ptr<sim::Session> session;
    std::size_t storyLinesRead = 0;
    std::string reply;
    // The primitives last handed over, and the draws and canvas size they are of.
    sim::render::PaintList lastPaint;
    sim::DrawList lastDraws;
    double lastPaintWidth = 0.0;
    double lastPaintHeight = 0.0;
    bool paintHandedOver = false;

    void AppendPaint(std::string& out, double paintWidth, double paintHeight, bool whole);
};

} // namespace web
