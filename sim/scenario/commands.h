// Every command of the scenario language, by the file that carries it out; the
// table in commands.cpp gives each its word.
#pragma once

#include "sim/scenario/line.h"

namespace sim {

// Runs one scenario line of `session` (commands.cpp); `where` names it in
// messages ("demo.scn:12"). Returns false if the run must stop.
bool ExecuteLine(Session& session, const std::string& where, const std::string& line);

} // namespace sim

namespace sim::commands {

// setup_commands.cpp
bool Setting(Line& line);
bool SettingRaw(Line& line);
bool SettingsFile(Line& line);
bool VehicleCommand(Line& line);
bool PedCommand(Line& line);
bool PlayerCommand(Line& line);
bool Enter(Line& line);
bool Leave(Line& line);
bool GetIn(Line& line);
bool GetOut(Line& line);
bool Seat(Line& line);
bool Unseat(Line& line);
bool Delete(Line& line);
bool Hold(Line& line);
bool Tap(Line& line);
bool Release(Line& line);
bool Axis(Line& line);
bool Accelerate(Line& line);
bool Set(Line& line);
bool TextureDelay(Line& line);
bool Screen(Line& line);
bool Resolution(Line& line);
bool FeedLifetime(Line& line);
bool TimeOfDay(Line& line);
bool Result(Line& line);
bool Vary(Line& line);
bool Key(Line& line);
bool Run(Line& line);

// picture_commands.cpp
bool PictureCommand(Line& line);
bool ContactSheetCommand(Line& line);

// expectations.cpp
bool Expect(Line& line);

} // namespace sim::commands
