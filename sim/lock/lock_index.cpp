/*
 * Builds the index text by decoding the lock of each session in turn, writing a line of counts and
 * digest for it, and closing with the totals and the reach report. The caller's Reach gathers
 * findings across all sessions, so its report is taken after the last lock. When a lock cannot be
 * read, the text is left unchanged, but the frame count and the Reach already include the sessions
 * before it.
 */
#include "sim/lock/lock_index.h"

#include "sim/lock/lock_file.h"

#include <cinttypes>
#include <cstdio>

namespace lock {

bool IndexText(const std::vector<std::string>& sessions, const std::filesystem::path& locks,
               std::string* text, Reach* reach, int64_t* frames, std::string* error) {
    std::string index = "# Every locked session: its frames, native calls, distinct frames and digest\n"
                        "# (velmarin-lock index writes this file; scripts/lock-traces rewrites the locks).\n";
    *frames = 0;
    for (const std::string& name : sessions) {
        RecordedRun run;
        if (!ReadLock(locks / (name + ".lock"), &run, error)) {
            return false;
        }
        reach->Count(run);
        *frames += run.frameCount();
        char line[512];
        std::snprintf(line, sizeof line,
                      "%s frames=%d calls=%" PRId64 " distinct=%zu digest=%016" PRIX64 "\n", name.c_str(),
                      run.frameCount(), run.CallCount(), run.bodies.size(), run.Digest());
        index += line;
    }
    index += "# " + std::to_string(sessions.size()) + " sessions, " + std::to_string(*frames) + " frames\n";
    const std::string report = reach->Report();
    // Each report line becomes a comment line. The loop needs a newline at the end of every line,
    // as Report writes it: without one, end would be npos and end + 1 would wrap to 0, starting
    // over.
    for (std::size_t at = 0; at < report.size();) {
        const std::size_t end = report.find('\n', at);
        index += "# " + report.substr(at, end - at) + "\n";
        at = end + 1;
    }
    *text = std::move(index);
    return true;
}

} // namespace lock
