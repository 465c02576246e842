// The guide's controls and timings as written from the plug-in: every button of
// the controls table with its control index, the modifier first, both layouts of
// the right indicator, the timings in frames and in seconds at 60 and 144 fps.
#include "sim/gamepad/control_table.h"
#include "sim/handout/guide_controls.h"
#include "sim/handout/plugin_controls.h"
#include "sim/scenario/plugin_globals.h"
#include "sim/scenario/session.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Fixed frame counts go into GuideControls and GuideTimings, so the expected wording and figures
// below don't depend on a measurement, while the controls are read from the plug-in on each call
// of Controls(). The generated text is then checked in two forms: raw where columns and line ends
// matter, and through Flat where a sentence may wrap. The values are positional: banner,
// notification, long exit press, double tap, re-arm, turn, and turn when already steering.
// Changing one means changing the sentences and rows that quote it.
const sim::PluginTimings kTimings = {119, 40, 20, 14, 54, 20, 21};

std::vector<sim::PluginControl> Controls() {
    std::vector<sim::PluginControl> controls;
    std::string error;
    // EXPECT rather than ASSERT, because ASSERT returns without a value and can't be used in a
    // function that returns one. After a failed read the caller goes on with whatever was filled
    // in.
    EXPECT_TRUE(sim::ReadPluginControls(&controls, &error)) << error;
    return controls;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    // getline drops the line end, so a final newline adds no empty last entry, while blank lines
    // inside the text are kept as empty strings.
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string Trim(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    // For a text of blanks only, the first erase has already emptied it; npos + 1 then wraps to 0
    // and this erase does nothing, so the result is empty.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Gives one part more than there are separators, so a text without any comes back whole as a
// single part. The separator must not be empty, or the search would never move on.
std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(separator, start)) != std::string::npos;
         start = at + separator.size()) {
        parts.push_back(text.substr(start, at - start));
    }
    parts.push_back(text.substr(start));
    return parts;
}

// The (button, control index) pairs of the guide's control tables: the button
// column and the control column of every row that has a number there.
std::set<std::pair<std::string, int32_t>> ButtonsAndIndices(const std::string& guide) {
    std::set<std::pair<std::string, int32_t>> pairs;
    for (const std::string& line : Lines(guide)) {
        // The columns are fixed: two blanks, 26 characters of button, 7 of control, hence at least
        // 35. A blank in the third place marks a continuation line, which names no button.
        if (line.size() < 35 || line.rfind("  ", 0) != 0 || line[2] == ' ') {
            continue;
        }
        std::string buttons = Trim(line.substr(2, 26));
        const std::string indices = Trim(line.substr(28, 7));
        // Drops the heading and its dashes, whose control column holds no number, as well as prose
        // that happens to be indented like a row.
        if (indices.empty() || indices.find_first_not_of("0123456789 /") != std::string::npos) {
            continue;
        }
        // Must come before the split: trimming took the blank in front of this "or", so " or "
        // would not match it. "or A (*)" becomes "A (*)" here and "A" after the next step.
        if (buttons.rfind("or ", 0) == 0) {
            buttons = buttons.substr(3);
        }
        if (buttons.size() > 4 && buttons.compare(buttons.size() - 4, 4, " (*)") == 0) {
            buttons.resize(buttons.size() - 4);
        }
        // Names and numbers pair up by position: "A or RB" with "73 / 76" gives (A, 73) and (RB,
        // 76). The set merges a pair that several rows repeat.
        const std::vector<std::string> names = Split(buttons, " or ");
        const std::vector<std::string> numbers = Split(indices, " / ");
        EXPECT_EQ(names.size(), numbers.size()) << line;
        // Bounded by both lists, since the count check above only records a mismatch and carries
        // on.
        for (std::size_t i = 0; i < names.size() && i < numbers.size(); ++i) {
            pairs.insert({names[i], std::stoi(numbers[i])});
        }
    }
    return pairs;
}

TEST(GuideControls, NameTheButtonOfEveryControlInTheTable) {
    const std::set<std::pair<std::string, int32_t>> named =
        ButtonsAndIndices(sim::GuideControls(Controls(), kTimings));
    // Checked in both directions: first each table row must be named in the guide, then each pair
    // in the guide must match a row, so neither a missing button nor a wrong one passes.
    for (int32_t i = 0; i < kControlTableSize; ++i) {
        const ControlRow& row = kControlTable[i];
        EXPECT_TRUE(named.count({row.padButton, row.control}))
            << "the guide does not name " << row.padButton << " for control " << row.control;
    }
    // Nothing but the table's own pairs.
    for (const auto& [button, index] : named) {
        // ASSERT, because the next line dereferences the row and an index without one gives null.
        ASSERT_NE(FindControlRow(index), nullptr) << index;
        EXPECT_EQ(button, FindControlRow(index)->padButton) << index;
    }
}

// The text with its line ends and the blanks of wrapped lines made single blanks.
std::string Flat(const std::string& text) {
    std::string flat;
    for (char c : text) {
        if (c == '\n' || c == ' ') {
            // Adds a blank only after a non-blank, so leading blanks vanish and a line break plus
            // indent, as in "a\n  b", becomes "a b". One blank may remain at the end.
            if (!flat.empty() && flat.back() != ' ') {
                flat += ' ';
            }
        } else {
            flat += c;
        }
    }
    return flat;
}

TEST(GuideControls, SayTheModifierFirstAndBothLayouts) {
    const std::string text = sim::GuideControls(Controls(), kTimings);
    const std::string guide = Flat(text);
    EXPECT_NE(guide.find("game's standard gamepad layout"), std::string::npos);
    EXPECT_NE(guide.find("The modifier is X (control 99). Hold X and press a second button"),
              std::string::npos);
    // Searched in the raw text, since Flat would collapse the column spacing that this checks.
    EXPECT_NE(text.find("  Hold X, then press        Control  Combo\n"
                        "  ------------------        -------  -----\n"
                        "  X                              99  the modifier: hold it first, then press one\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  RB                             76  right indicator on / off\n"
                        "  or A (*)                       73  the same, in the alternative layout\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  A or RB                   73 / 76  select:"), std::string::npos);
    EXPECT_NE(
        guide.find("In the standard one, its combo is hold X + RB (control 76). In the alternative one, "
                   "which isUsingAlternativeHandbreak=1 in the settings file or \"Using A As Handbrake\" in "
                   "the menu's SETTINGS tab switches on, it is hold X + A (control 73) instead"),
        std::string::npos)
        << text;
    // The double tap, with its frame counts: the game has X until the re-arm, held or not.
    EXPECT_NE(
        guide.find("tap X twice, the second tap at most 14 frames after the first, and Velmarin lets "
                   "the game have X (the game's own action on X: vehicle select next weapon) from the "
                   "second tap until 54 frames after you last let go of it, whether you hold it or not"),
        std::string::npos)
        << text;
    EXPECT_EQ(guide.find("for as long as you keep it down"), std::string::npos);
    EXPECT_NE(guide.find("with X held RB is left to the game (vehicle handbrake)"), std::string::npos)
        << text;
    EXPECT_NE(guide.find("The menu: hold X and press D-pad up (control 27)"), std::string::npos);
}

TEST(GuideControls, KeepToTheGuidesWidth) {
    const std::string text = sim::GuideControls(Controls(), kTimings) + sim::GuideTimings(kTimings);
    for (const std::string& line : Lines(text)) {
        EXPECT_LE(line.size(), static_cast<std::size_t>(sim::kGuideWidth)) << line;
        // The empty test comes first because back() on an empty string is undefined.
        EXPECT_TRUE(line.empty() || line.back() != ' ') << "trailing blank: " << line;
    }
}

struct TimingCase {
    sim::PluginTimings timings;
    std::vector<std::string> rows;
};

TEST(GuideTimings, GiveFramesAndSecondsAt60And144) {
    // The second set has seven different values, so two fields swapped by the generator show up;
    // in kTimings the long exit press and the turn are both 20. Seconds are frames divided by the
    // rate, to two decimals: 119 / 60 gives 1.98 and 119 / 144 gives 0.83.
    const TimingCase cases[] = {
        {kTimings,
         {"  the version banner stays in the feed           119    1.98 s    0.83 s",
          "  a notification stays in the feed                40    0.67 s    0.28 s",
          "  exit button: a long press from                  20    0.33 s    0.14 s",
          "  modifier: second tap of a double tap within     14    0.23 s    0.10 s",
          "  modifier: taken again after you let go          54    0.90 s    0.38 s",
          "  indicator: a turn is hard steering for          20    0.33 s    0.14 s"}},
        {{60, 144, 72, 6, 1, 30, 31},
         {"  the version banner stays in the feed            60    1.00 s    0.42 s",
          "  a notification stays in the feed               144    2.40 s    1.00 s",
          "  exit button: a long press from                  72    1.20 s    0.50 s",
          "  modifier: second tap of a double tap within      6    0.10 s    0.04 s",
          "  modifier: taken again after you let go           1    0.02 s    0.01 s",
          "  indicator: a turn is hard steering for          30    0.50 s    0.21 s"}},
    };
    for (const TimingCase& c : cases) {
        const std::string text = sim::GuideTimings(c.timings);
        for (const std::string& row : c.rows) {
            // The added newline pins the end of the row, so nothing may follow the 144 fps figure.
            EXPECT_NE(text.find(row + "\n"), std::string::npos) << row << "\nin\n" << text;
        }
    }
    EXPECT_NE(Flat(sim::GuideTimings(kTimings)).find("hold the exit button for 20 frames or more"),
              std::string::npos);
    // The seventh timing, 21 here, appears in none of the rows above, so this sentence is where it
    // is checked.
    EXPECT_NE(Flat(sim::GuideTimings(kTimings))
                  .find("is 20 frames of hard steering its way since the stick was last at rest (21 if you "
                        "were steering hard already when you switched the indicator on)"),
              std::string::npos);
}

TEST(FillGuide, ReplacesBothMarkerLinesAndNothingElse) {
    std::string filled;
    // A marker counts only when it is the whole line, so "B @CONTROLS@" stays. The controls text
    // ends in an empty line, which is dropped: "c1\nc2\n\n" leaves just c1 and c2 before B.
    ASSERT_TRUE(sim::FillGuide("A\n@CONTROLS@\nB @CONTROLS@\n@TIMINGS@\nC\n", "c1\nc2\n\n", "t\n", &filled));
    EXPECT_EQ(filled, "A\nc1\nc2\nB @CONTROLS@\nt\nC\n");
    // Either marker missing makes the fill fail, here the timings and next the controls.
    EXPECT_FALSE(sim::FillGuide("A\n@CONTROLS@\n", "c\n", "t\n", &filled));
    EXPECT_FALSE(sim::FillGuide("A\n@TIMINGS@\n", "c\n", "t\n", &filled));
}

// The guide tells the player to write numbers: a word reads as 0.
TEST(GuideSettings, AWordInTheSettingsFileReadsAsZero) {
    // None of these words starts with a digit, so number parsing stops at once with a total of 0.
    // Each word gets its own session, so no setting carries over from the one before.
    for (const char* word : {"true", "on", "yes"}) {
        sim::Session session;
        session.Execute(std::string("setting [Settings]\nsetting autoTurnOffIndicator=") + word +
                        "\nsetting isUsingAlternativeHandbreak=" + word +
                        "\nvehicle car\nenter car driver\nrun 1\n");
        ASSERT_TRUE(session.ok()) << session.error();
        EXPECT_FALSE(*sim::Global<bool>(session, "settingAutoIndicatorOff")) << word;
        EXPECT_FALSE(*sim::Global<bool>(session, "settingAltHandbrake")) << word;
    }
    // The counterpart with a real number: without it, the loop above would also pass if the
    // settings were never read and the flags simply stayed false.
    sim::Session session;
    session.Execute(
        "setting [Settings]\nsetting autoTurnOffIndicator=1\nvehicle car\nenter car driver\nrun 1\n");
    EXPECT_TRUE(*sim::Global<bool>(session, "settingAutoIndicatorOff"));
}

} // namespace
