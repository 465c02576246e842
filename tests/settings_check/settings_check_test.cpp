// The settings checker (velmarin-settings) on a table of files a player may write:
// the warnings it gives, word for word, the line it says each key is read from, and
// its on/off verdicts, which must be what the plug-in then does at the wheel.
#include "sim/settings_check/settings_check.h"
#include "tests/support/settings_observed.h"

#include "settings/profile_reader_linux.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The order here is the index order of every four-element array below: 0 handbrake, 1 indicator, 2
// brake lights, 3 engine. Read stores by this index, and the expected values in the tables are
// written in the same order.
constexpr const char* kKeys[] = {"isUsingAlternativeHandbreak", "autoTurnOffIndicator",
                                 "autoTurnOnBrakelightsOnIdle", "manualEngineStart"};

// What a report says: its warnings, and per key the line read (0: none) and on/off.
struct Reading {
    std::vector<std::string> warnings;
    // Zero stands for "no line", which works because the report counts lines from 1.
    std::array<int, 4> lines{};
    std::array<bool, 4> on{};
    // The number after "reads as", before it is turned into on or off; -1 is what a key without a
    // value reads as.
    std::array<int32_t, 4> values{};
    // Set when the report admits it cannot tell which line a key came from. The tests treat that
    // as a failure, even if the values are right.
    bool unsure = false;
};

// Walks the report once, line by line, with two pieces of state: whether it is inside the warnings
// block, and which key's heading came last. The indented lines below a heading carry no key name
// of their own, so they are credited to that last key. A change in the report's wording or
// indentation has to be matched here.
Reading Read(const std::string& report) {
    Reading r;
    std::istringstream in(report);
    bool inWarnings = false;
    // No heading seen yet, so "  line" and "  reads as" lines before the first one are passed
    // over.
    int key = -1;
    for (std::string line; std::getline(in, line);) {
        if (line == "Warnings:") {
            inWarnings = true;
            continue;
        }
        // The block lasts as long as lines are indented by two spaces. The first line that is not
        // ends it and falls through to the checks below, since it may itself be a key's heading.
        if (inWarnings) {
            if (line.rfind("  ", 0) == 0) {
                r.warnings.push_back(line.substr(2));
                continue;
            }
            inWarnings = false;
        }
        for (int k = 0; k < 4; ++k) {
            // The " (" after the name tells a heading such as "manualEngineStart (manual engine
            // start): on" from other lines that begin with the key.
            if (line.rfind(std::string(kKeys[k]) + " (", 0) == 0) {
                key = k;
                r.on[k] = line.ends_with(": on");
            }
        }
        if (key >= 0 && line.rfind("  line ", 0) == 0) {
            r.lines[key] = std::atoi(line.c_str() + 7);
        }
        // Eleven characters make up "  reads as "; from "  reads as -1: off (only 1 turns it on)"
        // this takes -1.
        if (key >= 0 && line.rfind("  reads as ", 0) == 0) {
            r.values[key] = static_cast<int32_t>(std::atol(line.c_str() + 11));
        }
        // Once set it stays set, whichever key the line belongs to.
        r.unsure = r.unsure || line.find("cannot tell which line") != std::string::npos;
    }
    return r;
}

// This process's scratch folders, removed when it ends.
struct ScratchRoot {
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path path = fs::temp_directory_path() / ("velmarin-check-" + std::to_string(::getpid()));
    // Destructors must not throw, so a failed removal is dropped into ec.
    ~ScratchRoot() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};
// Lives as long as the process, so the folders of all tests remain until a normal exit and are
// then removed together.
const ScratchRoot scratchRoot;

// Gives an empty folder even if the name was used before in this process. Errors throw here, which
// fails the test rather than letting it run on old files.
fs::path Scratch(const std::string& name) {
    const fs::path dir = scratchRoot.path / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Binary mode, so CR, LF and NUL bytes arrive as given. The stream is a temporary: it is flushed
// and closed at the end of the statement, before anything reads the file.
void Write(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// One file as bytes, with what the checker must say of it. In this table status 0 goes with an
// empty list of warnings and status 1 with at least one.
struct FileCase {
    const char* name;
    std::string bytes;
    int status;
    std::array<int, 4> lines; // the line each key is read from, 0 for none
    std::array<bool, 4> on;   // handbrake, indicator, brake lights, engine
    std::vector<std::string> warnings;
};

// Prints the name alone; the bytes of some cases hold NULs and byte-order marks.
void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }

// Both defaults follow from the one fallback, -1: it is not 1, so the handbrake and engine
// settings are off, and it is not 0, so the indicator and brake light settings are on.
constexpr std::array<bool, 4> kDefaults = {false, true, true, false};
// Concerns the whole file, so it has no line number. In the expected lists such warnings come
// before those that name a line.
const std::string kNoSection =
    "the file has no [Settings] line, so Velmarin reads none of it: every setting keeps its default.";

const std::string kShipped =
    "; Velmarin settings\r\n[Settings]\r\nisUsingAlternativeHandbreak=0\r\n"
    "autoTurnOffIndicator=1\r\nautoTurnOnBrakelightsOnIdle=1\r\nmanualEngineStart=0\r\n";

// For ASCII text only: each character is paired with a zero byte, so '[' becomes 5B 00 in
// little-endian order and 00 5B in big-endian. Without the mark the reader has no sign that the
// file is UTF-16.
std::string Utf16(const std::string& ascii, bool little, bool mark) {
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (const char c : ascii) {
        out += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

const FileCase kFiles[] = {
    {"TheShippedDefaults", kShipped, 0, {3, 4, 5, 6}, kDefaults, {}},
    {"AllOn",
     "[Settings]\nisUsingAlternativeHandbreak=1\nautoTurnOffIndicator=1\nautoTurnOnBrakelightsOnIdle=1\n"
     "manualEngineStart=1\n",
     0,
     {2, 3, 4, 5},
     {true, true, true, true},
     {}},
    {"NoKeysAtAll", "[Settings]\n", 0, {0, 0, 0, 0}, kDefaults, {}},
    {"LetterCaseDoesNotMatter",
     "[SETTINGS]\nMANUALENGINESTART=1\n",
     0,
     {0, 0, 0, 2},
     {false, true, true, true},
     {}},
    {"QuotedBitsAreFine",
     "[Settings]\nmanualEngineStart=\"1\"\nautoTurnOffIndicator='0'\n",
     0,
     {0, 3, 0, 2},
     {false, false, true, true},
     {}},
    {"Utf8MarkAndUtf16AreReadAsUsual",
     "\xEF\xBB\xBF[Settings]\r\nmanualEngineStart=1\r\n",
     0,
     {0, 0, 0, 2},
     {false, true, true, true},
     {}},
    {"Utf16LittleEndian",
     Utf16("[Settings]\r\nautoTurnOffIndicator=0\r\n", true, true),
     0,
     {0, 2, 0, 0},
     {false, false, true, false},
     {}},
    {"MisspeltHandbrake",
     "[Settings]\nisUsingAlternativeHandbrake=1\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {"line 2: Velmarin reads no key \"isUsingAlternativeHandbrake\": did you mean "
      "isUsingAlternativeHandbreak? "
      "The keys are spelled as Velmarin reads them, letter case aside."}},
    {"UnknownKeyFarFromAnyKnownOne",
     "[Settings]\nvolume=3\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {"line 2: Velmarin reads no key \"volume\", so this line is ignored."}},
    {"AWordReadsAsZero",
     "[Settings]\nautoTurnOffIndicator=true\nmanualEngineStart=yes\n",
     1,
     {0, 2, 0, 3},
     {false, false, true, false},
     {"line 2: the value \"true\" is not a number: it reads as 0, so autoTurnOffIndicator is off (anything "
      "but 0 "
      "turns it on). Write 1 or 0.",
      "line 3: the value \"yes\" is not a number: it reads as 0, so manualEngineStart is off (only 1 turns "
      "it on). "
      "Write 1 or 0."}},
    {"DigitsFollowedByText",
     "[Settings]\nmanualEngineStart=1 ; on\nautoTurnOffIndicator=0ff\n",
     1,
     {0, 3, 0, 2},
     {false, false, true, true},
     {"line 2: the value \"1 ; on\" is not a plain 0 or 1: it reads as 1, so manualEngineStart is on (only 1 "
      "turns "
      "it on). Write 1 or 0.",
      "line 3: the value \"0ff\" is not a plain 0 or 1: it reads as 0, so autoTurnOffIndicator is off "
      "(anything but "
      "0 turns it on). Write 1 or 0."}},
    {"TwoIsOnForOneKeyAndOffForTheOther",
     "[Settings]\nautoTurnOnBrakelightsOnIdle=2\nisUsingAlternativeHandbreak=2\n",
     1,
     {3, 0, 2, 0},
     kDefaults,
     {"line 2: the value \"2\" is neither 0 nor 1: it reads as 2, so autoTurnOnBrakelightsOnIdle is on "
      "(anything "
      "but 0 turns it on). Write 1 or 0.",
      "line 3: the value \"2\" is neither 0 nor 1: it reads as 2, so isUsingAlternativeHandbreak is off "
      "(only 1 "
      "turns it on). Write 1 or 0."}},
    {"NegativeAndHexadecimal",
     "[Settings]\nautoTurnOffIndicator=-1\nmanualEngineStart=0x1\n",
     1,
     {0, 2, 0, 3},
     {false, true, true, true},
     {"line 2: the value \"-1\" is not a plain 0 or 1: it reads as -1, so autoTurnOffIndicator is on "
      "(anything but "
      "0 turns it on). Write 1 or 0.",
      "line 3: the value \"0x1\" is not a plain 0 or 1: it reads as 1, so manualEngineStart is on (only 1 "
      "turns it "
      "on). Write 1 or 0."}},
    {"EmptyValueAndNoEquals",
     "[Settings]\nautoTurnOffIndicator=\nmanualEngineStart\n",
     1,
     {0, 2, 0, 3},
     kDefaults,
     {"line 2: no value after '=', so autoTurnOffIndicator keeps its default, on.",
      "line 3: no '=' and no value, so manualEngineStart keeps its default, off."}},
    {"EmptyQuotes",
     "[Settings]\nmanualEngineStart=\"\"\n",
     1,
     {0, 0, 0, 2},
     kDefaults,
     {"line 2: the value \"\"\"\" is empty once its quotes are dropped, so manualEngineStart keeps its "
      "default, "
      "off."}},
    {"TheFirstOfTwoLinesCounts",
     "[Settings]\nmanualEngineStart=1\nmanualEngineStart=0\n",
     1,
     {0, 0, 0, 2},
     {false, true, true, true},
     {"line 3: manualEngineStart again: only its first line, line 2, counts, and this one is not read."}},
    {"AnEmptyFirstLineHidesTheSecond",
     "[Settings]\nmanualEngineStart=\nmanualengineSTART=1\n",
     1,
     {0, 0, 0, 2},
     kDefaults,
     {"line 2: no value after '=', so manualEngineStart keeps its default, off.",
      "line 3: manualEngineStart again: only its first line, line 2, counts, and this one is not read."}},
    {"ASecondSettingsSection",
     "[Settings]\nisUsingAlternativeHandbreak=1\n[Settings]\nmanualEngineStart=1\n",
     1,
     {2, 0, 0, 0},
     {true, true, true, false},
     {"line 3: a second [Settings] section: Velmarin reads only the first one (line 1) and none of this one.",
      "line 4: manualEngineStart is in a second [Settings] section (line 3), which is not read."}},
    {"KeysAboveTheSection",
     "manualEngineStart=1\n[Settings]\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {"line 1: manualEngineStart is above any section line, so it is not read: move it below [Settings]."}},
    {"KeysInAnotherSection",
     "[Settings]\n[Engine]\nmanualEngineStart=1\nmanualEngineStrat=1\nvolume=1\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {"line 3: manualEngineStart is in the section \"[Engine]\" (line 2), not in [Settings], so it is not "
      "read.",
      "line 4: \"manualEngineStrat\" (Velmarin's key is manualEngineStart) is in the section \"[Engine]\" "
      "(line 2), "
      "not in [Settings], so it is not read."}},
    {"MisspeltSection",
     "[Setting]\nmanualEngineStart=1\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {kNoSection, "line 1: the section \"[Setting]\" is not [Settings], so nothing in it is read.",
      "line 2: manualEngineStart is in the section \"[Setting]\" (line 1), not in [Settings], so it is not "
      "read."}},
    {"NoSectionLine",
     "manualEngineStart=1\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {kNoSection, "line 1: manualEngineStart is above any section line, so it is not read."}},
    {"UnclosedSection",
     "[Settings\nmanualEngineStart=1\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {kNoSection, "line 1: \"[Settings\" is not a section line (it has no ']'), so it is not read.",
      "line 2: manualEngineStart is above any section line, so it is not read."}},
    {"KeyOnTheSectionLine",
     "[Settings]manualEngineStart=1\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {"line 1: the text after ']' is not read; put each key on a line of its own."}},
    {"ANoteLineEndsTheSection",
     "[Settings]\n[note] = keep\nmanualEngineStart=1\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {"line 3: manualEngineStart is in the section \"[note]\" (line 2), not in [Settings], so it is not "
      "read."}},
    {"CommentsAreQuiet",
     "; manualEngineStart=1\n[Settings]\n# autoTurnOffIndicator=0\n;isUsingAlternativeHandbreak\n",
     0,
     {0, 0, 0, 0},
     kDefaults,
     {}},
    {"Utf16WithoutMark",
     Utf16("[Settings]\r\nmanualEngineStart=1\r\n", true, false),
     1,
     {0, 0, 0, 0},
     kDefaults,
     {"the file looks like UTF-16 without a byte-order mark: Velmarin reads none of it. Save it as ANSI or "
      "UTF-8.",
      kNoSection}},
    {"TwoByteOrderMarks",
     "\xEF\xBB\xBF\xEF\xBB\xBF[Settings]\nmanualEngineStart=1\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {kNoSection,
      "line 1: a byte-order mark at the start of the line hides \"[Settings]\" from Velmarin. Save the file "
      "again "
      "as ANSI or UTF-8.",
      "line 2: manualEngineStart is above any section line, so it is not read."}},
    {"AMarkInFrontOfAKey",
     "\xEF\xBB\xBF[Settings]\n\xEF\xBB\xBFmanualEngineStart=1\n",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {"line 2: a byte-order mark at the start of the line hides \"manualEngineStart\" from Velmarin. Save "
      "the file "
      "again as ANSI or UTF-8."}},
    {"CrAloneEndsALine",
     "[Settings]\rmanualEngineStart=1\rautoTurnOffIndicator=0\n",
     0,
     {0, 3, 0, 2},
     {false, false, true, true},
     {}},
    {"NulCutsTheValue",
     std::string("[Settings]\nmanualEngineStart=1\0junk\n", 36),
     1,
     {0, 0, 0, 2},
     {false, true, true, true},
     {"line 2: the line holds a NUL character; Velmarin reads its name and value only up to it.",
      "line 2: the value \"1\\0junk\" is not a plain 0 or 1: it reads as 1, so manualEngineStart is on (only "
      "1 turns "
      "it on). Write 1 or 0."}},
    {"EmptyFile",
     "",
     1,
     {0, 0, 0, 0},
     kDefaults,
     {"the file is empty, so every setting keeps its default.", kNoSection}},
};

// Two tests run over the same table: one holds the report to the expected text, the other holds
// its verdicts to the plug-in's behaviour.
class CheckedFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(CheckedFile, SaysHowThePluginReadsIt) {
    const FileCase& c = GetParam();
    const sim::SettingsReport report = sim::CheckSettingsBytes(c.bytes, "case");
    const Reading r = Read(report.text);
    // Each check prints the full report on failure, since the parsed Reading alone would not show
    // which wording changed.
    EXPECT_EQ(report.status, c.status) << report.text;
    EXPECT_EQ(r.warnings, c.warnings) << report.text;
    EXPECT_EQ(r.lines, c.lines) << report.text;
    EXPECT_EQ(r.on, c.on) << report.text;
    EXPECT_FALSE(r.unsure) << report.text;
    // The last sentence must match the status. With warnings just its tail is compared, from the
    // colon on.
    EXPECT_TRUE(report.text.ends_with(c.status == 0
                                          ? "Nothing needs attention: Velmarin reads this file as it "
                                            "stands.\n"
                                          : ": Velmarin may not read this file as you meant it.\n"))
        << report.text;
}

// The checker's on and off are what the plug-in does with the same file.
TEST_P(CheckedFile, AgreesWithThePluginAtTheWheel) {
    // The same bytes take two routes: through a file on disk to the plug-in in a simulated car,
    // and straight to the checker. The table's expected values play no part, so a mistake in them
    // cannot hide a disagreement between the two.
    const FileCase& c = GetParam();
    const fs::path file = Scratch(c.name) / "Tovrane Velmarin.ini";
    Write(file, c.bytes);
    std::string problems;
    // The path is quoted in the scenario command because the file name contains a space.
    const player::ObservedSettings seen =
        player::ObserveSettings("settings-file \"" + file.string() + "\"\n", &problems);
    EXPECT_EQ(problems, "");
    const Reading r = Read(sim::CheckSettingsBytes(c.bytes, "case").text);
    // ObservedSettings takes its fields in the order of kKeys. The outer parentheses are needed:
    // the preprocessor would split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(seen, (player::ObservedSettings{r.on[0], r.on[1], r.on[2], r.on[3]}));
}

// The case name serves both as the test's name, which must be unique and without spaces, and as
// the name of its scratch folder.
INSTANTIATE_TEST_SUITE_P(Files, CheckedFile, ::testing::ValuesIn(kFiles),
                         [](const ::testing::TestParamInfo<FileCase>& param) { return param.param.name; });

// A plain test beside the table: it checks the explanatory lines that Read skips, such as the
// remark on letter case.
TEST(CheckedFile, ShowsTheLineItTookAndWhatItReads) {
    const sim::SettingsReport report =
        sim::CheckSettingsBytes("[settings]\r\n  ManualEngineStart = 1 ; on\r\n", "Tovrane Velmarin.ini");
    EXPECT_NE(report.text.find(
                  "\nSection [Settings]: line 1, written \"[settings]\": letter case does not matter.\n"),
              std::string::npos)
        << report.text;
    // The line is quoted without its indentation but with the player's own spelling, while the
    // heading uses the key's usual one. The value "1 ; on" reads as 1, because the number ends at
    // the first character that cannot belong to it.
    EXPECT_NE(report.text.find("manualEngineStart (manual engine start): on\n"
                               "  line 2: ManualEngineStart = 1 ; on\n"
                               "  written \"ManualEngineStart\": letter case does not matter\n"
                               "  reads as 1: on (only 1 turns it on)\n"),
              std::string::npos)
        << report.text;
    // A key that is absent still shows the number it reads as, the fallback -1, and the rule that
    // turns it into off.
    EXPECT_NE(report.text.find("isUsingAlternativeHandbreak (alternative handbrake): off\n"
                               "  not in the [Settings] section: the default\n"
                               "  reads as -1: off (only 1 turns it on)\n"),
              std::string::npos)
        << report.text;
}

// Folders as a player leaves them, and files handed over by name.
struct FolderCase {
    // Unlike FileCase, this describes a whole folder: files maps each name to its bytes, and given
    // picks what is handed to the checker.
    const char* name;
    std::map<std::string, std::string> files;
    const char* given; // a file in the folder, or "" for the folder itself
    int status;
    std::vector<std::string> warnings;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

// This text and the next differ in the file they miss, and both name the two neighbours the
// settings file should have. A folder with neither gets both warnings, this one first.
const std::string kNotBesideAsi =
    "Velmarin.asi is not in this folder: the settings file belongs in the game's "
    "folder, beside Velmarin.asi and ScriptHookV.dll.";
const std::string kNotBesideDll =
    "ScriptHookV.dll is not in this folder: the settings file belongs in the game's "
    "folder, beside Velmarin.asi and ScriptHookV.dll.";
// The two files that make a folder pass as the game's. The cases put them there by name, with
// token contents.
const std::map<std::string, std::string> kGame = {{"Velmarin.asi", "MZ"}, {"ScriptHookV.dll", "MZ"}};

// Adds the two game files to a case's own. insert leaves an entry that is already present alone,
// so a case could supply its own Velmarin.asi.
std::map<std::string, std::string> Game(std::map<std::string, std::string> more) {
    more.insert(kGame.begin(), kGame.end());
    return more;
}

// Builds the expected warning for a file that nearly has the right name. With txt set it adds the
// hint about hidden endings, which is expected for names that end in .txt.
std::string Misnamed(const std::string& name, bool txt) {
    return "there is no \"Tovrane Velmarin.ini\" here, so Velmarin uses its defaults; \"" + name +
           "\" looks meant to be it" + (txt ? " (Windows may hide its ending .txt)" : "") +
           ": rename it to \"Tovrane Velmarin.ini\". The report reads it as if it were.";
}

// The neighbours matter when a folder is given, not when a file is: NotBesideThePlugin gets two
// warnings, while HandedOverByName, with the same single file, gets none. Each case holds kShipped
// under some name, so the test can expect the same line numbers throughout. These rows copy
// kShipped, kGame and the message strings while the program starts, in order of definition, so the
// table has to stay below them.
const FolderCase kFolders[] = {
    {"AGameFolder", Game({{"Tovrane Velmarin.ini", kShipped}}), "", 0, {}},
    {"NameInOtherLetterCase", Game({{"tovrane velmarin.INI", kShipped}}), "", 0, {}},
    {"NotBesideThePlugin", {{"Tovrane Velmarin.ini", kShipped}}, "", 1, {kNotBesideAsi, kNotBesideDll}},
    {"SavedAsText",
     Game({{"Tovrane Velmarin.ini.txt", kShipped}}),
     "",
     1,
     {Misnamed("Tovrane Velmarin.ini.txt", true)}},
    {"ACloseName",
     Game({{"Tovrane Velmarine.ini", kShipped}, {"Velmarin Guide.txt", "guide"}}),
     "",
     1,
     {Misnamed("Tovrane Velmarine.ini", false)}},
    {"AnotherIniNamedAfterThePlugin",
     Game({{"Velmarin.ini", kShipped}}),
     "",
     1,
     {Misnamed("Velmarin.ini", false)}},
    {"HandedOverByName", {{"Tovrane Velmarin.ini", kShipped}}, "Tovrane Velmarin.ini", 0, {}},
    {"HandedOverMisnamed",
     {{"Tovrane Velmarin.ini.txt", kShipped}},
     "Tovrane Velmarin.ini.txt",
     1,
     {"Velmarin reads only a file named \"Tovrane Velmarin.ini\", and this one is named \"Tovrane "
      "Velmarin.ini.txt\" "
      "(Windows may hide its ending .txt): rename it."}},
};

class CheckedFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(CheckedFolder, FindsTheFileAndWhatLiesBesideIt) {
    const FolderCase& c = GetParam();
    const fs::path dir = Scratch(c.name);
    for (const auto& [name, bytes] : c.files) {
        Write(dir / name, bytes);
    }
    // An empty given leaves the path pointing at the folder itself. The null second argument means
    // no second reader is consulted.
    const sim::SettingsReport report = sim::CheckSettingsPath(dir / c.given, nullptr);
    EXPECT_EQ(report.status, c.status) << report.text;
    EXPECT_EQ(Read(report.text).warnings, c.warnings) << report.text;
    EXPECT_EQ(Read(report.text).lines, (std::array<int, 4>{3, 4, 5, 6})) << report.text;
}

INSTANTIATE_TEST_SUITE_P(Folders, CheckedFolder, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<FolderCase>& param) { return param.param.name; });

// Status 2 is kept apart from 1: there was no file to check, as opposed to a file with warnings.
TEST(CheckedFolder, NothingToReadIsStatusTwo) {
    const fs::path dir = Scratch("Nothing");
    Write(dir / "Velmarin.asi", "MZ");
    // Carries the plug-in's name but must not be taken for a misnamed settings file, so the report
    // has to say there is none.
    Write(dir / "Velmarin Guide.txt", "guide");
    const sim::SettingsReport folder = sim::CheckSettingsPath(dir, nullptr);
    EXPECT_EQ(folder.status, 2);
    // With no settings file the missing neighbour is still mentioned, after "Also:". Just the DLL
    // is named, because Velmarin.asi was written above.
    EXPECT_NE(folder.text.find("Cannot read it: there is no such file, so Velmarin uses its defaults.\n"
                               "Also: " +
                               kNotBesideDll + "\n"),
              std::string::npos)
        << folder.text;
    // A file asked for by name gets the system's own error text instead of the sentence about
    // defaults.
    const sim::SettingsReport missing = sim::CheckSettingsPath(dir / "Tovrane Velmarin.ini", nullptr);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.text.find("Cannot read it: No such file or directory.\n"), std::string::npos)
        << missing.text;
}

// A second reader that disagrees is reported, one that agrees is named.
std::optional<int32_t> ReadsTwoForTheEngine(const fs::path&, const char* key) {
    // Answers -1 for the other three keys, the same as the checker finds in a file with no keys,
    // so the engine key is the single difference.
    return std::string(key) == "manualEngineStart" ? 2 : -1;
}

TEST(CheckedFolder, HoldsTheSystemReaderAgainstItsOwn) {
    const fs::path dir = Scratch("System");
    Write(dir / "Tovrane Velmarin.ini", "[Settings]\n");
    const sim::SettingsReport differs =
        sim::CheckSettingsPath(dir / "Tovrane Velmarin.ini", &ReadsTwoForTheEngine);
    EXPECT_EQ(differs.status, 1);
    EXPECT_EQ(Read(differs.text).warnings,
              (std::vector<std::string>{
                  "Windows' own reader reads manualEngineStart as 2, this check as -1: Velmarin "
                  "uses Windows' value. Please report this file."}));
    // The spelled-out return type gives the lambda the same signature as ReadsTwoForTheEngine; a
    // bare -1 would make it return int.
    const auto agrees = [](const fs::path&, const char*) -> std::optional<int32_t> { return -1; };
    const sim::SettingsReport same = sim::CheckSettingsPath(dir / "Tovrane Velmarin.ini", agrees);
    EXPECT_EQ(same.status, 0) << same.text;
    // Agreement is stated in the report but is no warning, so the status above stays 0.
    EXPECT_NE(same.text.find("\nWindows' own reader (GetPrivateProfileIntA) reads the same four values.\n"),
              std::string::npos);
}

// On every file of the hostile settings corpus the checker's lines agree with the
// reader on which line each key is read from, and it reports the reader's values.
TEST(CheckedCorpus, FindsTheReadersLineInEveryFile) {
    // Runs the corpus generator into a scratch folder, then puts each file through the checker and
    // through ParseProfileInt, with the same bytes for both. No expected values are written down:
    // the reader is the measure.
    const fs::path corpus = Scratch("corpus");
    const std::string command = "python3 '" + std::string(VELMARIN_SOURCE_DIR) +
                                "/tools/settings-corpus/generate.py' --files-only '" + corpus.string() +
                                "' >/dev/null";
    // Stops here if the generator fails, as the loop below would have nothing sound to compare.
    ASSERT_EQ(std::system(command.c_str()), 0);
    int files = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first argument keep this from being parsed as the
        // declaration of a function.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const Reading r = Read(sim::CheckSettingsBytes(bytes, "corpus").text);
        // The checker must have settled on a line for each key, not merely printed the right
        // numbers.
        EXPECT_FALSE(r.unsure) << entry.path();
        for (int k = 0; k < 4; ++k) {
            // The fallback must be -1 here, since that is the number the report shows for a key
            // without a value; another one would differ for each absent key.
            EXPECT_EQ(r.values[k], ParseProfileInt(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                   bytes.size(), "Settings", kKeys[k], -1))
                << entry.path() << " " << kKeys[k];
        }
        ++files;
    }
    // Guards against a corpus that came out nearly empty, for which the loop would pass without
    // testing much.
    EXPECT_GT(files, 300);
}

} // namespace
