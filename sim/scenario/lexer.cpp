/*
 * Turns scenario text into lines, lines into words with their escapes decoded, and words into
 * numbers. SplitLines returns views into the caller's text, so that text must outlive them.
 * Tokenize and Unescape decode through the same ReadEscape, so a quoted word and raw setting text
 * follow one set of escapes. Bad input comes back as false with a reason in *error, or as an empty
 * optional from the number readers.
 */
#include "sim/scenario/lexer.h"

#include "sim/trace/float_chars.h"

#include <charconv>

namespace sim {

namespace {

// The -1 for any other character lets ReadEscape test both digits of \xHH before it combines them.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Reads the escape after a backslash at text[*i]; advances *i past it.
bool ReadEscape(std::string_view text, std::size_t* i, std::string* out, std::string* error) {
    if (*i >= text.size()) {
        *error = "a backslash at the end of the line";
        return false;
    }
    const char c = text[(*i)++];
    switch (c) {
    case '\\':
    case '"':
        *out += c;
        return true;
    case 'n':
        *out += '\n';
        return true;
    case 'r':
        *out += '\r';
        return true;
    case 't':
        *out += '\t';
        return true;
    // Takes no further digits: \012 is a zero byte followed by the text 12.
    case '0':
        *out += '\0';
        return true;
    case 'x':
        // Exactly two digits are taken: \x41 gives 4 * 16 + 1 = 65, an 'A', and in \x414 the last
        // 4 is ordinary text. The length test comes first so that neither digit is read past the
        // end.
        if (*i + 1 < text.size() && HexDigit(text[*i]) >= 0 && HexDigit(text[*i + 1]) >= 0) {
            *out += static_cast<char>(HexDigit(text[*i]) * 16 + HexDigit(text[*i + 1]));
            *i += 2;
            return true;
        }
        *error = "\\x needs two hex digits";
        return false;
    default:
        *error = std::string("unknown escape \\") + c;
        return false;
    }
}

} // namespace

std::vector<std::string_view> SplitLines(std::string_view text) {
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    // substr stops at the end of the text, so a text shorter than the mark simply compares
    // unequal.
    if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        text.remove_prefix(kByteOrderMark.size());
    }
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            // An empty text also ends up here and gives one empty line, not none.
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // CR LF is stepped over as a pair: in "a\r\nb" end is 1 and start becomes 3. Taken singly,
        // the two would put an empty line between a and b and shift every later line number.
        start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        if (start == text.size()) {
            break; // a final line end ends the last line; it starts no empty one
        }
    }
    return lines;
}

bool IsSettingLine(std::string_view line) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return false;
    }
    const std::size_t end = line.find_first_of(" \t", first);
    const std::string_view word = line.substr(first, end == std::string_view::npos ? end : end - first);
    // The whole word is compared, so "settings-file" is not a settings line and goes through
    // Tokenize like other commands.
    return word == "setting" || word == "setting-raw";
}

bool Tokenize(std::string_view line, std::vector<Token>* words, std::string* error) {
    words->clear();
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Tested only where a word would start: "a #b" drops #b, while "a#b" stays one word.
        if (c == '#') {
            break;
        }
        Token token;
        // The closing quote ends the word even with no blank after it, so "a"b gives two words. An
        // empty pair of quotes still gives a word, with empty text.
        if (c == '"') {
            token.quoted = true;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const char q = line[i++];
                if (q == '"') {
                    closed = true;
                    break;
                }
                if (q == '\\') {
                    // ReadEscape moves i past the escaped character, so an escaped quote never
                    // reaches the test for the closing one.
                    if (!ReadEscape(line, &i, &token.text, error)) {
                        return false;
                    }
                } else {
                    token.text += q;
                }
            }
            if (!closed) {
                *error = "a quoted word is not closed";
                return false;
            }
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
                token.text += line[i++];
            }
        }
        words->push_back(std::move(token));
    }
    return true;
}

bool Unescape(std::string_view text, std::string* out, std::string* error) {
    out->clear();
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '\\') {
            if (!ReadEscape(text, &i, out, error)) {
                return false;
            }
        } else {
            *out += c;
        }
    }
    return true;
}

std::optional<uint32_t> ParseHash(std::string_view text) {
    // from_chars knows no 0x prefix, so it is skipped here. A bare "0x" fails the length test and
    // is refused as a decimal, because the x is left over.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        uint32_t value = 0;
        auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        if (ec != std::errc() || end != text.data() + text.size()) {
            return std::nullopt;
        }
        return value;
    }
    // ParseInt hands prefixed text back to ParseHash, so both must test for the prefix in the same
    // way or they would call each other without end. Decimals keep the signed range: -1 becomes
    // 0xFFFFFFFF, while 3000000000 is refused and has to be written in hex.
    auto value = ParseInt(text);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*value);
}

std::optional<int32_t> ParseInt(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        auto hash = ParseHash(text);
        if (!hash) {
            return std::nullopt;
        }
        return static_cast<int32_t>(*hash);
    }
    std::string_view digits = text;
    // from_chars accepts a minus sign but no plus, so the plus is removed first.
    if (!digits.empty() && digits[0] == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits[0] == '-') {
            return std::nullopt; // "+-5" is no number
        }
    }
    int32_t value = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
    // The end test refuses leftovers: "12a" reads as 12 but stops before the a.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<float> ParseFloat(std::string_view text) { return ReadFloatText(text); }

} // namespace sim
