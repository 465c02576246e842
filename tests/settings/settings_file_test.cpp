// The settings file as the player writes it, seen through what the plug-in then
// does at the wheel of a car (handle 7).
#include "sim/scenario/session.h"
#include "tests/support/player.h"
#include "tests/support/settings_observed.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>

namespace {

using Observed = player::ObservedSettings;

// `lines` become the file, one settings line each ("" for no file at all).
Observed Observe(const std::string& lines, std::string* report) {
    // Turns the file into scenario commands: "[Settings]\nmanualEngineStart=1" becomes "setting
    // [Settings]" and "setting manualEngineStart=1". An empty string yields no line at all, so no
    // setting command is written and the run has no file. Leading spaces and tabs survive, which
    // the spacing cases need.
    std::string text;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
        text += "setting " + line + "\n";
    }
    return player::ObserveSettings(text, report);
}

// One file and the four settings the plug-in should end up with. The name also becomes part of the
// test's name, so it must be unique and made of letters, digits or underscores.
struct FileCase {
    const char* name;
    const char* lines;
    Observed expected;
};

// GoogleTest finds this by argument type and prints the case's name; otherwise it would dump the
// bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

// {altHandbrake, autoIndicator, brakeLights, manualEngine}
constexpr Observed kAsWithoutFile = {false, true, true, false};

// Where a key must be ignored, it carries the value opposite to its default, so reading it by
// mistake would show. KeysBeforeAnySectionAreNotSettings sets manualEngineStart=1 and still
// expects false; with a 0 there the case would pass either way. Keep to this when adding rows.
// TheFirstOfTwoKeysDecides works the same way: the first line's 1 gives true, while the second
// line's 0 would give the default false.
const FileCase kFiles[] = {
    {"NoFile", "", kAsWithoutFile},
    {"OnlyTheSection", "[Settings]", kAsWithoutFile},
    {"TheExampleFile",
     "[Settings]\nisUsingAlternativeHandbreak=0\nautoTurnOffIndicator=1\nautoTurnOnBrakelightsOnIdle=1\n"
     "manualEngineStart=0",
     kAsWithoutFile},
    {"AllOne",
     "[Settings]\nisUsingAlternativeHandbreak=1\nautoTurnOffIndicator=1\nautoTurnOnBrakelightsOnIdle=1\n"
     "manualEngineStart=1",
     {true, true, true, true}},
    {"AllZero",
     "[Settings]\nisUsingAlternativeHandbreak=0\nautoTurnOffIndicator=0\nautoTurnOnBrakelightsOnIdle=0\n"
     "manualEngineStart=0",
     {false, false, false, false}},
    // 2 is not 1 for the two settings tested for 1, and not 0 for the other two.
    {"AllTwo",
     "[Settings]\nisUsingAlternativeHandbreak=2\nautoTurnOffIndicator=2\nautoTurnOnBrakelightsOnIdle=2\n"
     "manualEngineStart=2",
     {false, true, true, false}},
    {"MissingKeys", "[Settings]\nmanualEngineStart=1", {false, true, true, true}},
    {"LetterCase",
     "[SETTINGS]\nISUSINGALTERNATIVEHANDBREAK=1\nAutoTurnOffIndicator=0",
     {true, false, true, false}},
    {"SpacesAroundNamesAndValues",
     "[ Settings ]\n  manualEngineStart  =  1  \n\tautoTurnOffIndicator\t=\t0",
     {false, false, true, true}},
    {"AnotherSectionFirst",
     "[Other]\nmanualEngineStart=1\nautoTurnOffIndicator=0\n[Settings]\nisUsingAlternativeHandbreak=1",
     {true, true, true, false}},
    {"KeysBeforeAnySectionAreNotSettings", "manualEngineStart=1\n[Settings]", kAsWithoutFile},
    {"ASecondSettingsSectionIsNotRead",
     "[Settings]\nisUsingAlternativeHandbreak=1\n[Other]\n[settings]\nmanualEngineStart=1",
     {true, true, true, false}},
    {"TheFirstOfTwoKeysDecides",
     "[Settings]\nmanualEngineStart=1\nmanualEngineStart=0",
     {false, true, true, true}},
    {"CommentedOutKey", "[Settings]\n;manualEngineStart=1\n# autoTurnOffIndicator=0", kAsWithoutFile},
    {"OtherNumberForms",
     "[Settings]\nmanualEngineStart=\"1\"\nisUsingAlternativeHandbreak=0x1",
     {true, true, true, true}},
    {"TrailingTextAfterTheNumber",
     "[Settings]\nmanualEngineStart=1 ; manual\nautoTurnOffIndicator=0ff",
     {false, false, true, true}},
    // No number at all reads as 0; an empty value is a missing one.
    {"WordsAndEmptyValues",
     "[Settings]\nautoTurnOnBrakelightsOnIdle=off\nautoTurnOffIndicator=",
     {false, true, false, false}},
};

class SettingsFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(SettingsFile, PresetsTheFourSettings) {
    const FileCase& c = GetParam();
    std::string report;
    // Compares behaviour, not parsed numbers: the four flags come from what the plug-in did in the
    // simulated car.
    EXPECT_EQ(Observe(c.lines, &report), c.expected);
    // The report must stay empty as well, so a run with something to report fails even if the four
    // flags happen to match.
    EXPECT_EQ(report, "");
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsFile, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& param) { return param.param.name; });

// The two settings without a key start on, whatever the file says.
TEST(Settings, LeaveEngineOnAndNotificationsHaveNoKey) {
    // Both names are set to 0 in the file, which would silence them if they were read. The
    // greeting must still reach the feed, and so must "Engine On" once the player has left the
    // car.
    const auto run = sim::RunScenarioText("setting [Settings]\nsetting canLeaveEngineOn=0\n"
                                          "setting isNotifectionActive=0\n" +
                                          player::kInCar +
                                          "expect feed \"Velmarin V 1.4 By Tovrane [Gamepad Only]\"\n"
                                          "leave\nrun 1\nexpect feed \"Engine On\"\n");
    EXPECT_TRUE(run.ok()) << run.Report();
}

} // namespace
