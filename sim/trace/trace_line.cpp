/*
 * Parses one JSON trace line back into a CallRecord by walking it once from left to right. Reader
 * holds the position, and ReadTraceLine asks it for each fixed piece and value in the order
 * CallRecord::Json writes them. The native's signature, found by name once the name and hash are
 * read, decides how many arguments follow and how each is parsed. The first mismatch ends the
 * reading with nullopt.
 */
#include "sim/trace/trace_line.h"

#include "sim/trace/float_chars.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace sim {

namespace {

// A cursor over the line. A failed value read may leave the position part way through, so the
// caller has to give up then; a failed Literal leaves it where it was.
class Reader {
  public:
    explicit Reader(std::string_view line) : text(line) {}

    bool Literal(std::string_view word) {
        // Near the end of the line substr returns fewer characters, which then simply differ from
        // the word.
        if (text.substr(at, word.size()) != word) {
            return false;
        }
        at += word.size();
        return true;
    }
    bool Peek(char c) const { return at < text.size() && text[at] == c; }

    // A JSON string as Trace writes it (the bytes it escaped as \u00XX come back as bytes).
    bool String(std::string* out) {
        if (!Literal("\"")) {
            return false;
        }
        out->clear();
        while (at < text.size()) {
            const char c = text[at++];
            if (c == '"') {
                return true;
            }
            if (c != '\\') {
                *out += c;
                continue;
            }
            // A backslash as the last character has nothing to escape.
            if (at >= text.size()) {
                return false;
            }
            const char e = text[at++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                *out += e;
                break;
            case 'n':
                *out += '\n';
                break;
            case 'r':
                *out += '\r';
                break;
            case 't':
                *out += '\t';
                break;
            case 'u': {
                unsigned value = 0;
                // Checked before the pointers are formed, so that the four digits lie within the
                // line.
                if (at + 4 > text.size()) {
                    return false;
                }
                auto [end, ec] = std::from_chars(text.data() + at, text.data() + at + 4, value, 16);
                if (ec != std::errc() || end != text.data() + at + 4 || value > 0xFF) {
                    return false;
                }
                at += 4;
                *out += static_cast<char>(value);
                break;
            }
            default:
                return false;
            }
        }
        // The line ended before the closing quote.
        return false;
    }

    // The characters of a number, up to the next , ] or }.
    std::string_view NumberText() {
        const std::size_t start = at;
        while (at < text.size() && text[at] != ',' && text[at] != ']' && text[at] != '}') {
            ++at;
        }
        return text.substr(start, at - start);
    }

    bool Int(int32_t* out) {
        const std::string_view number = NumberText();
        auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), *out);
        // from_chars stops at the first character it cannot use, so "12x" is refused by the end
        // check. A number too large for int32_t fails through ec.
        return ec == std::errc() && end == number.data() + number.size() && !number.empty();
    }

    bool Float(float* out) {
        // A quote can only open one of the three words FormatFloat writes for values without a
        // JSON number.
        if (Peek('"')) {
            std::string word;
            if (!String(&word)) {
                return false;
            }
            if (word == "NaN") {
                *out = std::numeric_limits<float>::quiet_NaN();
            } else if (word == "Infinity" || word == "-Infinity") {
                *out = word[0] == '-' ? -std::numeric_limits<float>::infinity()
                                      : std::numeric_limits<float>::infinity();
            } else {
                return false;
            }
            return true;
        }
        const std::optional<float> value = ReadFloatText(NumberText());
        if (!value) {
            return false;
        }
        *out = *value;
        return true;
    }

  private:
    std::string_view text;
    std::size_t at = 0;
};

} // namespace

std::optional<CallRecord> ReadTraceLine(std::string_view line) {
    Reader in(line);
    CallRecord record;
    std::string name;
    std::string hash;
    if (!in.Literal("{\"frame\":") || !in.Int(&record.frame) || !in.Literal(",\"native\":") ||
        !in.String(&name) || !in.Literal(",\"hash\":") || !in.String(&hash) || !in.Literal(",\"args\":[")) {
        return std::nullopt;
    }
    record.native = FindNativeByName(name);
    // Name and hash must belong to the same native, so a line whose hash differs from the table's
    // is refused.
    if (record.native == nullptr || HashText(record.native->hash) != hash) {
        return std::nullopt;
    }
    const std::string_view signature = record.native->signature;
    // For "ii" this reads two integers with a comma between. A missing argument fails on that
    // comma, an extra one on the "]" expected below.
    for (std::size_t i = 0; i < signature.size(); ++i) {
        if (i != 0 && !in.Literal(",")) {
            return std::nullopt;
        }
        TraceArg arg;
        if (signature[i] == 's') {
            arg.kind = TraceArg::Kind::String;
            std::string text;
            if (!in.String(&text)) {
                return std::nullopt;
            }
            arg.s = PooledString(text);
        } else if (signature[i] == 'f') {
            arg.kind = TraceArg::Kind::Float;
            if (!in.Float(&arg.f)) {
                return std::nullopt;
            }
        } else if (!in.Int(&arg.i)) {
            return std::nullopt;
        }
        record.args.push_back(arg);
    }
    if (!in.Literal("],\"result\":")) {
        return std::nullopt;
    }
    // Trying "null" first costs nothing: on a mismatch the position has not moved, and Int starts
    // at the same character.
    if (in.Literal("null")) {
        record.result.reset();
    } else {
        int32_t result = 0;
        if (!in.Int(&result)) {
            return std::nullopt;
        }
        record.result = result;
    }
    if (!in.Literal("}")) {
        return std::nullopt;
    }
    return record;
}

} // namespace sim
