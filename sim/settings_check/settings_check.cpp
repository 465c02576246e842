/*
 * Turns a settings file, or a folder that should hold one, into a report for the player and an
 * exit status. A path is first settled to one file, with warnings about its name and neighbours
 * gathered on the way; the bytes then go to a Checker, which splits them into lines. The values
 * come from ParseProfileIntAt, while the lines are walked separately to explain where a value came
 * from and what is ignored. Findings collect in the Checker as warnings until Finish sorts them
 * and picks the status. Analyse must run before the values are compared with a system reader, and
 * Finish comes last.
 */
#include "sim/settings_check/settings_check.h"

#include "sim/files/input_file.h"
#include "sim/scenario/session.h"
#include "sim/settings_check/file_lines.h"

#include "settings/profile_reader_linux.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace sim {

namespace fs = std::filesystem;

namespace {

// The four keys the plug-in reads, in its order, and what each value means.
struct KnownKey {
    const char* name;
    const char* setting; // what it switches, in the player's words
    bool onlyOne;        // on only when the value is 1 (else: on unless it is 0)
};
// The order here fixes the order of the report and the index k shared by takenLine, values and
// KeyIndex.
constexpr KnownKey kKeys[] = {
    {"isUsingAlternativeHandbreak", "alternative handbrake", true},
    {"autoTurnOffIndicator", "indicators cancel themselves", false},
    {"autoTurnOnBrakelightsOnIdle", "brake lights at a standstill", false},
    {"manualEngineStart", "manual engine start", true},
};
// Must match the number of rows in kKeys, since it bounds the loops and sizes the Checker's
// arrays. A new key also needs another -1 in the initialiser of values, or its slot would start at
// 0.
constexpr int kKeyCount = 4;
constexpr const char* kSection = "Settings";

// The default -1 goes through the same test as a written value: it is off where onlyOne is set (-1
// is not 1) and on elsewhere (-1 is not 0).
bool IsOn(const KnownKey& key, int32_t value) { return key.onlyOne ? value == 1 : value != 0; }
const char* OnOff(bool on) { return on ? "on" : "off"; }
const char* Rule(const KnownKey& key) {
    return key.onlyOne ? "only 1 turns it on" : "anything but 0 turns it on";
}

// Folds ASCII letters only; other characters must match exactly.
char32_t Fold(char32_t c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// How far a name is from an ASCII one: edits, letter case aside.
int Distance(const Units& name, const char* ascii) {
    const std::string want = ascii;
    // One row of the edit-distance table is enough. Before pass i, row[j] is the cost of turning
    // the first i - 1 characters of the name into the first j of the wanted text; the start row is
    // j insertions from an empty name.
    std::vector<int> row(want.size() + 1);
    for (std::size_t j = 0; j <= want.size(); ++j) {
        row[j] = static_cast<int>(j);
    }
    for (std::size_t i = 1; i <= name.size(); ++i) {
        // Holds the previous pass's row[j - 1], which the loop overwrites before it is needed for
        // a substitution.
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= want.size(); ++j) {
            // Must be saved before row[j] changes, because it becomes the diagonal of the next
            // column.
            const int above = row[j];
            const bool same = Fold(name[i - 1]) == Fold(static_cast<unsigned char>(want[j - 1]));
            // The cheapest of dropping a character of the name, adding one of the wanted text, or
            // matching or replacing one. "Setings" against "Settings" ends at 1, for the one
            // missing t.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[want.size()];
}

// Allows a fifth of the wanted length in edits, but at least 2. "Settings" has 8 letters, so 8 / 5
// = 1 is raised to 2; a key of 27 letters allows 5. An exact match has distance 0 and also passes,
// so callers rule that out first.
bool Near(const Units& name, const char* ascii) {
    const int length = static_cast<int>(std::string(ascii).size());
    return Distance(name, ascii) <= std::max(2, length / 5);
}

// The known key a name is read as (letter case aside), or -1.
int KeyIndex(const Units& name) {
    for (int k = 0; k < kKeyCount; ++k) {
        if (SameName(name, kKeys[k].name)) {
            return k;
        }
    }
    return -1;
}

// The known key a name is close to without being it, or -1.
int NearKeyIndex(const Units& name) {
    int best = -1;
    int bestDistance = 1 << 20;
    for (int k = 0; k < kKeyCount; ++k) {
        const int d = Distance(name, kKeys[k].name);
        // The strict comparison leaves a tie with the earlier key in kKeys.
        if (Near(name, kKeys[k].name) && d < bestDistance) {
            best = k;
            bestDistance = d;
        }
    }
    return best;
}

std::string Quote(const std::string& text) { return "\"" + text + "\""; }
std::string LineText(int number) { return "line " + std::to_string(number); }

// Whether a value text is a plain 0 or 1, quotes around it aside.
bool PlainBit(Units text) {
    // Two characters are required so that a lone quote is not taken as both the opening and the
    // closing one. The parameter is a copy, so stripping it leaves the line's own value intact for
    // the messages.
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
        text = Units(text.begin() + 1, text.end() - 1);
    }
    // "01" and "+1" fail here although they are numbers, so ValueWarnings goes on to look at them.
    return text.size() == 1 && (text[0] == '0' || text[0] == '1');
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// Gathers one file's report in pieces: out for the findings in order, warnings for what needs
// attention, trailer for closing remarks. One object serves one file, as its state is never reset.
class Checker {
  public:
    // The data member is a reference to the caller's string, not a copy, so that string must
    // outlive the Checker; a temporary would leave it dangling after this constructor.
    Checker(const std::string& bytes, const std::string& title) : file(SplitLines(bytes)), data(bytes) {
        out = "Velmarin settings check: " + title + "\n";
    }

    // Reads the file; Finish then gives the report.
    void Analyse() {
        // The order matters: Sections sets settingsLine, which ReadKey needs to find the expected
        // line, and ReadKey sets takenLine, which OtherLines needs to tell the line that counts
        // from a repeat.
        Encoding();
        // Nothing returns early here: an empty file still goes through the later steps, so the
        // report also lists the defaults the four keys get.
        if (data.empty()) {
            Warn(0, "the file is empty, so every setting keeps its default.");
        }
        Sections();
        for (int k = 0; k < kKeyCount; ++k) {
            ReadKey(k);
        }
        OtherLines();
    }

    // Warnings found outside the file's content (its name, its folder).
    void Warn(int line, const std::string& text) { warnings.push_back({line, text}); }

    // Points at kKeyCount values in the order of kKeys, owned by the Checker. They are all -1
    // until Analyse has run.
    const int32_t* Values() const { return values; }

    SettingsReport Finish() {
        std::stable_sort(warnings.begin(), warnings.end(),
                         [](const Warning& a, const Warning& b) { return a.line < b.line; });
        SettingsReport report;
        report.text = out;
        if (!warnings.empty()) {
            report.text += "\nWarnings:\n";
            for (const Warning& w : warnings) {
                report.text += "  " + (w.line > 0 ? LineText(w.line) + ": " : std::string()) + w.text + "\n";
            }
        }
        report.text += trailer;
        // The closing sentence and the status hang on the same test, so a single Warn from
        // anywhere is enough to change the exit status.
        if (warnings.empty()) {
            report.text += "\nNothing needs attention: Velmarin reads this file as it stands.\n";
            report.status = kCheckClean;
        } else {
            report.text += "\n" + std::to_string(warnings.size()) +
                           (warnings.size() == 1 ? " warning" : " warnings") +
                           ": Velmarin may not read this file as you meant it.\n";
            report.status = kCheckWarnings;
        }
        return report;
    }

    // A line for the end of the report, after the warnings.
    void Trail(const std::string& text) { trailer += text; }

  private:
    struct Warning {
        // 0 stands for the file as a whole and is printed without a line number.
        int line;
        std::string text;
    };

    void Encoding() {
        switch (file.encoding) {
        case FileEncoding::Utf8Mark:
            out += "Encoding: UTF-8 with a byte-order mark (read as usual).\n";
            break;
        case FileEncoding::Utf16LittleEndian:
            out += "Encoding: UTF-16 little-endian with a byte-order mark (read as usual).\n";
            break;
        case FileEncoding::Utf16BigEndian:
            out += "Encoding: UTF-16 big-endian with a byte-order mark (read as usual).\n";
            break;
        case FileEncoding::Bytes:
            // Only a file without a mark gets this guess; the marked encodings are already
            // settled.
            if (LooksLikeUtf16WithoutMark(data)) {
                Warn(0, "the file looks like UTF-16 without a byte-order mark: Velmarin reads none of it. "
                        "Save it "
                        "as ANSI or UTF-8.");
            }
            break;
        }
    }

    void Sections() {
        for (const Line& line : file.lines) {
            // The first match wins and ends the search. settingsLine stays 0 when there is none,
            // and the later steps read 0 as "no such section".
            if (line.kind == LineKind::Section && SameName(line.name, kSection)) {
                settingsLine = line.number;
                break;
            }
        }
        if (settingsLine == 0) {
            out += "Section [Settings]: not in the file.\n";
            Warn(0, "the file has no [Settings] line, so Velmarin reads none of it: every setting keeps its "
                    "default.");
        } else {
            const Line& line = LineAt(settingsLine);
            out += "Section [Settings]: " + LineText(settingsLine) +
                   (SameCase(line.name, kSection) ? std::string(".\n")
                                                  : ", written " + Quote("[" + Shown(line.name) + "]") +
                                                        ": letter case does not matter.\n");
            if (line.trailing) {
                Warn(line.number, "the text after ']' is not read; put each key on a line of its own.");
            }
        }
        // Each header after it, or one that looks like it was meant to be it.
        bool seenSettings = false;
        for (const Line& line : file.lines) {
            if (line.kind != LineKind::Section) {
                continue;
            }
            const bool isSettings = SameName(line.name, kSection);
            // The first [Settings] header is the one already reported above, so it only sets the
            // flag; without it that header would be warned about as its own duplicate.
            if (isSettings && !seenSettings) {
                seenSettings = true;
            } else if (isSettings) {
                Warn(line.number, "a second [Settings] section: Velmarin reads only the first one (" +
                                      LineText(settingsLine) + ") and none of this one.");
            } else if (Near(line.name, kSection)) {
                Warn(line.number, "the section " + Quote("[" + Shown(line.name) + "]") +
                                      " is not [Settings], so nothing in it is read.");
            }
        }
    }

    // Called with a settingsLine taken from these same lines, so the search finds its line; the
    // return after the loop only completes the function.
    const Line& LineAt(int number) const {
        for (const Line& line : file.lines) {
            if (line.number == number) {
                return line;
            }
        }
        return file.lines.front();
    }

    void ReadKey(int k) {
        const KnownKey& key = kKeys[k];
        const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
        // The value comes from the reader and not from the split lines, so the report shows what
        // the reader gives even where the two disagree. The reading also says at which position it
        // was decided, negative when no position applies.
        const ProfileReading reading = ParseProfileIntAt(bytes, data.size(), kSection, key.name, -1);
        values[k] = reading.value;
        const bool on = IsOn(key, reading.value);

        // The line the reader settled on, and the one this reading of the file expects.
        const Line* taken = nullptr;
        for (const Line& line : file.lines) {
            // A line is recognised by its end position, the one thing the reader's result and the
            // split lines have in common.
            if (reading.decidedAt >= 0 && line.endsAt == reading.decidedAt) {
                taken = &line;
            }
        }
        const Line* expected = FirstInSettings(k);
        out += "\n" + std::string(key.name) + " (" + key.setting + "): " + OnOff(on) + "\n";
        // The line is named only if the reader and the independent walk in FirstInSettings agree
        // on it. takenLine is set in this branch alone and otherwise stays 0.
        if (taken != nullptr && taken->kind == LineKind::Key && taken == expected) {
            takenLine[k] = taken->number;
            out += "  " + LineText(taken->number) + ": " + taken->shown + "\n";
            if (!taken->name.empty() && !SameCase(taken->name, key.name)) {
                out += "  written " + Quote(Shown(taken->name)) + ": letter case does not matter\n";
            }
            ValueWarnings(k, *taken, reading.value);
        } else if ((taken == nullptr || taken->kind == LineKind::Section) && expected == nullptr) {
            out += "  not in the [Settings] section: the default\n";
        } else {
            out += "  (this check cannot tell which line was read: please report this file)\n";
            Warn(0, std::string("this check cannot tell which line gives ") + key.name + ".");
        }
        out += "  reads as " + std::to_string(reading.value) + ": " + OnOff(on) + " (" + Rule(key) + ")\n";
    }

    // The first line of key k in the first [Settings] section, as the lines read.
    const Line* FirstInSettings(int k) const {
        bool inside = false;
        for (const Line& line : file.lines) {
            if (line.kind == LineKind::Section) {
                // A header after the wanted section ends the search, so a key in a second
                // [Settings] section is never returned.
                if (inside) {
                    return nullptr;
                }
                inside = line.number == settingsLine;
            } else if (inside && line.kind == LineKind::Key && SameName(line.name, kKeys[k].name)) {
                return &line;
            }
        }
        return nullptr;
    }

    // Explains a value that was found but is not a plain 0 or 1. The line supplies the text to
    // quote and value the result to report, so both must belong to the same key k.
    void ValueWarnings(int k, const Line& line, int32_t value) {
        const KnownKey& key = kKeys[k];
        const std::string on = OnOff(IsOn(key, value));
        const std::string what = std::string(key.name) + " keeps its default, " + on + ".";
        // This does not return, because the part before the NUL can still deserve a warning of its
        // own.
        if (line.hasNul) {
            Warn(line.number,
                 "the line holds a NUL character; Velmarin reads its name and value only up to it.");
        }
        if (!line.hasEquals) {
            Warn(line.number, "no '=' and no value, so " + what);
            return;
        }
        if (line.value.empty() || value == -1) {
            if (line.value.empty()) {
                Warn(line.number, "no value after '=', so " + what);
                return;
            }
        }
        if (PlainBit(line.value)) {
            return;
        }
        const std::string text = Quote(Shown(line.value));
        const std::string reads = "it reads as " + std::to_string(value) + ", so " + key.name + " is " + on +
                                  " (" + Rule(key) + "). Write 1 or 0.";
        // Where the number starts: control characters and spaces skipped, one sign.
        std::size_t i = 0;
        while (i < line.value.size() && line.value[i] <= ' ') {
            ++i;
        }
        if (i < line.value.size() && (line.value[i] == '+' || line.value[i] == '-')) {
            ++i;
        }
        // Decided after the sign is skipped: "+1" gives i = 1 and a digit, "true" gives i = 0 and
        // none.
        const bool number = i < line.value.size() && IsDigit(line.value[i]);
        bool allDigits = number;
        for (std::size_t j = i; j < line.value.size(); ++j) {
            allDigits = allDigits && IsDigit(line.value[j]);
        }
        // With no digit to start a number, a result of -1 is taken as the default coming back, so
        // the message speaks of the default and not of a number.
        if (!number && value == -1) {
            Warn(line.number, "the value " + text + " is empty once its quotes are dropped, so " + what);
        } else if (!number) {
            Warn(line.number, "the value " + text + " is not a number: " + reads);
        } else if (allDigits && i == 0) {
            Warn(line.number, "the value " + text + " is neither 0 nor 1: " + reads);
        } else {
            Warn(line.number, "the value " + text + " is not a plain 0 or 1: " + reads);
        }
    }

    // Every other line that looks like a setting but is not read as one.
    void OtherLines() {
        int section = 0; // the line of the section a line is in; 0 above the first header
        Units sectionName;
        for (const Line& line : file.lines) {
            if (line.kind == LineKind::Section) {
                section = line.number;
                sectionName = line.name;
                continue;
            }
            if (line.kind != LineKind::Key) {
                continue;
            }
            // Tested before the name is compared, because the mark is part of what keeps the name
            // from matching.
            if (line.markAtStart) {
                Warn(line.number, "a byte-order mark at the start of the line hides " +
                                      Quote(Shown(line.shownName)) +
                                      " from Velmarin. Save the file again as ANSI or UTF-8.");
                continue;
            }
            if (!line.name.empty() && (line.name[0] == ';' || line.name[0] == '#')) {
                continue; // a comment
            }
            if (!line.name.empty() && line.name[0] == '[') {
                Warn(line.number, Quote(Shown(line.name)) +
                                      " is not a section line (it has no ']'), so it is "
                                      "not read.");
                continue;
            }
            const int known = KeyIndex(line.name);
            // The test against 0 is needed: in a file without [Settings], a line above the first
            // header would have both numbers at 0 and pass as being inside the section.
            const bool inSettings = section != 0 && section == settingsLine;
            if (inSettings) {
                // A known key on the line ReadKey settled on needs nothing more here, as
                // ValueWarnings has dealt with it.
                if (known >= 0 && takenLine[known] != line.number) {
                    Warn(line.number, std::string(kKeys[known].name) + " again: only its first line, " +
                                          LineText(takenLine[known]) + ", counts, and this one is not read.");
                } else if (known < 0) {
                    UnknownKey(line);
                }
                continue;
            }
            const int near = known >= 0 ? known : NearKeyIndex(line.name);
            // Text that neither resembles a key nor has an '=' is taken as a stray note and left
            // alone.
            if (near < 0 && !line.hasEquals) {
                continue;
            }
            std::string named = known >= 0 ? std::string(kKeys[known].name) : Quote(Shown(line.name));
            if (known < 0 && near >= 0) {
                named += " (Velmarin's key is " + std::string(kKeys[near].name) + ")";
            }
            if (section == 0) {
                Warn(line.number, named + " is above any section line, so it is not read" +
                                      (settingsLine != 0 ? ": move it below [Settings]." : "."));
            } else if (SameName(sectionName, kSection)) {
                Warn(line.number, named + " is in a second [Settings] section (" + LineText(section) +
                                      "), which is not read.");
            } else if (near >= 0) {
                Warn(line.number, named + " is in the section " + Quote("[" + Shown(sectionName) + "]") +
                                      " (" + LineText(section) + "), not in [Settings], so it is not read.");
            }
        }
    }

    // Serves lines inside the [Settings] section that is read, once KeyIndex has found no match. A
    // near miss gets a suggestion: "manualEngineStrat" is 2 edits from manualEngineStart, within
    // the 3 that its 17 letters allow.
    void UnknownKey(const Line& line) {
        if (line.name.empty()) {
            Warn(line.number, "a value without a key name, so it is not read.");
            return;
        }
        const int near = NearKeyIndex(line.name);
        std::string text = "Velmarin reads no key " + Quote(Shown(line.name));
        if (near >= 0) {
            text += ": did you mean " + std::string(kKeys[near].name) +
                    "? The keys are spelled as Velmarin reads them, letter case aside.";
        } else {
            text += ", so this line is ignored.";
        }
        Warn(line.number, text);
    }

    FileLines file;
    const std::string& data;
    std::string out;
    std::string trailer;
    std::vector<Warning> warnings;
    int settingsLine = 0;
    int takenLine[kKeyCount] = {};
    int32_t values[kKeyCount] = {-1, -1, -1, -1};
};

// Changes ASCII letters only, byte by byte, so the bytes of a longer UTF-8 character stay as they
// are.
std::string Lower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// A file name the player may have meant as the settings file.
bool LooksMisnamed(const std::string& name) {
    // The tests run from strict to loose: the right name is refused first, then a right beginning
    // with extra text, then up to 4 edits, then an .ini name with "velmarin" anywhere in it, such
    // as "my velmarin.ini".
    const std::string lower = Lower(name);
    const std::string want = Lower(kSettingsFileName);
    if (lower == want) {
        return false;
    }
    if (lower.rfind(want, 0) == 0 || lower.rfind("tovrane velmarin", 0) == 0) {
        return true; // "Tovrane Velmarin.ini.txt", "Tovrane Velmarin.txt"
    }
    const Units units(lower.begin(), lower.end());
    if (Distance(units, want.c_str()) <= 4) {
        return true;
    }
    const bool iniLike = lower.size() > 4 && (lower.ends_with(".ini") || lower.ends_with(".ini.txt"));
    return iniLike && lower.find("velmarin") != std::string::npos;
}

struct FolderEntry {
    std::string name;
    fs::path path;
    bool regular;
};

std::vector<FolderEntry> ListFolder(const fs::path& folder, std::string* error) {
    std::vector<FolderEntry> entries;
    std::error_code ec;
    // The error_code forms report a failure instead of throwing. A failing step ends the loop, and
    // the caller learns of it through *error, since the entries read so far are returned all the
    // same.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec so that one entry whose type cannot be read counts as not regular and
        // does not stop the listing.
        std::error_code kind;
        entries.push_back({it->path().filename().string(), it->path(), it->is_regular_file(kind)});
    }
    if (ec) {
        *error = ec.message();
    }
    // Directory order is unspecified; sorting makes the choice among several misnamed files the
    // same on each run.
    std::sort(entries.begin(), entries.end(),
              [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

// The result points into entries and is good only while that vector lives unchanged. Letter case
// is ignored, and nullptr means no match.
const FolderEntry* FindNamed(const std::vector<FolderEntry>& entries, const std::string& name) {
    for (const FolderEntry& entry : entries) {
        if (Lower(entry.name) == Lower(name)) {
            return &entry;
        }
    }
    return nullptr;
}

SettingsReport Unreadable(const std::string& title, const std::string& why) {
    SettingsReport report;
    report.text = "Velmarin settings check: " + title + "\n\nCannot read it: " + why + ".\n";
    report.status = kCheckUnreadable;
    return report;
}

// Must run after Analyse, or it would compare with the initial -1 values, and before Finish, or
// its warnings would miss the report.
void SecondOpinion(Checker& checker, const fs::path& file, SystemReader system) {
    if (system == nullptr) {
        return;
    }
    std::error_code ec;
    // GetPrivateProfileIntA looks for a bare file name in the Windows folder, not the current one,
    // so the path is made absolute first. If that fails, the path is used as given.
    const fs::path absolute = fs::absolute(file, ec);
    bool same = true;
    for (int k = 0; k < kKeyCount; ++k) {
        const std::optional<int32_t> theirs = system(ec ? file : absolute, kKeys[k].name);
        if (theirs && *theirs != checker.Values()[k]) {
            same = false;
            checker.Warn(0, std::string("Windows' own reader reads ") + kKeys[k].name + " as " +
                                std::to_string(*theirs) + ", this check as " +
                                std::to_string(checker.Values()[k]) +
                                ": Velmarin uses Windows' value. Please report this file.");
        }
    }
    if (same) {
        checker.Trail("\nWindows' own reader (GetPrivateProfileIntA) reads the same four values.\n");
    }
}

SettingsReport CheckFile(const fs::path& path, const std::string& title, SystemReader system,
                         const std::vector<std::string>& nameWarnings) {
    std::string bytes;
    std::string error;
    if (!ReadInputFile(path, &bytes, &error)) {
        return Unreadable(title, error);
    }
    // The Checker refers to bytes, which therefore has to stay in scope until Finish has returned.
    Checker checker(bytes, title);
    // Added before Analyse so that the stable sort lists them ahead of the other warnings about
    // the whole file.
    for (const std::string& warning : nameWarnings) {
        checker.Warn(0, warning);
    }
    checker.Analyse();
    SecondOpinion(checker, path, system);
    return checker.Finish();
}

} // namespace

SettingsReport CheckSettingsBytes(const std::string& bytes, const std::string& title) {
    Checker checker(bytes, title);
    checker.Analyse();
    return checker.Finish();
}

SettingsReport CheckSettingsPath(const fs::path& given, SystemReader system) {
    std::error_code ec;
    const fs::file_status status = fs::status(given, ec);
    // A missing path also takes this branch: the read in CheckFile then fails and supplies the
    // reason for the report.
    if (status.type() != fs::file_type::directory) {
        const std::string name = given.filename().string();
        std::vector<std::string> nameWarnings;
        // Only an existing file is told to change its name; for a missing one the advice would be
        // pointless. Letter case in the name is no ground for a warning.
        if (!ec && fs::exists(status) && Lower(name) != Lower(kSettingsFileName)) {
            nameWarnings.push_back(
                "Velmarin reads only a file named " + Quote(kSettingsFileName) + ", and this one is named " +
                Quote(name) + (Lower(name).ends_with(".txt") ? " (Windows may hide its ending .txt)" : "") +
                ": rename it.");
        }
        return CheckFile(given, given.string(), system, nameWarnings);
    }

    std::string error;
    const std::vector<FolderEntry> entries = ListFolder(given, &error);
    if (!error.empty()) {
        return Unreadable(given.string(), error);
    }
    std::vector<std::string> folderWarnings;
    for (const char* companion : {"Velmarin.asi", "ScriptHookV.dll"}) {
        if (FindNamed(entries, companion) == nullptr) {
            folderWarnings.push_back(
                std::string(companion) +
                " is not in this folder: the settings file belongs in the game's folder, "
                "beside Velmarin.asi and ScriptHookV.dll.");
        }
    }
    const FolderEntry* settings = FindNamed(entries, kSettingsFileName);
    if (settings != nullptr) {
        return CheckFile(settings->path, settings->path.string(), system, folderWarnings);
    }
    const std::string title = (given / kSettingsFileName).string();
    for (const FolderEntry& entry : entries) {
        // The first candidate in name order is read. Folders are left out here, since a folder
        // with a similar name has no settings to read.
        if (entry.regular && LooksMisnamed(entry.name)) {
            std::vector<std::string> warnings = {
                "there is no " + Quote(kSettingsFileName) + " here, so Velmarin uses its defaults; " +
                Quote(entry.name) + " looks meant to be it" +
                (Lower(entry.name).ends_with(".txt") ? " (Windows may hide its ending .txt)" : "") +
                ": rename it to " + Quote(kSettingsFileName) + ". The report reads it as if it were."};
            // The misnaming goes first, so the sort keeps it above the warnings about the folder.
            warnings.insert(warnings.end(), folderWarnings.begin(), folderWarnings.end());
            return CheckFile(entry.path, entry.path.string(), system, warnings);
        }
    }
    // No Checker exists on this path to hold warnings, so those about the folder are appended to
    // the text directly and the status stays kCheckUnreadable.
    SettingsReport report = Unreadable(title, "there is no such file, so Velmarin uses its defaults");
    for (const std::string& warning : folderWarnings) {
        report.text += "Also: " + warning + "\n";
    }
    return report;
}

} // namespace sim
