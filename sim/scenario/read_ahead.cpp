/*
 * Scans the whole scenario text without running it and collects in a ScenarioPlan the files,
 * frames and runs its lines refer to. Entries for files, runs and tallies carry line numbers
 * counted from 1. Lines that cannot be split into words are passed over without a report.
 */
#include "sim/scenario/read_ahead.h"

#include "sim/scenario/lexer.h"

namespace sim {

namespace {

bool Is(const Token& token, const char* word) { return !token.quoted && token.text == word; }

// expect call ..., expect no call ..., expect calls N ...: a count of matching calls.
bool CountsCalls(const std::vector<Token>& words) {
    // The size test comes first because words[2] is read for "expect no call".
    return words.size() > 2 && Is(words[0], "expect") &&
           (Is(words[1], "call") || Is(words[1], "calls") || (Is(words[1], "no") && Is(words[2], "call")));
}

} // namespace

ScenarioPlan ReadAhead(std::string_view text) {
    ScenarioPlan plan;
    int number = 0;
    int latestRun = 0;
    std::vector<Token> words;
    std::string problem;
    for (std::string_view line : SplitLines(text)) {
        // Counted before any line is skipped, so blank, comment and settings lines keep their
        // numbers.
        ++number;
        if (IsSettingLine(line) || !Tokenize(line, &words, &problem) || words.empty()) {
            continue;
        }
        const Token& command = words[0];
        if (Is(command, "run")) {
            // A later "in run" refers to the nearest run line above it; 0 means there has been
            // none.
            latestRun = number;
        } else if (Is(command, "settings-file") && words.size() > 1) {
            plan.settingsFiles.push_back({number, words[1].text});
        } else if ((Is(command, "picture") || Is(command, "contact-sheet")) && words.size() > 1) {
            plan.pictures.push_back({number, words[1].text});
        }
        // Starts after the command word and stops one short of the end, so that words[i + 1]
        // exists.
        for (std::size_t i = 1; i + 1 < words.size(); ++i) {
            if (!Is(words[i], "in")) {
                continue;
            }
            const Token& which = words[i + 1];
            const std::string next = i + 2 < words.size() ? words[i + 2].text : "";
            if (Is(which, "frame")) {
                const auto n = ParseInt(next);
                if (n) {
                    plan.namedFrames.push_back({*n, *n});
                }
            } else if (Is(which, "frames")) {
                const auto dash = next.find('-');
                // "10-20" splits at index 2 into 10 and 20. With no dash the second number is
                // missing and nothing is added.
                const auto a = ParseInt(next.substr(0, dash));
                const auto b = dash == std::string::npos ? std::nullopt : ParseInt(next.substr(dash + 1));
                if (a && b) {
                    plan.namedFrames.push_back({*a, *b});
                }
            } else if (Is(which, "run")) {
                // A count of calls is noted under its own line; any other check notes the run line
                // it looks back at.
                if (CountsCalls(words)) {
                    plan.runTallies.insert(number);
                } else if (latestRun != 0) {
                    plan.keptRuns.insert(latestRun);
                }
            } else if (Is(which, "all")) {
                if (CountsCalls(words)) {
                    plan.allTallies.insert(number);
                } else {
                    plan.keepEveryFrame = true;
                }
            }
        }
    }
    return plan;
}

} // namespace sim
