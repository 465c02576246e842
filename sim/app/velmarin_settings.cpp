// velmarin-settings [--no-wait] [FILE-or-FOLDER]
// (built for Windows as "Velmarin Settings Check.exe", for players)
//
// Prints how the plug-in will read a settings file, key by key (the line it takes,
// the text, the value read and whether the setting is on or off), and a warning for
// everything that is not read the way it looks: a misspelt key and the key it was
// probably meant to be, a word or trailing text where a number belongs, a value
// other than 0 or 1, a duplicated key, keys outside the [Settings] section or in a
// second one, a misspelt section, an encoding that hides the file. Given a folder
// it checks the "Tovrane Velmarin.ini" in it (or a file that looks misnamed, such as
// "Tovrane Velmarin.ini.txt"), and that the plug-in and the host's DLL lie beside it;
// given nothing, the folder it lies in itself (a double-click). On Windows it also
// reads each key with the system's own reader and says so if the two differ, and
// when it has a console window of its own it waits for a key before the window
// closes (--no-wait: never).
//
// Exit status: 0 nothing needs attention, 1 a warning was given, 2 the file cannot be
// read (or there is none), 64 a bad command line.
#include "sim/settings_check/player_console.h"
#include "sim/settings_check/settings_check.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    bool wait = true;
    std::filesystem::path target;
    int paths = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--no-wait") {
            wait = false;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            std::fprintf(stderr,
                         "velmarin-settings: unknown option %s\nusage: velmarin-settings [--no-wait] "
                         "[FILE-or-FOLDER]\n",
                         arg.c_str());
            return 64;
        } else if (arg != "--") {
            target = arg;
            ++paths;
        }
    }
    if (paths > 1) {
        std::fprintf(stderr, "velmarin-settings: one file or folder at a time\nusage: velmarin-settings "
                             "[--no-wait] [FILE-or-FOLDER]\n");
        return 64;
    }
    if (paths == 0) {
        target = sim::OwnFolder();
    }
    sim::PrepareConsole();
    sim::SettingsReport report;
    try {
        report = sim::CheckSettingsPath(target, sim::PlatformReader());
    } catch (const std::exception& error) {
        // A name the system cannot hand over as text, for one.
        report.text = std::string("Velmarin settings check\n\nCannot read it: ") + error.what() + ".\n";
        report.status = sim::kCheckUnreadable;
    }
    std::fwrite(report.text.data(), 1, report.text.size(), stdout);
    std::fflush(stdout);
    if (wait && sim::OwnsConsoleWindow()) {
        std::fputs("\nPress any key to close this window.\n", stdout);
        std::fflush(stdout);
        sim::WaitForKey();
    }
    return report.status;
}
