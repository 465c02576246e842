// Every run loads the plug-in afresh and unloads it at the end, so each run
// starts from the plug-in's load-time globals, as a game start does.
#include "probe.h"
#include "sim/host/plugin.h"
#include "sim/scenario/plugin_globals.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Three sessions in one process each run five frames. Globals that outlived a session would show
// up in the second round as 10 frames instead of 5, or as a second construction.
TEST(FreshLoad, EachRunStartsFromTheLoadTimeGlobals) {
    for (int run = 0; run < 3; ++run) {
        sim::Session session(probe::Options());
        ASSERT_TRUE(session.Execute("run 5\n")) << session.error();
        ASSERT_NE(sim::Global<int>(session, "probeFrames"), nullptr);
        EXPECT_EQ(*sim::Global<int>(session, "probeFrames"), 5) << "run " << run;
        EXPECT_EQ(*sim::Global<int>(session, "probeConstructed"), 1)
            << "static objects are built once per load";
        // Finish has to come before the check below, since the library is still loaded while the
        // session runs.
        session.Finish();
        EXPECT_TRUE(session.ok()) << session.failures().front();
        EXPECT_FALSE(sim::Plugin::IsLoaded(PROBE_PLUGIN_PATH)) << "the library left the process";
    }
}

TEST(FreshLoad, GlobalsAreReadableBetweenFramesAndGoneAfterTheRun) {
    sim::Session session(probe::Options());
    EXPECT_EQ(sim::Global<int>(session, "probeFrames"), nullptr)
        << "nothing is loaded before the first frame";
    ASSERT_TRUE(session.Execute("run 1\n"));
    EXPECT_EQ(*sim::Global<int>(session, "probeFrames"), 1);
    // A second Execute continues the same run instead of loading the plug-in again, so its 2
    // frames add to the first one and the counter reads 3.
    ASSERT_TRUE(session.Execute("run 2\n"));
    EXPECT_EQ(*sim::Global<int>(session, "probeFrames"), 3);
    session.Finish();
    EXPECT_EQ(sim::Global<int>(session, "probeFrames"), nullptr);
}

TEST(FreshLoad, TheRealPluginForgetsItsVehicleBetweenRuns) {
    if (sim::DefaultPluginPath().empty()) {
        GTEST_SKIP() << "this build has no plug-in";
    }
    int32_t firstVehicle = 0;
    {
        // The inner block destroys this session before the next one is made, because a process can
        // hold only one run at a time. The vehicle handle is copied out first, as the pointer into
        // the plug-in does not outlive the load.
        sim::Session session;
        ASSERT_TRUE(session.Execute("vehicle car kind car handle 4242\nenter car driver\nrun 2\n"))
            << session.error();
        ASSERT_NE(sim::Global<int32_t>(session, "currentVehicle"), nullptr);
        firstVehicle = *sim::Global<int32_t>(session, "currentVehicle");
    }
    EXPECT_EQ(firstVehicle, 4242);
    sim::Session session;
    ASSERT_TRUE(session.Execute("run 1\n")) << session.error();
    EXPECT_EQ(*sim::Global<int32_t>(session, "currentVehicle"), 0);
}

TEST(FreshLoad, OneRunAtATime) {
    sim::Session first(probe::Options());
    sim::Session second(probe::Options());
    // The refusal arrives through error(), not as an exception, and the first session can still
    // run afterwards.
    EXPECT_EQ(second.error(), "another run is in progress in this process");
    EXPECT_TRUE(first.Execute("run 1\n")) << first.error();
}

} // namespace
