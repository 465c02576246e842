// Every native call of a run, by frame: name, hash, arguments by meaning, result.
// Portable: the Linux host and the Windows runner record the same way, so two
// builds of the plug-in give byte-identical trace files.
#pragma once

#include "sim/world/natives.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace sim {

// One argument as the native understood it: a string, a float or an integer
// (handles, booleans and the values written to out-parameters are integers).
struct TraceArg {
    enum class Kind { Int, Float, String };
    Kind kind = Kind::Int;
    int32_t i = 0;
    float f = 0.0f;
    std::string s;

    static TraceArg Int(int32_t value);
    static TraceArg Float(float value);
    static TraceArg String(std::string value);
    std::string Text() const; // as in the JSON trace
    bool operator==(const TraceArg&) const = default;
};

struct CallRecord {
    int frame = 0;
    const NativeInfo* native = nullptr;
    std::vector<TraceArg> args;
    std::optional<int32_t> result; // empty for natives whose result is not recorded

    const char* name() const { return native->name; }
    // "GetPedInVehicleSeat(0, -1) -> 0", for readable test expectations.
    std::string Describe() const;
    std::string Json() const; // one line, no newline
};

// The shortest decimal that reads back as the same float: 0.5 is "0.5", -90 is
// "-90", 1e-05 stays in exponent form; NaN and infinities as JSON strings.
std::string FormatFloat(float value);
std::string JsonString(const std::string& text);
std::string HashText(uint64_t hash); // "0x" and 16 upper-case hex digits

// Sees every call as it is recorded, kept or not (running totals).
class CallWatcher {
  public:
    virtual ~CallWatcher() = default;
    virtual void See(const CallRecord& record) = 0;
};

// Which frames' calls stay in memory once their frame is over.
class FrameRetention {
  public:
    virtual ~FrameRetention() = default;
    virtual bool Keep(int frame) const = 0;
};

class Trace {
  public:
    void Add(CallRecord record);
    // Off: only the current frame is kept. On (the default): every frame, unless
    // a retention says which frames to keep besides the current one.
    void SetKeep(bool keep) { keepRecords = keep; }
    void SetRetention(const FrameRetention* which) { retention = which; }
    // Drops the calls of every frame before FRAME that the retention no longer keeps.
    void DropUnkeptBefore(int frame);
    void Watch(CallWatcher* watcher) { watchers.push_back(watcher); }
    void ClearWatchers() { watchers.clear(); }
    void StreamTo(std::ostream* out) { stream = out; }

    const std::vector<CallRecord>& all() const { return records; }
    std::vector<const CallRecord*> CallsIn(int frame) const;
    std::vector<const CallRecord*> CallsIn(int frame, const std::string& native) const;
    std::vector<std::string> NamesIn(int frame) const;
    std::vector<std::string> DescribeFrame(int frame) const;
    int Count(const std::string& native) const;

  private:
    std::vector<CallRecord> records;
    bool keepRecords = true;
    const FrameRetention* retention = nullptr;
    std::vector<CallWatcher*> watchers;
    std::ostream* stream = nullptr;
};

} // namespace sim
