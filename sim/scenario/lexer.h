// Splitting a scenario line into words, and reading the numbers in them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

struct Token {
    std::string text;    // escapes decoded for quoted words
    bool quoted = false; // written in double quotes: always a string
};

struct ScenarioLine {
    int number = 0;
    std::string raw;  // the whole line, without its line end
    std::string rest; // the raw text after the first word (for setting lines)
    std::vector<Token> words;
};

// The lines of a scenario text, without their line ends: CR LF, LF and a CR
// alone each end a line (as in the settings file). A UTF-8 byte-order mark at
// the very start is no part of the first line.
std::vector<std::string_view> SplitLines(std::string_view text);

// Whether the line is a settings line (`setting` or `setting-raw` and a blank
// or the end of the line), whose rest is taken raw: '#' and quotes are the
// settings file's business.
bool IsSettingLine(std::string_view line);

// Splits one line into words: blanks separate them, "..." makes one word (with
// escapes \" \\ \n \r \t \0 \xHH), and # outside quotes starts a comment.
// Returns false with a message for an unterminated quote or a bad escape.
bool Tokenize(std::string_view line, std::vector<Token>* words, std::string* error);
// Decodes the escapes of raw text (setting lines).
bool Unescape(std::string_view text, std::string* out, std::string* error);

// Integers: decimal with an optional sign, or 0x hex up to 32 bits (0xFFFFFFFF
// is -1 as a signed 32-bit value).
std::optional<int32_t> ParseInt(std::string_view text);
std::optional<uint32_t> ParseHash(std::string_view text);
std::optional<float> ParseFloat(std::string_view text);

} // namespace sim
