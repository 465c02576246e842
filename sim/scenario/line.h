// The cursor over one scenario line: its words after the command word, read one
// by one as numbers, hashes, flags or names, and the two ways a command ends badly:
// Error stops the scenario, Fail reports an expectation that does not hold.
#pragma once

#include "sim/scenario/lexer.h"
#include "sim/scenario/session.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sim::commands {

class Line {
  public:
    Line(Session& s, std::string w, const std::string& rawLine, std::vector<Token> tokens)
        : session(s), where(std::move(w)), raw(rawLine), words(std::move(tokens)) {}

    Session& session;
    std::string where;
    std::string raw;
    std::vector<Token> words;
    std::size_t pos = 1; // after the command word
    bool quiet = false;  // read ahead of the run: a mistake stops nothing yet

    bool Error(const std::string& message) {
        if (!quiet) {
            session.StopScenario(where + ": " + Shortened(message));
        }
        return false;
    }
    void Fail(const std::string& message) { session.ExpectationFailed(where + ": " + Shortened(message)); }

    // A word of the line this long is not echoed whole in a message: its start
    // and its size say which it is.
    static constexpr std::size_t kLongestShown = 1000;
    std::string Shortened(std::string message) const {
        for (const Token& word : words) {
            if (word.text.size() <= kLongestShown) {
                continue;
            }
            const std::string shown =
                word.text.substr(0, 64) + "... (" + std::to_string(word.text.size()) + " bytes)";
            for (auto at = message.find(word.text); at != std::string::npos;
                 at = message.find(word.text, at + shown.size())) {
                message.replace(at, word.text.size(), shown);
            }
        }
        return message;
    }

    bool AtEnd() const { return pos >= words.size(); }
    const std::string& Peek() const {
        static const std::string none;
        return AtEnd() ? none : words[pos].text;
    }
    bool PeekIs(const char* word) const { return !AtEnd() && !words[pos].quoted && words[pos].text == word; }
    bool Accept(const char* word) {
        if (PeekIs(word)) {
            ++pos;
            return true;
        }
        return false;
    }
    bool Word(std::string* out, const char* what) {
        if (AtEnd()) {
            return Error(std::string("missing ") + what);
        }
        *out = words[pos++].text;
        return true;
    }
    bool Int(int32_t* out, const char* what) {
        if (AtEnd()) {
            return Error(std::string("missing ") + what);
        }
        auto value = ParseInt(words[pos].text);
        if (!value || words[pos].quoted) {
            return Error(std::string("not a number for ") + what + ": " + words[pos].text);
        }
        ++pos;
        *out = *value;
        return true;
    }
    bool Hash(uint32_t* out, const char* what) {
        if (AtEnd()) {
            return Error(std::string("missing ") + what);
        }
        auto value = ParseHash(words[pos].text);
        if (!value) {
            return Error(std::string("not a number for ") + what + ": " + words[pos].text);
        }
        ++pos;
        *out = *value;
        return true;
    }
    bool Float(float* out, const char* what) {
        if (AtEnd()) {
            return Error(std::string("missing ") + what);
        }
        auto value = ParseFloat(words[pos].text);
        if (!value) {
            return Error(std::string("not a number for ") + what + ": " + words[pos].text);
        }
        ++pos;
        *out = *value;
        return true;
    }
    bool End() {
        if (!AtEnd()) {
            return Error("unexpected \"" + words[pos].text + "\"");
        }
        return true;
    }
    // on/off, yes/no, true/false
    bool Flag(bool* out, const char* what) {
        std::string word;
        if (!Word(&word, what)) {
            return false;
        }
        if (word == "on" || word == "yes" || word == "true") {
            *out = true;
        } else if (word == "off" || word == "no" || word == "false") {
            *out = false;
        } else {
            return Error(std::string("expected on or off for ") + what + ", not " + word);
        }
        return true;
    }

    World& world() { return session.world(); }

    Vehicle* VehicleNamed(const std::string& name) {
        Vehicle* vehicle = world().FindVehicleByName(name);
        if (vehicle == nullptr) {
            Error("no vehicle named " + name);
        }
        return vehicle;
    }
    const Ped* PedNamed(const std::string& name) {
        const Ped* ped = name == "player" ? &world().player() : world().FindPedByName(name);
        if (ped == nullptr) {
            Error("no ped named " + name);
        }
        return ped;
    }
};

// A command: its word and what runs it.
using CommandFunction = bool (*)(Line& line);

} // namespace sim::commands
