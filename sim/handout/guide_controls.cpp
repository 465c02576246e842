/*
 * Lays out a plug-in's controls and timings as fixed-width plain text and puts both into a guide
 * at its marker lines. GuideControls picks the modifier and the first combo out of the control
 * list, then passes the modifier's button name to the section builders, which walk that same list,
 * so the list's order becomes the order of the rows. The helpers at the top do the wrapping,
 * padding and table rows, and the builders join the strings they return. A paragraph leaves a
 * blank line after itself and a row does not, which is why FillGuide trims a text before inserting
 * it.
 */
#include "sim/handout/guide_controls.h"

#include "sim/gamepad/control_table.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace sim {

namespace {

constexpr std::size_t kButtonWidth = 26; // the button column, after two blanks
constexpr std::size_t kControlWidth = 7; // the control column, right-aligned
// 2 + 26 + 7 + 2 = 37, so a description gets 80 - 37 = 43 characters a line.
constexpr std::size_t kTextColumn = 2 + kButtonWidth + kControlWidth + 2;

// The words of `text` in lines of at most `width` characters.
std::vector<std::string> Wrap(const std::string& text, std::size_t width) {
    // Reading by words folds line breaks and runs of blanks in the text into single blanks. A word
    // is not split: one longer than the width gets a line of its own and sticks out.
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        // The 1 is the blank before the word. At width 43, a line of 37 characters still takes a
        // word of 5 (43) but not one of 6 (44). The test for an empty line keeps an overlong first
        // word from pushing a blank line ahead of it.
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    // The loop stores a line when the next word overflows it, so the last one is still pending
    // here. Text without words gives no lines at all, which Row has to handle.
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

std::string Paragraph(const std::string& text) {
    std::string out;
    for (const std::string& line : Wrap(text, kGuideWidth)) {
        out += line + "\n";
    }
    return out + "\n";
}

// Fills up with blanks but does not cut: taking the larger size keeps a text longer than the
// column whole, and the columns after it move right.
std::string Padded(std::string text, std::size_t width) {
    text.resize(std::max(text.size(), width), ' ');
    return text;
}

// The sizes are unsigned, so without the comparison a text wider than the column would ask for a
// huge number of blanks.
std::string RightAligned(const std::string& text, std::size_t width) {
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// One row of a controls table: the button, the control index, what it does
// (wrapped under its own column).
std::string Row(const std::string& button, const std::string& control, const std::string& what) {
    std::string out = "  " + Padded(button, kButtonWidth) + RightAligned(control, kControlWidth);
    const std::vector<std::string> lines = Wrap(what, kGuideWidth - kTextColumn);
    // lines[0] below needs at least one line; a row without a description ends after the control
    // column.
    if (lines.empty()) {
        return out + "\n";
    }
    out += "  " + lines[0] + "\n";
    for (std::size_t i = 1; i < lines.size(); ++i) {
        out += std::string(kTextColumn, ' ') + lines[i] + "\n";
    }
    return out;
}

// Two rows, the titles and their underlines, with as many dashes as each title has characters. The
// dashes count as one word in Wrap, so a title should fit in 43 characters, or it wraps while its
// underline does not.
std::string Heading(const std::string& button, const std::string& what) {
    return Row(button, "Control", what) +
           Row(std::string(button.size(), '-'), "-------", std::string(what.size(), '-'));
}

std::string Index(int32_t control) { return std::to_string(control); }

// " (vehicle handbrake)": the game's name for what a control does.
std::string ActionOf(int32_t control) {
    // A control without a table row gives an empty string, so the result can be appended to a
    // sentence as it is.
    const ControlRow* row = FindControlRow(control);
    return row != nullptr ? std::string(" (") + row->action + ")" : "";
}

std::string Seconds(int frames, int fps) {
    char text[32];
    // The cast keeps this from being an integer division: 90 frames at 60 per second give "1.50
    // s", not 1. The rate must not be zero.
    std::snprintf(text, sizeof text, "%.2f s", static_cast<double>(frames) / fps);
    return text;
}

// The steering entries under Driving carry whileHeld too, but the remark is added for combos
// alone.
std::string What(const PluginControl& control) {
    return std::string(control.what) +
           (control.whileHeld && control.use == ControlUse::Combo ? ", while held" : "");
}

// The result points into the vector, so it is good only while the vector is neither changed nor
// destroyed. Null means that no entry has this use.
const PluginControl* First(const std::vector<PluginControl>& controls, ControlUse use) {
    for (const PluginControl& control : controls) {
        if (control.use == use) {
            return &control;
        }
    }
    return nullptr;
}

} // namespace

std::string ButtonOf(int32_t control) {
    const ControlRow* row = FindControlRow(control);
    return row != nullptr ? row->padButton : "control " + Index(control);
}

namespace {

// What the modifier is, and that the buttons are the game's controls by index.
std::string Introduction(const PluginControl& modifier, const std::string& x) {
    std::string out;
    out += Paragraph(
        "The buttons named here are those of the game's standard gamepad layout. Velmarin reads the "
        "game's controls by control index, the number the game gives each of its input actions, not "
        "by button: with another gamepad layout chosen in the game's settings, or a control bound to "
        "another button, each action below moves with the game's control whose index stands beside "
        "it. Everything works only while you sit in the driver's seat; on foot or as a passenger "
        "every button stays with the game.");
    out +=
        Paragraph("The modifier is " + x + " (control " + Index(modifier.control) + "). Hold " + x +
                  " and press a second button for a quick-action combo. While you drive, " + x +
                  " itself does nothing in the game (but see the double tap below), and while you hold " + x +
                  " with the menu closed, the combo buttons do nothing else in the game. Several combos can "
                  "be pressed together; both indicators can be on at once.");
    return out;
}

// The combos, with the right indicator's second layout as a footnote.
std::string ComboSection(const std::vector<PluginControl>& controls, const PluginControl& modifier,
                         const std::string& x) {
    std::string out;
    out += Heading("Hold " + x + ", then press", "Combo");
    // The modifier gets its row by hand, because the loop below skips whatever is not a combo.
    out +=
        Row(x, Index(modifier.control), "the modifier: hold it first, then press one of the buttons below");
    std::string footnote;
    for (const PluginControl& control : controls) {
        if (control.use != ControlUse::Combo) {
            continue;
        }
        out += Row(ButtonOf(control.control), Index(control.control), What(control));
        // Two different indices mean that the alternative layout moves this combo, which then gets
        // a second row and the footnote. The footnote's wording is fixed to the right indicator,
        // so it relies on that being the one combo that moves.
        if (control.altControl != control.control) {
            out += Row("or " + ButtonOf(control.altControl) + " (*)", Index(control.altControl),
                       "the same, in the alternative layout");
            footnote +=
                "(*) The right indicator has two layouts. In the standard one, its combo is hold " + x +
                " + " + ButtonOf(control.control) + " (control " + Index(control.control) +
                "). In the alternative one, which isUsingAlternativeHandbreak=1 in "
                "the settings file or \"Using A As Handbrake\" in the menu's SETTINGS tab switches on, it "
                "is hold " +
                x + " + " + ButtonOf(control.altControl) + " (control " + Index(control.altControl) +
                ") instead, and with " + x + " held " + ButtonOf(control.control) + " is left to the game" +
                ActionOf(control.control) + ". See SETTINGS for which to choose. ";
        }
    }
    out += "\n";
    if (!footnote.empty()) {
        out += Paragraph(footnote);
    }
    return out;
}

// The double tap that hands the modifier to the game for a while.
std::string DoubleTapParagraph(const PluginControl& modifier, const PluginTimings& timings,
                               const std::string& x) {
    // This may be null; the sentence then says "its own" in place of the action's name.
    const ControlRow* modifierRow = FindControlRow(modifier.control);
    return Paragraph("Double tap of the modifier: tap " + x + " twice, the second tap at most " +
                     Index(timings.doubleTapFrames) +
                     " frames after the first, and Velmarin lets the game have " + x +
                     " (the game's own action on " + x + ": " +
                     (modifierRow != nullptr ? modifierRow->action : "its own") +
                     ") from the second tap until " + Index(timings.rearmFrames) +
                     " frames after you last let go of it, whether you hold it or not. Holding " + x +
                     " in that time still works the combos too. See TIMINGS for these in seconds.");
}

// How the menu opens, its buttons, and what they do while it is open and fading.
std::string MenuSection(const std::vector<PluginControl>& controls, const PluginControl& open,
                        const std::string& x) {
    std::string out;
    out += Paragraph("The menu: hold " + x + " and press " + ButtonOf(open.control) + " (control " +
                     Index(open.control) + "). Then, with or without " + x + " held:");
    out += Heading("Button", "In the menu");
    for (const PluginControl& control : controls) {
        if (control.use != ControlUse::Menu) {
            continue;
        }
        // A negative alsoControl means there is no second button. Otherwise both share one row,
        // their names joined by "or" and their indices by a slash.
        if (control.alsoControl >= 0) {
            out += Row(ButtonOf(control.control) + " or " + ButtonOf(control.alsoControl),
                       Index(control.control) + " / " + Index(control.alsoControl), What(control));
        } else {
            out += Row(ButtonOf(control.control), Index(control.control), What(control));
        }
    }
    out += "\n";
    out += Paragraph("While the menu is open, the buttons above work the menu and do nothing else in the "
                     "game, and the combos are off, " +
                     x +
                     " held or not. After you close the menu, while it fades out, the buttons still work "
                     "it unless you hold " +
                     x +
                     " (then they are the combos again), and back does nothing. Getting out closes the "
                     "menu.");
    return out;
}

// The buttons that work while driving, without the modifier.
std::string DrivingSection(const std::vector<PluginControl>& controls) {
    // No blank line is added after the table, so the text of GuideControls ends with the line end
    // of its last row.
    std::string out;
    out += Paragraph("Driving, without the modifier:");
    out += Heading("Button", "While you drive");
    for (const PluginControl& control : controls) {
        if (control.use == ControlUse::Driving) {
            out += Row(ButtonOf(control.control), Index(control.control), What(control));
        }
    }
    return out;
}

} // namespace

std::string GuideControls(const std::vector<PluginControl>& controls, const PluginTimings& timings) {
    const PluginControl* modifier = First(controls, ControlUse::Modifier);
    // The first combo is taken to be the one that opens the menu, and MenuSection describes it as
    // such. A list that starts its combos with another one would make the guide wrong without any
    // error.
    const PluginControl* open = First(controls, ControlUse::Combo);
    // The sections name both buttons throughout, so without either of them there is no text to
    // build and the result is empty.
    if (modifier == nullptr || open == nullptr) {
        return "";
    }
    const std::string x = ButtonOf(modifier->control);
    return Introduction(*modifier, x) + ComboSection(controls, *modifier, x) +
           DoubleTapParagraph(*modifier, timings, x) + MenuSection(controls, *open, x) +
           DrivingSection(controls);
}

std::string GuideTimings(const PluginTimings& timings) {
    std::string out;
    out +=
        Paragraph("Velmarin counts time in game frames, not in seconds, and only frames in which you drive "
                  "count. So every time below depends on your frame rate: at 144 frames per second it passes "
                  "in less than half the time it takes at 60.");
    // A line is 2 + 44 + 6 + 10 + 10 = 72 characters and is not wrapped. The longest label here
    // has 43, so a new one of more than 44 would push its numbers out of line. 72 frames print as
    // "1.20 s" and "0.50 s".
    const auto row = [](const std::string& what, int frames) {
        return "  " + Padded(what, 44) + RightAligned(Index(frames), 6) +
               RightAligned(Seconds(frames, 60), 10) + RightAligned(Seconds(frames, 144), 10) + "\n";
    };
    // The same widths as in the row function above; change them together.
    out += "  " + Padded("", 44) + RightAligned("Frames", 6) + RightAligned("60 fps", 10) +
           RightAligned("144 fps", 10) + "\n";
    out += row("the version banner stays in the feed", timings.bannerFrames);
    out += row("a notification stays in the feed", timings.notificationFrames);
    out += row("exit button: a long press from", timings.exitLongFrames);
    out += row("modifier: second tap of a double tap within", timings.doubleTapFrames);
    out += row("modifier: taken again after you let go", timings.rearmFrames);
    out += row("indicator: a turn is hard steering for", timings.turnFrames);
    out += "\n";
    out +=
        Paragraph("An exit press is long when you hold the exit button for " + Index(timings.exitLongFrames) +
                  " frames or more while you are still in the driver's seat; anything shorter is a short "
                  "press. A notification's lifetime runs only while you drive: the \"Engine On\" or \"Engine "
                  "Off\" posted as you get out is removed by Velmarin once you have driven " +
                  Index(timings.notificationFrames) + " frames again, or when the next one replaces it.");
    // turnFramesMidTurn appears in this sentence alone and has no row in the table.
    out += Paragraph("A turn, for an indicator that cancels itself, is " + Index(timings.turnFrames) +
                     " frames of hard steering its way since the stick was last at rest (" +
                     Index(timings.turnFramesMidTurn) +
                     " if you were steering hard already when you switched the indicator on).");
    return out;
}

// Without the blank line a paragraph leaves after itself: the guide goes on.
std::string Trimmed(std::string text) {
    // Takes off one line end at a time while two stand at the end, so "a\n\n\n" becomes "a\n". The
    // size test comes first because compare throws when its start lies past the end of a shorter
    // text.
    while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\n\n") == 0) {
        text.pop_back();
    }
    return text;
}

bool FillGuide(const std::string& guide, const std::string& controls, const std::string& timings,
               std::string* filled) {
    std::istringstream lines(guide);
    std::string line;
    bool sawControls = false;
    bool sawTimings = false;
    filled->clear();
    while (std::getline(lines, line)) {
        // The whole line must match: a marker with a blank or a carriage return after it is copied
        // like other text. A marker that occurs twice is replaced twice.
        if (line == "@CONTROLS@") {
            *filled += Trimmed(controls);
            sawControls = true;
        } else if (line == "@TIMINGS@") {
            *filled += Trimmed(timings);
            sawTimings = true;
        } else {
            *filled += line + "\n";
        }
    }
    // On false, *filled still holds the text built so far, with the marker that was found
    // replaced.
    return sawControls && sawTimings;
}

} // namespace sim
