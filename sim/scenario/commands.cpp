// The scenario language: one command per line, looked up in a table. A command
// that cannot be carried out stops the scenario; an expectation that does not
// hold is reported (file:line and what was found) and the scenario goes on. The
// commands themselves live by role: setup_commands.cpp, picture_commands.cpp,
// expectations.cpp; the line cursor in line.h.
#include "sim/scenario/commands.h"

#include "sim/scenario/lexer.h"
#include "sim/scenario/session.h"

namespace sim {

namespace {

using namespace commands;

struct Command {
    const char* name;
    CommandFunction run;
};

const Command kCommands[] = {
    {"setting", &Setting},
    {"setting-raw", &SettingRaw},
    {"settings-file", &SettingsFile},
    {"vehicle", &VehicleCommand},
    {"ped", &PedCommand},
    {"player", &PlayerCommand},
    {"enter", &Enter},
    {"leave", &Leave},
    {"get-in", &GetIn},
    {"get-out", &GetOut},
    {"seat", &Seat},
    {"unseat", &Unseat},
    {"delete", &Delete},
    {"hold", &Hold},
    {"release", &Release},
    {"tap", &Tap},
    {"axis", &Axis},
    {"accelerate", &Accelerate},
    {"set", &Set},
    {"texture-delay", &TextureDelay},
    {"screen", &Screen},
    {"resolution", &Resolution},
    {"feed-lifetime", &FeedLifetime},
    {"time", &TimeOfDay},
    {"result", &Result},
    {"vary", &Vary},
    {"key", &Key},
    {"run", &Run},
    {"picture", &PictureCommand},
    {"contact-sheet", &ContactSheetCommand},
    {"expect", &Expect},
};

} // namespace

bool ExecuteLine(Session& session, const std::string& where, const std::string& text) {
    std::vector<Token> words;
    std::string problem;
    const std::size_t first = text.find_first_not_of(" \t");
    if (IsSettingLine(text)) {
        words.push_back({text.substr(first, text.find_first_of(" \t", first) - first), false});
    } else if (!Tokenize(text, &words, &problem)) {
        session.StopScenario(where + ": " + problem);
        return false;
    }
    if (words.empty()) {
        return true;
    }
    Line line(session, where, text, std::move(words));
    for (const Command& command : kCommands) {
        if (line.words[0].text == command.name && !line.words[0].quoted) {
            return command.run(line);
        }
    }
    return line.Error("unknown command " + line.words[0].text);
}

} // namespace sim
