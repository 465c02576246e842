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
    // `settings`: the settings file's text, or none at all. `keepTrace`: every call
    // stays in memory, as expectations about earlier frames need, and the trace is
    // whole (a scenario); otherwise only the current frame's calls stay for the
    // run, and the trace holds the latest frames (live play, which checks nothing).
    Playground(const std::string* settings, bool keepTrace);
    void Execute(const std::string& lines) { session->Execute(lines, "playground"); }
    // The state as JSON, the primitives laid out for a canvas of that many pixels;
    // "paint" is null when they are the last state's (the menu at rest), unless
    // `whole` asks for them anyway.
    const std::string& State(double paintWidth, double paintHeight, bool whole = false);
    std::string Trace() const { return wholeTrace ? trace.str() : recent.Text(); }
    std::string Story() const { return story.str(); }
    sim::Session& run() { return *session; }

    static std::string ControlTableJson();
    // The settings checker's report on the settings box's text, before it is
    // applied: {"status": 0, 1 or 2, "report": "..."} (velmarin-settings' status).
    static std::string SettingsCheckJson(const std::string& settings);

  private:
    bool wholeTrace;
    std::ostringstream trace;
    CallLog recent;
    std::ostringstream story;
    std::unique_ptr<sim::Session> session;
    std::size_t storyLinesRead = 0;
    std::string reply;
    sim::render::PaintList lastPaint; // the primitives last handed over
};

} // namespace web
