// libFuzzer target for the settings reader: any bytes as the settings file, the
// plug-in's four keys asked of it. Under AddressSanitizer and
// UndefinedBehaviorSanitizer a stray read, an overflow or a bad shift stops the run;
// and every answer is compared with a plain, non-streaming reading of the same
// rules (docs/settings-file.md), so that a slip in the reader's one-pass state
// (a name or value that straddles a line end, a NUL, a quote) shows as a crash too.
#include "settings/profile_reader.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using Units = std::vector<uint32_t>;
constexpr uint32_t kOther = 0xFFFF; // any character outside ASCII: it matches nothing

bool IsBlank(uint32_t u) { return u == '\t' || u == 0x0B || u == 0x0C || u == 0x1A || u == ' '; }
uint32_t Fold(uint32_t u) { return u >= 'A' && u <= 'Z' ? u + 32 : u; }

Units Decode(const uint8_t* data, size_t size) {
    Units units;
    if (size >= 2 && ((data[0] == 0xFF && data[1] == 0xFE) || (data[0] == 0xFE && data[1] == 0xFF))) {
        const bool little = data[0] == 0xFF;
        size_t i = 2;
        for (; i + 1 < size; i += 2) {
            const uint32_t u = little ? data[i] | (data[i + 1] << 8) : (data[i] << 8) | data[i + 1];
            units.push_back(u < 0x80 ? u : kOther);
        }
        if (i < size) {
            units.push_back(kOther); // the odd last byte
        }
        return units;
    }
    size_t i = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    for (; i < size; ++i) {
        units.push_back(data[i] < 0x80 ? data[i] : kOther);
    }
    return units;
}

Units Trimmed(Units text) {
    size_t start = 0;
    while (start < text.size() && IsBlank(text[start])) {
        ++start;
    }
    size_t end = text.size();
    while (end > start && IsBlank(text[end - 1])) {
        --end;
    }
    return Units(text.begin() + static_cast<long>(start), text.begin() + static_cast<long>(end));
}

Units CutAtNul(Units text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == 0) {
            text.resize(i);
            break;
        }
    }
    return text;
}

bool SameName(const Units& name, const char* asked) {
    size_t i = 0;
    for (; asked[i] != '\0'; ++i) {
        if (i >= name.size() || Fold(name[i]) != Fold(static_cast<uint8_t>(asked[i]))) {
            return false;
        }
    }
    return i == name.size();
}

int32_t Number(const Units& text) {
    size_t i = 0;
    while (i < text.size() && text[i] >= 0x01 && text[i] <= 0x20) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    uint32_t base = 10;
    if (i + 1 < text.size() && text[i] == '0' &&
        (text[i + 1] == 'x' || text[i + 1] == 'o' || text[i + 1] == 'b')) {
        base = text[i + 1] == 'x' ? 16 : text[i + 1] == 'o' ? 8 : 2;
        i += 2;
    }
    uint32_t total = 0;
    for (; i < text.size(); ++i) {
        const uint32_t u = text[i];
        const uint32_t digit = u >= '0' && u <= '9'   ? u - '0'
                               : u >= 'a' && u <= 'z' ? u - 'a' + 10
                               : u >= 'A' && u <= 'Z' ? u - 'A' + 10
                                                      : 99;
        if (digit >= base) {
            break;
        }
        total = total * base + digit;
    }
    return static_cast<int32_t>(negative ? 0u - total : total);
}

// The rules read line by line, with the whole file at hand.
int32_t Reference(const uint8_t* data, size_t size, const char* key) {
    const Units units = Decode(data, size);
    bool inSection = false;
    size_t start = 0;
    while (start <= units.size()) {
        size_t end = start;
        while (end < units.size() && units[end] != '\n' && units[end] != '\r') {
            ++end;
        }
        const Units line =
            Trimmed(Units(units.begin() + static_cast<long>(start), units.begin() + static_cast<long>(end)));
        start = end + 1;
        if (line.empty()) {
            continue;
        }
        size_t close = 0;
        for (size_t i = 1; i < line.size(); ++i) {
            close = line[i] == ']' ? i : close;
        }
        if (line[0] == '[' && close > 0) {
            if (inSection) {
                return -1; // only the first section of that name is read
            }
            inSection =
                SameName(CutAtNul(Trimmed(Units(line.begin() + 1, line.begin() + static_cast<long>(close)))),
                         "Settings");
            continue;
        }
        if (!inSection) {
            continue;
        }
        size_t equals = 0;
        while (equals < line.size() && line[equals] != '=') {
            ++equals;
        }
        if (!SameName(CutAtNul(Trimmed(Units(line.begin(), line.begin() + static_cast<long>(equals)))),
                      key)) {
            continue;
        }
        if (equals == line.size()) {
            return -1; // the first line of the key decides, even without a value
        }
        // Blanks at the value's end went with the line's; those before a NUL stay.
        Units value(line.begin() + static_cast<long>(equals) + 1, line.end());
        size_t first = 0;
        while (first < value.size() && IsBlank(value[first])) {
            ++first;
        }
        value = CutAtNul(Units(value.begin() + static_cast<long>(first), value.end()));
        Units text;
        if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
            const Units inner(value.begin() + 1, value.end()); // the closing quote included
            text.assign(inner.begin(),
                        inner.begin() + static_cast<long>(inner.size() < 29 ? inner.size() : 29));
            if (inner.size() <= 30) {
                text.pop_back();
            }
        } else {
            text.assign(value.begin(),
                        value.begin() + static_cast<long>(value.size() < 29 ? value.size() : 29));
        }
        return text.empty() ? -1 : Number(text);
    }
    return -1;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const keys[] = {"isUsingAlternativeHandbreak", "autoTurnOffIndicator",
                                       "autoTurnOnBrakelightsOnIdle", "manualEngineStart"};
    for (const char* key : keys) {
        const int32_t ours = ParseProfileInt(data, size, "Settings", key, -1);
        const int32_t expected = Reference(data, size, key);
        if (ours != expected) {
            std::fprintf(stderr, "%s: the reader gives %d, the rules %d\n", key, ours, expected);
            std::abort();
        }
    }
    return 0;
}
