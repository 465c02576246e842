#include "settings/profile_reader_linux.h"

#include <cstdint>
#include <cstdio>

namespace {

// The file is read as UTF-16 code units, the platform reader's own form; a byte of
// an 8-bit file is one unit. Every unit outside ASCII takes no part in the syntax, so
// it is folded into one value that equals no character the syntax looks for.
using Unit = uint32_t;
constexpr Unit kOther = 0xFFFF;

// Lengths are counted up to here and no further, so no file is long enough to
// overflow them; the syntax only ever compares them with small numbers.
constexpr int32_t kLengthCap = INT32_MAX;

// The value text the platform reader copies out: 29 characters and a terminator.
constexpr int32_t kValueBufferChars = 29;

bool IsBlank(Unit u) { return u == '\t' || u == 0x0B || u == 0x0C || u == 0x1A || u == ' '; }
bool IsLineEnd(Unit u) { return u == '\n' || u == '\r'; }
Unit FoldCase(Unit u) { return (u >= 'A' && u <= 'Z') ? u - 'A' + 'a' : u; }

// The asked name without its surrounding white space.
struct AskedName {
    const char* text;
    int32_t length;
};

AskedName Trimmed(const char* name) {
    while (IsBlank(static_cast<uint8_t>(*name))) {
        ++name;
    }
    int32_t length = 0;
    while (name[length] != '\0' && length < kLengthCap) {
        ++length;
    }
    while (length > 0 && IsBlank(static_cast<uint8_t>(name[length - 1]))) {
        --length;
    }
    return {name, length};
}

// Compares a name with the asked one while it streams past. White space at the end
// of a name is not part of it, so at the start of a run of white space the progress
// is kept aside: if the name ends inside the run, the kept progress decides. A NUL
// ends the name for good.
class NameMatcher {
  public:
    void Start(AskedName asked) {
        want = asked;
        now = {0, false};
        beforeBlanks = now;
        inBlanks = false;
        ended = false;
    }

    void Take(Unit u) {
        if (ended) {
            return;
        }
        if (u == 0) {
            ended = true;
            inBlanks = false; // white space before a NUL belongs to the name
            return;
        }
        if (IsBlank(u)) {
            if (!inBlanks) {
                beforeBlanks = now;
                inBlanks = true;
            }
        } else {
            inBlanks = false;
        }
        Compare(u);
    }

    // Whether the name taken so far, as if it ended here, is the asked one.
    bool Matches() const {
        const Progress& p = inBlanks ? beforeBlanks : now;
        return !p.failed && p.matched == want.length;
    }

  private:
    struct Progress {
        int32_t matched;
        bool failed;
    };

    void Compare(Unit u) {
        if (now.failed) {
            return;
        }
        if (now.matched < want.length &&
            FoldCase(u) == FoldCase(static_cast<uint8_t>(want.text[now.matched]))) {
            now.matched += 1;
        } else {
            now.failed = true;
        }
    }

    AskedName want = {"", 0};
    Progress now = {0, false};
    Progress beforeBlanks = {0, false};
    bool inBlanks = false;
    bool ended = false;
};

// The number at the start of the value text, read as the platform reads it.
int32_t DigitValue(Unit u) {
    if (u >= '0' && u <= '9') {
        return static_cast<int32_t>(u - '0');
    }
    if (u >= 'A' && u <= 'Z') {
        return static_cast<int32_t>(u - 'A') + 10;
    }
    if (u >= 'a' && u <= 'z') {
        return static_cast<int32_t>(u - 'a') + 10;
    }
    return -1;
}

int32_t ParseNumber(const Unit* text, int32_t count) {
    int32_t i = 0;
    while (i < count && text[i] <= ' ') {
        ++i; // every control character counts as space here
    }
    bool negative = false;
    if (i < count && text[i] == '+') {
        ++i;
    } else if (i < count && text[i] == '-') {
        negative = true;
        ++i;
    }
    int32_t base = 10;
    if (count - i >= 2 && text[i] == '0') {
        const Unit prefix = text[i + 1];
        base = prefix == 'x' ? 16 : prefix == 'o' ? 8 : prefix == 'b' ? 2 : 10;
        if (base != 10) {
            i += 2;
        }
    }
    uint32_t total = 0; // wraps modulo 2^32, as the platform's does
    for (; i < count; ++i) {
        const int32_t digit = DigitValue(text[i]);
        if (digit < 0 || digit >= base) {
            break;
        }
        total = total * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit);
    }
    if (negative) {
        total = 0u - total;
    }
    return static_cast<int32_t>(total);
}

// Collects a value as it streams past: its first characters (all the number can
// use), its length and its last character (for the quotes), without the white space
// that ends the line, up to a NUL.
class ValueReader {
  public:
    void Start() { *this = ValueReader(); }

    void Take(Unit u) {
        if (ended) {
            return;
        }
        if (!started) {
            if (IsBlank(u)) {
                return;
            }
            started = true;
        }
        if (u == 0) {
            ended = true;
            inBlanks = false;
            return;
        }
        if (IsBlank(u)) {
            if (!inBlanks) {
                lengthBeforeBlanks = length;
                lastBeforeBlanks = last;
                inBlanks = true;
            }
        } else {
            inBlanks = false;
        }
        if (length < kHeadChars) {
            head[length] = u;
        }
        last = u;
        if (length < kLengthCap) {
            length += 1;
        }
    }

    int32_t Result(int32_t fallback) const {
        const int32_t fullLength = inBlanks ? lengthBeforeBlanks : length;
        const Unit lastChar = inBlanks ? lastBeforeBlanks : last;
        if (fullLength == 0) {
            return fallback;
        }
        // Matching quotes around the value are dropped. Of a quoted value the reader
        // copies the 29 characters after the opening quote and then drops the last
        // one copied, which is the closing quote only if the value is short enough.
        const bool quoted = (head[0] == '"' || head[0] == '\'') && fullLength >= 2 && lastChar == head[0];
        const Unit* text = quoted ? head + 1 : head;
        const int32_t available = quoted ? fullLength - 1 : fullLength;
        int32_t copied = available < kValueBufferChars ? available : kValueBufferChars;
        if (quoted && available <= kValueBufferChars + 1) {
            copied -= 1;
        }
        if (copied == 0) {
            return fallback; // an empty value is no value
        }
        return ParseNumber(text, copied);
    }

  private:
    static constexpr int32_t kHeadChars = kValueBufferChars + 1; // and an opening quote

    Unit head[kHeadChars] = {};
    int32_t length = 0;
    int32_t lengthBeforeBlanks = 0;
    Unit last = 0;
    Unit lastBeforeBlanks = 0;
    bool started = false;
    bool inBlanks = false;
    bool ended = false;
};

// The whole reading: bytes in, the answer out, one line at a time with a fixed state.
class ProfileScanner {
  public:
    ProfileScanner(const char* section, const char* key, int32_t fallback)
        : sectionName(Trimmed(section)), keyName(Trimmed(key)), fallbackValue(fallback) {
        // Lines before the first section header belong to a section without a name.
        search = sectionName.length == 0 ? Search::InSection : Search::BeforeSection;
        StartLine();
    }

    bool Done() const { return search == Search::Decided; }

    void Feed(const uint8_t* bytes, size_t count) {
        for (size_t i = 0; i < count && !Done(); ++i) {
            TakeByte(bytes[i]);
            ++fedBytes;
        }
    }

    int32_t Finish() {
        if (encoding == Encoding::Undecided) {
            DecideEncoding();
        }
        position = fedBytes;
        if (hasPendingByte) {
            TakeUnit(kOther); // a lone last byte of a UTF-16 file is a character of its own
            hasPendingByte = false;
        }
        EndLine();
        return Done() ? result : fallbackValue;
    }

    int64_t DecidedAt() const { return Done() ? decidedAt : -1; }

  private:
    enum class Encoding { Undecided, Bytes, Utf16LittleEndian, Utf16BigEndian };
    enum class Search { BeforeSection, InSection, Decided };
    enum class Phase { Blank, Name, Value };

    // Decoding. The first three bytes wait until the byte-order mark is known.
    void TakeByte(uint8_t byte) {
        if (encoding == Encoding::Undecided) {
            head[headCount++] = byte;
            if (headCount == 3) {
                DecideEncoding();
            }
            return;
        }
        position = fedBytes;
        DecodeByte(byte);
    }

    void DecideEncoding() {
        int32_t skip = 0;
        if (headCount == 3 && head[0] == 0xEF && head[1] == 0xBB && head[2] == 0xBF) {
            encoding = Encoding::Bytes; // UTF-8: its multi-byte characters are all non-ASCII
            skip = 3;
        } else if (headCount >= 2 && head[0] == 0xFF && head[1] == 0xFE) {
            encoding = Encoding::Utf16LittleEndian;
            skip = 2;
        } else if (headCount >= 2 && head[0] == 0xFE && head[1] == 0xFF) {
            encoding = Encoding::Utf16BigEndian;
            skip = 2;
        } else {
            encoding = Encoding::Bytes;
        }
        for (int32_t i = skip; i < headCount; ++i) {
            position = i;
            DecodeByte(head[i]);
        }
    }

    void DecodeByte(uint8_t byte) {
        if (encoding == Encoding::Bytes) {
            TakeUnit(byte < 0x80 ? byte : kOther);
            return;
        }
        if (!hasPendingByte) {
            pendingByte = byte;
            hasPendingByte = true;
            return;
        }
        hasPendingByte = false;
        const Unit unit = encoding == Encoding::Utf16LittleEndian ? pendingByte | (Unit{byte} << 8)
                                                                  : (Unit{pendingByte} << 8) | byte;
        TakeUnit(unit < 0x80 ? unit : kOther);
    }

    // Lines.
    void StartLine() {
        phase = Phase::Blank;
        opensSection = false;
        sawBracket = false;
        bracketMatches = false;
        sectionNameStarted = false;
        hasEquals = false;
        keyMatches = false;
    }

    void TakeUnit(Unit u) {
        if (Done()) {
            return;
        }
        if (IsLineEnd(u)) {
            EndLine();
            return;
        }
        if (phase == Phase::Blank) {
            if (IsBlank(u)) {
                return;
            }
            phase = Phase::Name;
            keyLine.Start(keyName);
            if (u == '[') {
                // A header unless no ']' follows; until the line ends it is read as both.
                opensSection = true;
                sectionLine.Start(sectionName);
                keyLine.Take(u);
                return;
            }
        }
        if (opensSection) {
            TakeSectionChar(u);
        }
        if (phase == Phase::Name) {
            if (u == '=') {
                keyMatches = keyLine.Matches();
                hasEquals = true;
                phase = Phase::Value;
                value.Start();
            } else {
                keyLine.Take(u);
            }
        } else {
            value.Take(u);
        }
    }

    // The name is what lies between '[' and the last ']', so every ']' may close it
    // and is otherwise part of it.
    void TakeSectionChar(Unit u) {
        if (u == ']') {
            sawBracket = true;
            bracketMatches = sectionLine.Matches();
        }
        if (!sectionNameStarted && IsBlank(u)) {
            return;
        }
        sectionNameStarted = true;
        sectionLine.Take(u);
    }

    void EndLine() {
        if (phase != Phase::Blank && !Done()) {
            if (opensSection && sawBracket) {
                // Only the first section of the asked name is searched.
                if (search == Search::InSection) {
                    Decide(fallbackValue);
                } else if (bracketMatches) {
                    search = Search::InSection;
                }
            } else if (search == Search::InSection) {
                const bool isAskedKey = hasEquals ? keyMatches : keyLine.Matches();
                if (isAskedKey) {
                    Decide(hasEquals ? value.Result(fallbackValue) : fallbackValue);
                }
            }
        }
        StartLine();
    }

    void Decide(int32_t answer) {
        result = answer;
        decidedAt = position;
        search = Search::Decided;
    }

    const AskedName sectionName;
    const AskedName keyName;
    const int32_t fallbackValue;
    int32_t result = 0;
    Search search = Search::BeforeSection;
    // The offset of the byte being read, for telling where the answer was settled.
    int64_t fedBytes = 0;
    int64_t position = 0;
    int64_t decidedAt = -1;

    Encoding encoding = Encoding::Undecided;
    uint8_t head[3] = {};
    int32_t headCount = 0;
    uint8_t pendingByte = 0;
    bool hasPendingByte = false;

    Phase phase = Phase::Blank;
    bool opensSection = false;
    bool sawBracket = false;
    bool bracketMatches = false;
    bool sectionNameStarted = false;
    bool hasEquals = false;
    bool keyMatches = false;
    NameMatcher sectionLine;
    NameMatcher keyLine;
    ValueReader value;
};

} // namespace

int32_t ParseProfileInt(const uint8_t* data, size_t size, const char* section, const char* key,
                        int32_t fallback) {
    return ParseProfileIntAt(data, size, section, key, fallback).value;
}

ProfileReading ParseProfileIntAt(const uint8_t* data, size_t size, const char* section, const char* key,
                                 int32_t fallback) {
    ProfileScanner scanner(section, key, fallback);
    scanner.Feed(data, size);
    const int32_t value = scanner.Finish();
    return {value, scanner.DecidedAt()};
}

int32_t ReadProfileInt(const char* path, const char* section, const char* key, int32_t fallback) {
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return fallback;
    }
    std::setvbuf(file, nullptr, _IONBF, 0); // reads go straight into the chunk below
    ProfileScanner scanner(section, key, fallback);
    uint8_t chunk[4096];
    while (!scanner.Done()) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        if (got == 0) {
            break; // end of file, or nothing readable (a directory): what was read counts
        }
        scanner.Feed(chunk, got);
    }
    std::fclose(file);
    return scanner.Finish();
}
