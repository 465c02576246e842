// The tests' way into the plug-in a session runs: its globals and functions by
// name, between frames.
//
//   sim::Session session;
//   session.Execute("vehicle car kind car\nenter car driver\nrun 1\n");
//   EXPECT_EQ(*sim::Global<int32_t>(session, "currentVehicle"),
//             session.world().FindVehicleByName("car")->handle);
#pragma once

#include "sim/scenario/session.h"

namespace sim {

// A symbol of the loaded plug-in, by name; nullptr before the first frame or after Finish.
inline void* Symbol(const Session& session, const char* name) {
    const Plugin* plugin = session.loadedPlugin();
    return plugin != nullptr ? plugin->Symbol(name) : nullptr;
}

template <typename T> T* Global(const Session& session, const char* name) {
    return static_cast<T*>(Symbol(session, name));
}

} // namespace sim
