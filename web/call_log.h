// The calls of live play, kept for the trace download in a compact form and in
// bounded memory. A menu frame makes some 260 calls; written out as JSON lines
// they come to about 28 kB a frame, 1.7 MB a second at 60 frames, which would
// fill the module's memory within the half hour and cost the frame more than
// the plug-in and the world together. The log stores each call's native and
// argument slots as its record holds them, a text as its entry in the process's
// text pool (about 14 kB a menu frame), and
// writes the JSON lines only when asked. It keeps the
// most recent frames: once the newer half reaches its size the older half is
// given up, whole frames at a time, so what is kept always ends with the
// latest frame and holds at least `halfBytes` of calls.
#pragma once

#include "sim/trace/trace.h"

#include <cstddef>
#include <string>
#include <vector>

namespace web {

class CallLog : public sim::CallWatcher {
  public:
    explicit CallLog(std::size_t half = kDefaultHalfBytes) : halfBytes(half) {}
    void See(const sim::CallRecord& record) override;
    // The kept calls as JSON lines, each as the trace writes it.
    std::string Text() const;
    int firstFrame() const; // the earliest frame kept, or -1 when nothing is
    std::size_t bytesKept() const { return older.size() + newer.size(); }

    static constexpr std::size_t kDefaultHalfBytes = std::size_t{8} << 20;

  private:
    std::size_t halfBytes;
    std::vector<unsigned char> older;
    std::vector<unsigned char> newer;
    int lastFrame = -1;
};

} // namespace web
