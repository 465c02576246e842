// A settings file as lines, the way the profile reader sees them: decoded by its
// byte-order mark, split at every CR and LF, trimmed of the reader's five blanks
// (TAB, VT, FF, Ctrl-Z, space), and each line a section header, a key line or blank.
// Only ASCII characters take part; any other character matches nothing. The checker
// uses this to show and explain lines; the values themselves come from the reader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sim {

using Units = std::u32string; // code points, as decoded for showing them

enum class FileEncoding { Bytes, Utf8Mark, Utf16LittleEndian, Utf16BigEndian };
enum class LineKind { Blank, Section, Key };

struct Line {
    int number = 0;     // as an editor counts lines: CR LF, LF or CR ends one
    int64_t endsAt = 0; // the offset of the last byte of the character that ends it, or the file's size
    LineKind kind = LineKind::Blank;
    Units name;      // a section's name (trimmed inside the brackets) or a key's, up to a NUL
    Units shownName; // the key's name without a byte-order mark in front of it
    Units value;     // after the first '=', blanks at its start removed
    bool hasEquals = false;
    bool hasNul = false;
    bool markAtStart = false; // a byte-order mark begins the line
    bool trailing = false;    // a section line with a key after its ']'
    std::string shown;        // the trimmed line, for the report
};

struct FileLines {
    FileEncoding encoding = FileEncoding::Bytes;
    std::vector<Line> lines; // blank lines left out
};

FileLines SplitLines(const std::string& bytes);

// Whether a name is the ASCII one, letter case aside (only ASCII letters fold).
bool SameName(const Units& name, const char* ascii);
// Whether it is, letter case included.
bool SameCase(const Units& name, const char* ascii);
// A name or value as UTF-8 for the report, control characters escaped.
std::string Shown(const Units& text);

// A file without byte-order mark whose every other byte is NUL.
bool LooksLikeUtf16WithoutMark(const std::string& bytes);

} // namespace sim
