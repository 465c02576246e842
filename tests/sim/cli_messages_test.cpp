// What velmarin-sim says about a bad input: the exact message and exit status,
// no input changed, nothing left in the temporary directory.
#include "cli.h"

#include "probe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using cli::Folder;
using cli::Outcome;
using ::testing::IsEmpty;

// Follows the message for a malformed command line. The refusals to overwrite an input also end
// with status 64 but are expected without it.
const std::string kUsage = "usage: velmarin-sim [--trace FILE] [--plugin PATH] [--pictures DIR] [--textures "
                           "DIR] [--quiet] SCENARIO\n";

std::string Pictures(int count) {
    std::string out = "screen 16 9\nrun 1\n";
    for (int i = 0; i < count; ++i) {
        out += "picture p" + std::to_string(i) + "\n";
    }
    return out;
}

struct MessageCase {
    const char* name;
    std::string scenario;          // m.scn
    std::vector<std::string> args; // before "m.scn"; with "<none>" there is no m.scn at the end
    int status;
    std::string message; // stderr; FOLDER is the folder's absolute path
};

void PrintTo(const MessageCase& c, std::ostream* out) { *out << c.name; }

class Message : public ::testing::TestWithParam<MessageCase> {};

// Runs m.scn with the case's arguments and compares the status and the whole of stderr. Status 1
// means the scenario ran but an expectation failed, 2 that something could not be read, understood
// or written, and 64 a wrong command line.
TEST_P(Message, SaysWhatIsWrong) {
    const MessageCase& c = GetParam();
    Folder folder(std::string("message-") + c.name);
    cli::Write(folder / "m.scn", c.scenario);
    // Serves as the second scenario in TwoScenarios, and as a regular file in the middle of a
    // picture path, which is what makes the system answer "Not a directory".
    cli::Write(folder / "b.scn", "run 1\n");
    const auto before = folder.Files();
    // These come before the case's own arguments, so a case can give --pictures again, and the
    // later value is the one its message names.
    std::vector<std::string> args{"--quiet", "--pictures", "pics"};
    bool withScenario = true;
    for (const std::string& arg : c.args) {
        // The marker is dropped and not passed on. It lets a case decide what the command line
        // ends with: AnOptionWithoutItsValue places m.scn itself so that --trace is the last word.
        if (arg == "<none>") {
            withScenario = false;
        } else {
            args.push_back(arg);
        }
    }
    if (withScenario) {
        args.push_back("m.scn");
    }
    const Outcome run = cli::Run(folder, args);
    std::string message = c.message;
    for (auto at = message.find("FOLDER"); at != std::string::npos; at = message.find("FOLDER")) {
        message.replace(at, 6, folder.path().string());
    }
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, message);
    auto after = folder.Files();
    for (auto it = after.begin(); it != after.end();) {
        // Entries whose path starts with pics are left out, since a case may get as far as making
        // that folder before it fails. Erasing invalidates the iterator, so the loop takes the one
        // erase returns and has no step in its header.
        it = it->first.rfind("pics", 0) == 0 ? after.erase(it) : std::next(it); // the pictures made
    }
    EXPECT_EQ(after, before);
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Message,
    ::testing::Values(
        MessageCase{"AByteOrderMarkIsNoPartOfTheFirstCommand",
                    "\xEF\xBB\xBFvehicle car\nenter car driver\nrun 1\nexpect car door 0 open\n",
                    {},
                    1,
                    "m.scn:4: car door 0 open: found shut\nvelmarin-sim: 1 expectation failed\n"},
        MessageCase{"ANulIsShownEscaped",
                    std::string("vehicle car\nru\0n 1\n", 17),
                    {},
                    2,
                    "velmarin-sim: m.scn:2: unknown command ru\\x00n\n"},
        MessageCase{"AControlByteIsShownEscaped",
                    "run \x1b[31m1\n",
                    {},
                    2,
                    "velmarin-sim: m.scn:1: not a number for frame count: \\x1B[31m1\n"},
        MessageCase{"ACarriageReturnAloneEndsALine",
                    "vehicle car\renter car driver\rrun 2\rexpect car door 0 open\rrun 1\r",
                    {},
                    1,
                    "m.scn:4: car door 0 open: found shut\nvelmarin-sim: 1 expectation failed\n"},
        MessageCase{"MixedLineEndsCountOneLineEach",
                    "vehicle car\r\n\r\nrun 1\n\rrun x\n",
                    {},
                    2,
                    "velmarin-sim: m.scn:5: not a number for frame count: x\n"},
        MessageCase{"ASignedSignIsNoNumber",
                    "axis 63 +-5\n",
                    {},
                    2,
                    "velmarin-sim: m.scn:1: not a number for value: +-5\n"},
        MessageCase{
            "AContactSheetTooLargeToMake",
            Pictures(300) + "contact-sheet sheet\n",
            {},
            2,
            "velmarin-sim: m.scn:303: cannot make the contact sheet sheet of 300 pictures, 2700 x 33984 "
            "pixels: too large (a picture has at most 32767 pixels a side)\n"},
        MessageCase{"AFileNameTooLong",
                    "run 1\npicture " + std::string(300, 'a') + "\n",
                    {},
                    2,
                    "velmarin-sim: m.scn:2: cannot write FOLDER/pics/" + std::string(300, 'a') +
                        ".png: File name too long\n"},
        MessageCase{"AnUnknownOption",
                    "run 1\n",
                    {"--frames", "3"},
                    64,
                    "velmarin-sim: unknown option --frames\n" + kUsage},
        MessageCase{"AnOptionWithoutItsValue",
                    "run 1\n",
                    {"<none>", "m.scn", "--trace"},
                    64,
                    "velmarin-sim: --trace needs a file after it\n" + kUsage},
        MessageCase{"AnOptionWithAnEmptyValue",
                    "run 1\n",
                    {"--pictures", ""},
                    64,
                    "velmarin-sim: --pictures needs a folder after it\n" + kUsage},
        MessageCase{"TwoScenarios",
                    "run 1\n",
                    {"b.scn"},
                    64,
                    "velmarin-sim: one scenario per run, not b.scn and m.scn\n" + kUsage},
        MessageCase{"NoScenario", "run 1\n", {"<none>"}, 64, "velmarin-sim: no scenario given\n" + kUsage},
        MessageCase{"ATenMegabyteCommandIsNotEchoedWhole",
                    std::string(10 << 20, 'w') + "\n",
                    {},
                    2,
                    "velmarin-sim: m.scn:1: unknown command " + std::string(64, 'w') +
                        "... (10485760 bytes)\n"},
        MessageCase{"ATenMegabyteWordIsNotEchoedWhole",
                    "vehicle car\nrun " + std::string(10 << 20, '7') + "x\n",
                    {},
                    2,
                    "velmarin-sim: m.scn:2: not a number for frame count: " + std::string(64, '7') +
                        "... (10485761 bytes)\n"},
        MessageCase{"AWordOfAThousandBytesIsEchoedWhole",
                    "bad" + std::string(997, 'w') + "\n",
                    {},
                    2,
                    "velmarin-sim: m.scn:1: unknown command bad" + std::string(997, 'w') + "\n"},
        MessageCase{"ControlBytesInTheTracePath",
                    "run 1\n",
                    {"--trace", "no\x1b[31m/t\x01.jsonl"},
                    2,
                    "velmarin-sim: cannot write no\\x1B[31m/t\\x01.jsonl: No such file or directory\n"},
        MessageCase{"ControlBytesInThePlugInPath",
                    "run 1\n",
                    {"--plugin", "gone\x07.so"},
                    2,
                    "velmarin-sim: cannot load the plug-in gone\\x07.so: No such file or directory\n"},
        MessageCase{"ControlBytesInAnOption",
                    "run 1\n",
                    {"--\x1b[2J"},
                    64,
                    "velmarin-sim: unknown option --\\x1B[2J\n" + kUsage},
        MessageCase{
            "ControlBytesInAPictureFolder",
            "run 1\npicture p\n",
            {"--pictures", "b.scn/\x1b"},
            2,
            "velmarin-sim: m.scn:2: cannot make the picture folder FOLDER/b.scn/\\x1B: Not a directory\n"}),
    [](const ::testing::TestParamInfo<MessageCase>& param) { return param.param.name; });

// A settings line is taken raw after a tab as after a blank, for both commands.
TEST(Cli, SettingLinesAreRawAfterATabToo) {
    // This test drives a session within the test process, because it has to read the settings file
    // in the game folder, which a finished run of the program does not leave behind.
    sim::Session session(probe::Options());
    ASSERT_TRUE(session.Execute("setting\t\"a\" # b\nsetting-raw\t\"c\"\nrun 1\n")) << session.error();
    // The quotes and the # stay, so neither quoting nor comments are interpreted on these lines.
    // CRLF stands between the two settings and not after the last one.
    EXPECT_EQ(cli::Read(session.gameFolder() / "Tovrane Velmarin.ini"), "\"a\" # b\r\n\"c\"");
}

} // namespace
