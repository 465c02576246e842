// The four settings the file presets, as the plug-in shows them at the wheel of a
// car (handle 7): the right indicator on control 73 or 76, the right indicator
// switched off by a turn, brake lights forced at a standstill, the engine held off.
// Shared by the settings tests and the settings checker's tests, which hold the
// checker's verdicts against what the plug-in does.
#pragma once

#include "sim/scenario/session.h"
#include "tests/support/player.h"

#include <ostream>
#include <string>

namespace player {

struct ObservedSettings {
    bool altHandbrake;  // the right indicator is on control 73 rather than 76
    bool autoIndicator; // a right turn switches the right indicator off
    bool brakeLights;   // brake lights forced on while standing
    bool manualEngine;  // the engine of the new car is held off
    bool operator==(const ObservedSettings&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const ObservedSettings& o) {
    return out << "{altHandbrake " << o.altHandbrake << ", autoIndicator " << o.autoIndicator
               << ", brakeLights " << o.brakeLights << ", manualEngine " << o.manualEngine << "}";
}

// `setUp` gives the settings file (setting lines, a settings-file line, or nothing);
// the run's report (empty when it went through) goes to *report.
inline ObservedSettings ObserveSettings(const std::string& setUp, std::string* report) {
    sim::Session session;
    ObservedSettings seen{};
    session.Execute(setUp + kInCar);
    seen.brakeLights = !session.trace().CallsIn(1, "SetVehicleBrakeLights").empty();
    seen.manualEngine = !session.trace().CallsIn(1, "SetVehicleEngineOn").empty();
    const auto rightIndicator = [&] {
        const auto* car = session.world().FindVehicleByName("car");
        return car != nullptr && car->state.rightIndicator; // no car: the report says why
    };
    session.Execute("hold 99\nrun 1\ntap 73\nrun 1\n");
    seen.altHandbrake = rightIndicator();
    if (!seen.altHandbrake) {
        session.Execute("tap 76\nrun 1\n");
    }
    session.Execute("release 99\naxis 64 200\nrun 21\naxis 64 127\nrun 1\n");
    seen.autoIndicator = !rightIndicator();
    *report = session.TakeResult().Report();
    return seen;
}

} // namespace player
