// The trace's index of a frame: the positions of its calls of the few natives
// that readers look for (the menu's story), kept as the calls are recorded,
// whatever the trace keeps of the frames before.
#include "sim/trace/trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

sim::CallRecord Call(int frame, const char* native, std::vector<int32_t> ints) {
    sim::CallRecord record;
    record.frame = frame;
    record.native = sim::FindNativeByName(native);
    for (int32_t value : ints) {
        record.args.push_back(sim::TraceArg::Int(value));
    }
    return record;
}

// A frame of calls as the plug-in makes them, the indexed natives among others;
// the controls tell the frames apart.
void AddFrame(sim::Trace& trace, int frame) {
    trace.Add(Call(frame, "GetPlayerPed", {}));
    trace.Add(Call(frame, "DisableControlAction", {2, frame, 1}));
    trace.Add(Call(frame, "IsDisabledControlJustPressed", {2, frame}));
    sim::CallRecord request = Call(frame, "RequestStreamedTextureDict", {});
    request.args.push_back(sim::TraceArg::String("commonmenu"));
    request.args.push_back(sim::TraceArg::Int(0));
    trace.Add(request);
    trace.Add(Call(frame, "SetTextFont", {4}));
    trace.Add(Call(frame, "DisableControlAction", {2, 100 + frame, 1}));
}

std::vector<std::string> IndexedOf(const sim::Trace& trace, int frame) {
    const auto calls = trace.FrameCalls(frame);
    std::vector<std::string> out;
    for (uint32_t at : trace.IndexedCalls(frame)) {
        out.push_back(at < calls.size() ? calls[at].Describe() : "beyond the frame");
    }
    return out;
}

// Keeps the frames from OLDEST on.
class FramesFrom final : public sim::FrameRetention {
  public:
    bool Keep(int frame) const override { return frame >= oldest; }
    int oldest = 0;
};

struct KeepCase {
    const char* name;
    bool keep;
    bool window; // the frames before the current one dropped in the middle of it
};

void PrintTo(const KeepCase& c, std::ostream* out) { *out << c.name; }

class TraceIndex : public ::testing::TestWithParam<KeepCase> {};

TEST_P(TraceIndex, ListsTheFramesIndexedCallsWhateverIsKeptBefore) {
    const KeepCase& c = GetParam();
    sim::Trace trace;
    FramesFrom window;
    trace.SetKeep(c.keep);
    if (c.window) {
        trace.SetRetention(&window);
    }
    for (int frame = 1; frame <= 4; ++frame) {
        AddFrame(trace, frame);
        // The earlier frames' calls go, so this frame's move down; its calls after
        // that are indexed where they then stand.
        window.oldest = frame;
        trace.DropUnkeptBefore(frame);
        trace.Add(Call(frame, "IsDisabledControlJustPressed", {2, 300 + frame}));
        trace.Add(Call(frame, "DisableControlAction", {2, 200 + frame, 1}));
        const std::string f = std::to_string(frame);
        EXPECT_EQ(IndexedOf(trace, frame),
                  (std::vector<std::string>{
                      "DisableControlAction(2, " + f + ", 1)",
                      "RequestStreamedTextureDict(\"commonmenu\", 0)",
                      "DisableControlAction(2, " + std::to_string(100 + frame) + ", 1)",
                      "DisableControlAction(2, " + std::to_string(200 + frame) + ", 1)",
                  }))
            << "frame " << frame;
        EXPECT_TRUE(trace.IndexedCalls(frame - 1).empty()) << "only the frame of the last call has an index";
    }
    EXPECT_EQ(trace.all().size(), c.keep && !c.window ? 32u : 8u);
}

INSTANTIATE_TEST_SUITE_P(Trace, TraceIndex,
                         ::testing::Values(KeepCase{"EveryFrameKept", true, false},
                                           KeepCase{"OnlyTheCurrentFrameKept", false, false},
                                           KeepCase{"EarlierFramesDroppedWithinAFrame", true, true}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(TraceIndex, AFrameWithoutIndexedCallsHasAnEmptyIndex) {
    sim::Trace trace;
    AddFrame(trace, 1);
    trace.Add(Call(2, "GetPlayerPed", {}));
    trace.Add(Call(2, "IsDisabledControlJustPressed", {2, 85}));
    EXPECT_TRUE(trace.IndexedCalls(2).empty());
    EXPECT_TRUE(trace.IndexedCalls(1).empty());
}

} // namespace
