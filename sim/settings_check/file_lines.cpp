/*
 * Turns the bytes of a settings file into classified lines for the report. The bytes are first
 * decoded to characters that remember their place in the file, then gathered up to each line end,
 * and each gathered line is sorted into section, key or blank. Decoding does not fail: bytes that
 * fit no encoding still become characters, so every line can be shown. The remaining functions
 * compare names, write text back as UTF-8 and guess at UTF-16 from where the NUL bytes fall.
 */
#include "sim/settings_check/file_lines.h"

#include <cstdio>

namespace sim {

namespace {

constexpr char32_t kMark = 0xFEFF;
constexpr char32_t kReplacement = 0xFFFD;

// A character with its place in the file. One character may take one to four bytes, so SplitLines
// could not work out the byte offset of a line end from the character count.
struct Unit {
    char32_t c;
    int64_t last; // offset of its last byte
};

bool IsBlank(char32_t c) { return c == '\t' || c == 0x0B || c == 0x0C || c == 0x1A || c == ' '; }
char32_t Fold(char32_t c) { return (c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c; }

// The length of the UTF-8 sequence at i, or 0 when it is not a valid one.
std::size_t Utf8Length(const std::string& bytes, std::size_t i, char32_t* out) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = b(i);
    if (lead < 0x80) {
        *out = lead;
        return 1;
    }
    // The order matters: the second test also accepts leads from 0xF5 up, which the next step sets
    // back to 0. Leads 0x80 to 0xC1 match nothing and give 0 at once.
    std::size_t length = lead >= 0xF0 && lead <= 0xF4  ? 4
                         : lead >= 0xE0                ? 3
                         : lead >= 0xC2 && lead < 0xE0 ? 2
                                                       : 0;
    if (lead >= 0xF5) {
        length = 0;
    }
    if (length == 0 || i + length > bytes.size()) {
        return 0;
    }
    // The shift leaves the lead's data bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. E2
    // 82 AC starts with 2, grows to 0x82 and ends as 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) {
            return 0;
        }
        c = (c << 6) | (b(i + k) & 0x3F);
    }
    // The smallest value that needs each length, indexed by the length. It refuses overlong forms:
    // E0 80 80 decodes to 0, below the 0x800 for three bytes.
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    *out = c;
    return length;
}

std::vector<Unit> Decode(const std::string& bytes, FileEncoding* encoding) {
    std::vector<Unit> units;
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    std::size_t start = 0;
    *encoding = FileEncoding::Bytes;
    if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF) {
        *encoding = FileEncoding::Utf8Mark;
        start = 3;
    } else if (bytes.size() >= 2 && b(0) == 0xFF && b(1) == 0xFE) {
        *encoding = FileEncoding::Utf16LittleEndian;
        start = 2;
    } else if (bytes.size() >= 2 && b(0) == 0xFE && b(1) == 0xFF) {
        *encoding = FileEncoding::Utf16BigEndian;
        start = 2;
    }
    if (*encoding == FileEncoding::Bytes || *encoding == FileEncoding::Utf8Mark) {
        // Shown as UTF-8 when the whole file is UTF-8, else a byte is a character.
        bool utf8 = true;
        char32_t c = 0;
        for (std::size_t i = start; i < bytes.size() && utf8;) {
            const std::size_t length = Utf8Length(bytes, i, &c);
            utf8 = length != 0;
            i += length;
        }
        // The first pass has proved every sequence valid if utf8 is still true, so length is at
        // least 1 here and the loop moves on.
        for (std::size_t i = start; i < bytes.size();) {
            const std::size_t length = utf8 ? Utf8Length(bytes, i, &c) : 1;
            if (!utf8) {
                c = b(i);
            }
            units.push_back({c, static_cast<int64_t>(i + length - 1)});
            i += length;
        }
        return units;
    }
    const bool little = *encoding == FileEncoding::Utf16LittleEndian;
    std::size_t i = start;
    const auto unitAt = [&](std::size_t k) -> char32_t {
        return little ? (b(k) | (b(k + 1) << 8)) : ((b(k) << 8) | b(k + 1));
    };
    for (; i + 1 < bytes.size(); i += 2) {
        char32_t c = unitAt(i);
        // The test against the size keeps the read of the second unit inside the bytes.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
            const char32_t low = unitAt(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The extra step of i then
                // makes the stored offset that of the pair's last byte.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A joined pair is 0x10000 or more by now, so this catches surrogates left without a
        // partner.
        if (c >= 0xD800 && c <= 0xDFFF) {
            c = kReplacement;
        }
        units.push_back({c, static_cast<int64_t>(i + 1)});
    }
    if (i < bytes.size()) {
        units.push_back({kReplacement, static_cast<int64_t>(i)}); // an odd last byte
    }
    return units;
}

Units Trimmed(const Units& text, bool front, bool back) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (front && begin < end && IsBlank(text[begin])) {
        ++begin;
    }
    while (back && end > begin && IsBlank(text[end - 1])) {
        --end;
    }
    return text.substr(begin, end - begin);
}

Units CutAtNul(const Units& text) { return text.substr(0, text.find(U'\0')); }

void Classify(Line& line, const Units& all) {
    const Units text = Trimmed(all, true, true);
    // The kind stays Blank, which tells SplitLines to leave the line out.
    if (text.empty()) {
        return;
    }
    line.shown = Shown(text);
    line.hasNul = text.find(U'\0') != Units::npos;
    // The last bracket closes the name, so "[a]b]" is the section "a]b". A line that opens a
    // bracket and has none to close it is treated as a key line.
    const std::size_t close = text.rfind(U']');
    if (text[0] == '[' && close != Units::npos && close > 0) {
        line.kind = LineKind::Section;
        // The blanks are trimmed before the cut, so a blank just before a NUL stays part of the
        // name.
        line.name = CutAtNul(Trimmed(text.substr(1, close - 1), true, true));
        line.trailing = text.find(U'=', close) != Units::npos;
        return;
    }
    line.kind = LineKind::Key;
    const std::size_t equals = text.find(U'=');
    line.hasEquals = equals != Units::npos;
    // Without an equals sign the whole line is the name, as substr accepts npos for its length.
    // The front needs no trimming because the line was trimmed already.
    line.name = CutAtNul(Trimmed(text.substr(0, equals), false, true));
    if (line.hasEquals) {
        line.value = Trimmed(text.substr(equals + 1), true, false);
    }
    line.markAtStart = text[0] == kMark;
    // Decode drops a mark at the start of the file, so one found here is a further one. It is not
    // a blank, so it is still the name's first character and can be cut off.
    line.shownName = line.markAtStart ? line.name.substr(1) : line.name;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

FileLines SplitLines(const std::string& bytes) {
    FileLines file;
    const std::vector<Unit> units = Decode(bytes, &file.encoding);
    Units current;
    int number = 1;
    const auto endLine = [&](int64_t endsAt) {
        Line line;
        line.number = number;
        line.endsAt = endsAt;
        Classify(line, current);
        if (line.kind != LineKind::Blank) {
            file.lines.push_back(line);
        }
        current.clear();
        ++number;
    };
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char32_t c = units[i].c;
        if (c == '\r' || c == '\n') {
            // The line ends at the CR even if an LF follows: in "a=1" with CR LF, endsAt is 3, not
            // 4.
            endLine(units[i].last);
            if (c == '\r' && i + 1 < units.size() && units[i + 1].c == '\n') {
                ++i; // CR LF is one line end
            }
        } else {
            current += c;
        }
    }
    // A last line without a line end is still counted; a file that ends with one gets no extra
    // empty line.
    if (!current.empty()) {
        endLine(static_cast<int64_t>(bytes.size()));
    }
    return file;
}

bool SameName(const Units& name, const char* ascii) {
    const std::string want = ascii;
    if (name.size() != want.size()) {
        return false;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        // Characters from 0x80 up are refused before folding, so none of them can match.
        if (name[i] >= 0x80 || Fold(name[i]) != Fold(static_cast<unsigned char>(want[i]))) {
            return false;
        }
    }
    return true;
}

bool SameCase(const Units& name, const char* ascii) {
    const std::string want = ascii;
    // The sizes must be compared first, as this form of std::equal would read past the end of a
    // shorter second text.
    return name.size() == want.size() &&
           std::equal(name.begin(), name.end(), want.begin(),
                      [](char32_t a, char b) { return a == static_cast<unsigned char>(b); });
}

std::string Shown(const Units& text) {
    std::string out;
    for (const char32_t c : text) {
        if (c == 0) {
            out += "\\0";
        } else if ((c < 0x20 && c != '\t') || c == 0x7F || c == kMark) {
            char escape[12];
            // The mark's format has no conversion, so the number passed along is ignored. The
            // longest escape is 6 characters, which the buffer holds with its NUL.
            std::snprintf(escape, sizeof escape, c == kMark ? "\\uFEFF" : "\\x%02X",
                          static_cast<unsigned>(c));
            out += escape;
        } else {
            AppendUtf8(out, c);
        }
    }
    return out;
}

bool LooksLikeUtf16WithoutMark(const std::string& bytes) {
    if (bytes.size() < 4) {
        return false;
    }
    std::size_t zeros[2] = {0, 0};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        zeros[i % 2] += bytes[i] == '\0' ? 1 : 0;
    }
    const std::size_t half = bytes.size() / 2;
    // One side must be at least 80 percent NUL and the other at most 10 percent. Five ASCII
    // characters in little-endian UTF-16 give 0 and 5 with half = 5: 50 >= 40 and 0 <= 5, so they
    // match.
    return (zeros[0] * 10 >= half * 8 && zeros[1] * 10 <= half) ||
           (zeros[1] * 10 >= half * 8 && zeros[0] * 10 <= half);
}

} // namespace sim
