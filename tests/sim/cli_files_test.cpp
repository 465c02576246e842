// velmarin-sim on a user's own files: it never overwrites what a run reads, never
// reports a failed write as success, reads only regular files of a sane size, and
// leaves no half-written trace and no game folder behind.
#include "cli.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using cli::Folder;
using cli::Outcome;
using ::testing::IsEmpty;

using cli::kDrive;

// --- outputs that name an input ------------------------------------------------------

struct RefusalCase {
    // This goes into both the scratch folder's name and the generated test name, so it must be
    // unique within the suite and hold only letters, digits and underscores, as GoogleTest
    // requires.
    const char* name;
    std::map<std::string, std::string> files; // written into the folder first
    std::vector<std::string> args;
    const char* message; // stderr, FOLDER standing for the folder's absolute path
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// its type. With it a failing case is reported by name and not as a dump of its bytes.
void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

class Refusal : public ::testing::TestWithParam<RefusalCase> {};

// Each case builds its inputs, takes a snapshot, runs the program once, then compares the status,
// both output streams and the snapshot. Status 64 marks a command line that is refused, while the
// suites below expect 2 for files that cannot be read or written.
TEST_P(Refusal, StatusSixtyFourNamesBothPathsAndTouchesNothing) {
    const RefusalCase& c = GetParam();
    Folder folder(std::string("refusal-") + c.name);
    // Made for every case because some paths go through sub/.. on purpose: the system resolves
    // sub/../mine.scn to mine.scn only if sub exists.
    fs::create_directories(folder / "sub");
    for (const auto& [name, bytes] : c.files) {
        // Names may hold folders: for tex/menu/arrow.png this makes tex/menu first, without which
        // the write would have nowhere to go.
        fs::create_directories((folder / name).parent_path());
        cli::Write(folder / name, bytes);
    }
    // The snapshot must come after the last input is written and before the run, so that any
    // difference found later is the run's doing.
    const auto before = folder.Files();
    const Outcome run = cli::Run(folder, c.args);
    std::string message = c.message;
    const std::string placeholder = "FOLDER";
    // A message can hold the placeholder more than once, as in PictureIsATextureFile, so the loop
    // goes on until none is left. Each search starts again from the front, which relies on the
    // folder's own path not containing the word FOLDER.
    for (auto at = message.find(placeholder); at != std::string::npos; at = message.find(placeholder)) {
        message.replace(at, placeholder.size(), folder.path().string());
    }
    EXPECT_EQ(run.status, 64);
    EXPECT_EQ(run.err, message);
    // These cases do not pass --quiet, so an empty stdout also shows that the refusal came before
    // the run told any of its story.
    EXPECT_EQ(run.out, "");
    // The listing includes folders as well as files. For the trace tex/other/t.png, which does not
    // exist beforehand, creating just the folder tex/other would already fail this check.
    EXPECT_EQ(folder.Files(), before) << "no input changed and no file was added";
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cli, Refusal,
    ::testing::Values(
        RefusalCase{"TraceIsTheScenario",
                    {{"mine.scn", kDrive}},
                    {"--trace", "mine.scn", "mine.scn"},
                    "velmarin-sim: the trace file mine.scn is the scenario mine.scn, which this run reads: "
                    "not overwriting it\n"},
        RefusalCase{"ScenarioBeforeTheTrace",
                    {{"mine.scn", kDrive}},
                    {"mine.scn", "--trace", "mine.scn"},
                    "velmarin-sim: the trace file mine.scn is the scenario mine.scn, which this run reads: "
                    "not overwriting it\n"},
        RefusalCase{"TraceIsTheScenarioByAnotherPath",
                    {{"mine.scn", kDrive}},
                    {"--trace", "sub/../mine.scn", "./mine.scn"},
                    "velmarin-sim: the trace file sub/../mine.scn is the scenario ./mine.scn, which this run "
                    "reads: not overwriting it\n"},
        RefusalCase{
            "TraceIsTheSettingsFile",
            {{"mine.scn", "settings-file my.ini\n" + kDrive},
             {"my.ini", "[Settings]\r\nmanualEngineStart=1\r\n"}},
            {"--trace", "my.ini", "mine.scn"},
            "velmarin-sim: the trace file my.ini is the settings file my.ini (mine.scn:1), which this run "
            "reads: not overwriting it\n"},
        RefusalCase{
            "TraceIsASettingsFileBesideAScenarioElsewhere",
            {{"sub/drive.scn", "# the settings\nsettings-file ../my.ini\n" + kDrive},
             {"my.ini", "[Settings]\r\n"}},
            {"sub/drive.scn", "--trace", "my.ini"},
            "velmarin-sim: the trace file my.ini is the settings file ../my.ini (sub/drive.scn:2), which "
            "this run reads: not overwriting it\n"},
        RefusalCase{
            "PictureIsTheSettingsFile",
            {{"mine.scn", "settings-file shot.png\n" + kDrive + "picture shot\n"},
             {"shot.png", "[Settings]\r\n"}},
            {"--pictures", ".", "mine.scn"},
            "velmarin-sim: the picture FOLDER/shot.png is the settings file shot.png (mine.scn:1), which "
            "this run reads: not overwriting it\n"},
        RefusalCase{"TraceIsATextureFile",
                    {{"mine.scn", kDrive + "picture shot\n"}, {"tex/menu/arrow.png", "a texture"}},
                    {"--trace", "tex/menu/arrow.png", "--textures", "tex", "mine.scn"},
                    "velmarin-sim: the trace file tex/menu/arrow.png is the texture file "
                    "FOLDER/tex/menu/arrow.png, which this run reads: not overwriting it\n"},
        RefusalCase{"PictureIsATextureFile",
                    {{"mine.scn", kDrive + "picture arrow\n"}, {"tex/menu/arrow.png", "a texture"}},
                    {"--pictures", "tex/menu", "--textures", "tex", "mine.scn"},
                    "velmarin-sim: the picture FOLDER/tex/menu/arrow.png is the texture file "
                    "FOLDER/tex/menu/arrow.png, which this run reads: not overwriting it\n"},
        RefusalCase{
            "TraceWhereATextureWouldBeRead",
            {{"mine.scn", kDrive}, {"tex/menu/arrow.png", "a texture"}},
            {"--trace", "tex/other/t.png", "--textures", "tex", "mine.scn"},
            "velmarin-sim: the trace file tex/other/t.png is in the textures folder FOLDER/tex, which "
            "this run reads: not writing there\n"},
        RefusalCase{
            "TraceIsAPicture",
            {{"mine.scn", kDrive + "picture shot\n"}},
            {"--trace", "out/shot.png", "--pictures", "out", "mine.scn"},
            "velmarin-sim: the trace file out/shot.png is the picture FOLDER/out/shot.png (mine.scn:4): "
            "the run cannot write both\n"},
        RefusalCase{"TraceIsAContactSheet",
                    {{"mine.scn", kDrive + "picture a\ncontact-sheet sheet\n"}},
                    {"--trace", "sub/../out/sheet.png", "--pictures", "out", "mine.scn"},
                    "velmarin-sim: the trace file sub/../out/sheet.png is the picture FOLDER/out/sheet.png "
                    "(mine.scn:5): the run cannot write both\n"},
        RefusalCase{
            "ContactSheetIsTheScenario",
            {{"sheet.png", kDrive + "picture a\ncontact-sheet sheet\n"}},
            {"--pictures", ".", "sheet.png"},
            "velmarin-sim: the picture FOLDER/sheet.png is the scenario sheet.png, which this run reads: "
            "not overwriting it\n"}),
    [](const ::testing::TestParamInfo<RefusalCase>& param) { return param.param.name; });

TEST(Cli, TheTraceIsThePlugInRefused) {
    Folder folder("plugin");
    cli::Write(folder / "mine.scn", kDrive);
    const fs::path plugin = folder / "copy.so";
    // The run is pointed at a copy, so if the refusal ever breaks, the copy is overwritten and not
    // the built plug-in that the other tests load.
    fs::copy_file(VELMARIN_PLUGIN_PATH, plugin);
    const auto before = folder.Files();
    const Outcome run = cli::Run(folder, {"--plugin", "copy.so", "--trace", "copy.so", "mine.scn"});
    EXPECT_EQ(run.status, 64);
    // The plug-in is given as a relative path but reported as an absolute one, so the expected
    // text has to be put together from the folder at run time.
    EXPECT_EQ(run.err, "velmarin-sim: the trace file copy.so is the plug-in " + plugin.string() +
                           ", which this run reads: not overwriting it\n");
    EXPECT_EQ(folder.Files(), before);
}

// The pictures go beside a trace file; a trace to a device is no folder to put them in.
TEST(Cli, PicturesOfARunTracedToADeviceGoIntoTheCurrentFolder) {
    Folder folder("trace-to-device");
    cli::Write(folder / "mine.scn", kDrive + "picture shot\n");
    const Outcome run = cli::Run(folder, {"--trace", "/dev/null", "mine.scn"});
    EXPECT_EQ(run.status, 0) << run.err;
    // Everything before the first picture line is dropped, and the rest must match to the end. If
    // there is no such line, find returns npos and substr throws, which fails the test.
    EXPECT_EQ(run.out.substr(run.out.find("velmarin-sim: picture")),
              "velmarin-sim: picture " + (folder / "pictures/shot.png").string() +
                  "\nvelmarin-sim: mine.scn: 3 frames, every expectation met\n");
    // A PNG file starts with the byte 0x89 followed by the letters PNG, so the three bytes from
    // offset 1 show that a real picture was written.
    EXPECT_EQ(cli::Read(folder / "pictures/shot.png").substr(1, 3), "PNG");
    // No --pictures is given, so the place is derived from the trace. Putting it beside /dev/null
    // would have meant /dev/pictures.
    EXPECT_FALSE(fs::exists("/dev/pictures"));
}

// --- the trace is renamed into place only when it was written whole ----------------------

TEST(Cli, AGoodRunReplacesTheTraceAndLeavesNoTemporaryFile) {
    Folder folder("good-run");
    cli::Write(folder / "mine.scn", kDrive);
    // The trace already exists, so the run has to replace a file here and not merely create one.
    cli::Write(folder / "t.jsonl", "an older trace\n");
    const Outcome run = cli::Run(folder, {"--quiet", "--trace", "t.jsonl", "mine.scn"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const auto files = folder.Files();
    // A temporary file left beside the trace would make this three.
    EXPECT_EQ(files.size(), 2u) << "the scenario and the trace, nothing else";
    const std::string trace = files.at("t.jsonl");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test: nothing of the older trace may come before the first frame.
    EXPECT_EQ(trace.rfind("{\"frame\":1,\"native\":\"GetPlayerPed\",", 0), 0u) << trace.substr(0, 80);
    EXPECT_EQ(trace.back(), '\n');
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

// Renaming a finished file onto t.jsonl itself would turn the link into a regular file and leave
// sub/real.jsonl old. The two checks after the run tell these apart: the link must still be a
// link, and its target must have new content.
TEST(Cli, ATraceThroughALinkReplacesTheFileAndKeepsTheLink) {
    Folder folder("link");
    cli::Write(folder / "mine.scn", kDrive);
    fs::create_directories(folder / "sub");
    cli::Write(folder / "sub/real.jsonl", "old\n");
    // A relative link target is resolved from the folder that holds the link, so this one leads to
    // sub/real.jsonl whatever the current folder is.
    fs::create_symlink("sub/real.jsonl", folder / "t.jsonl");
    const Outcome run = cli::Run(folder, {"--quiet", "--trace", "t.jsonl", "mine.scn"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_symlink(folder / "t.jsonl"));
    EXPECT_NE(cli::Read(folder / "sub/real.jsonl"), "old\n");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : folder.Files()) {
        names.push_back(name);
    }
    // The complete list, in byte order and with the folder sub as an entry of its own. A temporary
    // file left beside either the link or its target would show up as an extra name.
    EXPECT_EQ(names, (std::vector<std::string>{"mine.scn", "sub", "sub/real.jsonl", "t.jsonl"}));
}

struct WriteFailureCase {
    const char* name;
    std::vector<std::string> args;
    std::string stdoutPath; // "" captured, "-" closed
    // In bytes, with -1 for no limit. It applies to the run and not to the test process, which
    // writes its inputs freely.
    long fileSizeLimit;
    const char* message;
};

void PrintTo(const WriteFailureCase& c, std::ostream* out) { *out << c.name; }

class WriteFailure : public ::testing::TestWithParam<WriteFailureCase> {};

// A write can fail when the trace is opened, halfway through it, or on stdout. In every case the
// run must end with status 2, one exact message and the folder as it was.
TEST_P(WriteFailure, IsStatusTwoWithThePathAndTheReasonAndLeavesTheOldTrace) {
    const WriteFailureCase& c = GetParam();
    Folder folder(std::string("write-") + c.name);
    // Enough frames that the trace passes the size limit with the menu open.
    cli::Write(folder / "mine.scn", kDrive + "hold 99\ntap 27\nrun 1\nrelease 99\nrun 400\n");
    // Some cases send the trace elsewhere, but this file is there for all of them, so the same
    // snapshot check holds throughout.
    cli::Write(folder / "t.jsonl", "the trace of a good run\n");
    const auto before = folder.Files();
    // A Launch is filled in here, and not just a list of arguments, because these cases also need
    // control of stdout and of the file size limit.
    cli::Launch launch;
    launch.args = c.args;
    launch.stdoutPath = c.stdoutPath;
    launch.fileSizeLimit = c.fileSizeLimit;
    const Outcome run = cli::Run(folder, launch);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.message);
    // For the two story cases this says more: the trace itself could have been written, yet when
    // the story fails the new trace must not take the old one's place either.
    EXPECT_EQ(folder.Files(), before) << "the old trace stays, no partial one beside it";
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

// The reasons are the system's texts for ENOSPC, EFBIG, ENOENT and EBADF; only the folder case has
// wording of the program's own. Linux answers every write to /dev/full with ENOSPC. The limit 1 <<
// 20 is 1048576 bytes, and going past it raises SIGXFSZ, which kills a process by default, so the
// message can appear only if the program does not die of that signal. The story cases leave out
// --quiet, since otherwise there would be no story to write.
INSTANTIATE_TEST_SUITE_P(
    Cli, WriteFailure,
    ::testing::Values(
        WriteFailureCase{"TraceToAFullDevice",
                         {"--quiet", "--trace", "/dev/full", "mine.scn"},
                         "",
                         -1,
                         "velmarin-sim: cannot write /dev/full: No space left on device\n"},
        WriteFailureCase{"TraceCutAtOneMebibyte",
                         {"--quiet", "--trace", "t.jsonl", "mine.scn"},
                         "",
                         1 << 20,
                         "velmarin-sim: cannot write t.jsonl: File too large\n"},
        WriteFailureCase{"TraceIntoAMissingFolder",
                         {"--quiet", "--trace", "no/t.jsonl", "mine.scn"},
                         "",
                         -1,
                         "velmarin-sim: cannot write no/t.jsonl: No such file or directory\n"},
        WriteFailureCase{"TraceIsAFolder",
                         {"--quiet", "--trace", ".", "mine.scn"},
                         "",
                         -1,
                         "velmarin-sim: cannot write .: it is a directory\n"},
        WriteFailureCase{"StoryToAFullDevice",
                         {"--trace", "t.jsonl", "mine.scn"},
                         "/dev/full",
                         -1,
                         "velmarin-sim: cannot write the story to stdout: No space left on device\n"},
        WriteFailureCase{"StoryToAClosedStdout",
                         {"--trace", "t.jsonl", "mine.scn"},
                         "-",
                         -1,
                         "velmarin-sim: cannot write the story to stdout: Bad file descriptor\n"}),
    [](const ::testing::TestParamInfo<WriteFailureCase>& param) { return param.param.name; });

// --- only regular files of a sane size are read ------------------------------------------------

struct InputCase {
    const char* name;
    std::string scenarioArg;  // what is given as the scenario
    std::string settingsPath; // "" or the settings-file of mine.scn
    const char* message;
};

void PrintTo(const InputCase& c, std::ostream* out) { *out << c.name; }

class BadInput : public ::testing::TestWithParam<InputCase> {};

// All the awkward inputs are made for every case, and the case picks one, either as the scenario
// itself or through the settings-file line of mine.scn.
TEST_P(BadInput, IsRefusedBeforeItIsReadWithStatusTwo) {
    const InputCase& c = GetParam();
    Folder folder(std::string("input-") + c.name);
    fs::create_directories(folder / "dir");
    // Opening a FIFO for reading normally blocks until a writer comes, and none does here, so a
    // program that simply opened it would hang. The assertion stops the test if the FIFO could not
    // be made, as the case would then only test a missing file.
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
    { std::ofstream big(folder / "big", std::ios::binary); }
    // 64 MiB is 67108864 bytes, and this file is one byte larger, the smallest size that must be
    // refused.
    fs::resize_file(folder / "big", (64u << 20) + 1); // sparse: nothing written
    // In the scenario cases settingsPath is empty and the command has no path, which does not
    // matter there: the run is given another file and does not get to mine.scn.
    cli::Write(folder / "mine.scn", "settings-file " + c.settingsPath + "\n" + kDrive);
    const auto before = folder.Files();
    const Outcome run = cli::Run(folder, {"--quiet", "--trace", "t.jsonl", c.scenarioArg});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(folder.Files(), before) << "no trace is left by a run that could not start";
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

// The settings cases expect mine.scn:1 because the settings-file command is written as the first
// line. /dev/zero is there because a size check alone would not stop it: a device reports a size
// of 0 but can be read without end, so the kind of file has to be checked too.
INSTANTIATE_TEST_SUITE_P(
    Cli, BadInput,
    ::testing::Values(
        InputCase{"ScenarioIsAFolder", "dir", "",
                  "velmarin-sim: cannot read scenario dir: it is a directory, not a file\n"},
        InputCase{
            "ScenarioIsADevice", "/dev/zero", "",
            "velmarin-sim: cannot read scenario /dev/zero: it is a character device, not a regular file\n"},
        InputCase{"ScenarioIsAFifo", "fifo", "",
                  "velmarin-sim: cannot read scenario fifo: it is a FIFO, not a regular file\n"},
        InputCase{"ScenarioIsTooLarge", "big", "",
                  "velmarin-sim: cannot read scenario big: it is larger than 64 MiB\n"},
        InputCase{"ScenarioIsMissing", "gone.scn", "",
                  "velmarin-sim: cannot read scenario gone.scn: No such file or directory\n"},
        InputCase{"SettingsFileIsAFolder", "mine.scn", "dir",
                  "velmarin-sim: mine.scn:1: cannot read dir: it is a directory, not a file\n"},
        InputCase{"SettingsFileIsADevice", "mine.scn", "/dev/zero",
                  "velmarin-sim: mine.scn:1: cannot read /dev/zero: it is a character device, not a regular "
                  "file\n"},
        InputCase{"SettingsFileIsAFifo", "mine.scn", "fifo",
                  "velmarin-sim: mine.scn:1: cannot read fifo: it is a FIFO, not a regular file\n"},
        InputCase{"SettingsFileIsTooLarge", "mine.scn", "big",
                  "velmarin-sim: mine.scn:1: cannot read big: it is larger than 64 MiB\n"},
        InputCase{"SettingsFileIsMissing", "mine.scn", "gone.ini",
                  "velmarin-sim: mine.scn:1: cannot read gone.ini: No such file or directory\n"}),
    [](const ::testing::TestParamInfo<InputCase>& param) { return param.param.name; });

// --- the plug-in is checked as the other inputs are, before the loader sees it ------------------

struct PlugInCase {
    const char* name;
    std::string plugin; // the --plugin argument, in a folder with these made:
    // lib.so (the build's plug-in), cut.so and headers.so (it cut short inside its
    // segments and inside its program headers), text.so, fifo.so, dir.so
    const char* message;
};

void PrintTo(const PlugInCase& c, std::ostream* out) { *out << c.name; }

class BadPlugIn : public ::testing::TestWithParam<PlugInCase> {};

TEST_P(BadPlugIn, IsRefusedWithStatusTwoBeforeItIsLoaded) {
    const PlugInCase& c = GetParam();
    Folder folder(std::string("plugin-") + c.name);
    const std::string library = cli::Read(VELMARIN_PLUGIN_PATH);
    // Both cuts below must really shorten the library, and its segments must reach past them, or
    // the cut cases would prove nothing.
    ASSERT_GT(library.size(), 40000u);
    cli::Write(folder / "cut.so", library.substr(0, 4096)); // inside the first segment
    // In a 64-bit ELF file the header takes 64 bytes and each program header 56. With the table
    // right behind the header, as is usual, the first entry ends at byte 120, so 100 bytes stop
    // inside it.
    cli::Write(folder / "headers.so", library.substr(0, 100));
    cli::Write(folder / "text.so", "not a library\n");
    ASSERT_EQ(mkfifo((folder / "fifo.so").c_str(), 0644), 0);
    fs::create_directories(folder / "dir.so");
    cli::Write(folder / "mine.scn", kDrive);
    cli::Write(folder / "t.jsonl", "the trace of a good run\n");
    const auto before = folder.Files();
    const Outcome run = cli::Run(folder, {"--quiet", "--trace", "t.jsonl", "--plugin", c.plugin, "mine.scn"});
    std::string message = c.message;
    for (auto at = message.find("FOLDER"); at != std::string::npos; at = message.find("FOLDER")) {
        message.replace(at, 6, folder.path().string());
    }
    EXPECT_EQ(run.status, 2);
    // Touching a mapped page that lies past the end of its file raises SIGBUS, which is how
    // loading a cut library can kill the process. This check tells such a death from an orderly
    // refusal.
    EXPECT_EQ(run.signal, 0);
    // NUMBER: where the library's headers say its parts end, which depends on the build.
    const auto number = message.find("NUMBER");
    if (number != std::string::npos) {
        // The text up to the number must agree first, and the assertion stops the test if it does
        // not, because the lines below read digits from that very position.
        ASSERT_EQ(run.err.substr(0, number), message.substr(0, number));
        const std::string rest = run.err.substr(number);
        // "short: " is seven characters long, so parsing starts at the size in the expected
        // message, and stoul stops at the blank after it: 4096 for cut.so, 100 for headers.so.
        const std::size_t cut = std::stoul(message.substr(message.find("short: ") + 7));
        EXPECT_GT(std::stoul(rest), cut) << "past the end of the file";
        // What follows the digits in the real message is compared with what follows the six
        // letters of NUMBER, so the value is the one part left open.
        EXPECT_EQ(rest.substr(rest.find_first_not_of("0123456789")), message.substr(number + 6));
    } else {
        EXPECT_EQ(run.err, message);
    }
    EXPECT_EQ(folder.Files(), before);
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

// Five cases are turned down by the program's own checks. NotALibrary is not: its text comes from
// the system's loader, which repeats the absolute path and finds the 14 bytes of text.so too short
// for a library.
INSTANTIATE_TEST_SUITE_P(
    Cli, BadPlugIn,
    ::testing::Values(
        PlugInCase{
            "CutShortInItsSegments", "cut.so",
            "velmarin-sim: cannot load the plug-in cut.so: it is cut short: 4096 bytes, and its segments "
            "reach to byte NUMBER\n"},
        PlugInCase{
            "CutShortInItsHeaders", "headers.so",
            "velmarin-sim: cannot load the plug-in headers.so: it is cut short: 100 bytes, and its program "
            "headers reach to byte NUMBER\n"},
        PlugInCase{"AFifo", "fifo.so",
                   "velmarin-sim: cannot load the plug-in fifo.so: it is a FIFO, not a regular file\n"},
        PlugInCase{"AFolder", "dir.so",
                   "velmarin-sim: cannot load the plug-in dir.so: it is a directory, not a file\n"},
        PlugInCase{"Missing", "gone.so",
                   "velmarin-sim: cannot load the plug-in gone.so: No such file or directory\n"},
        PlugInCase{"NotALibrary", "text.so",
                   "velmarin-sim: cannot load plug-in FOLDER/text.so: FOLDER/text.so: file too short\n"}),
    [](const ::testing::TestParamInfo<PlugInCase>& param) { return param.param.name; });

// --- the settings file the plug-in finds: bounded, and its failures named ---------------------

struct SettingsCase {
    const char* name;
    std::string scenario; // m.scn, beside a.ini and b.ini (40,000,000 bytes each) and full.ini (64 MiB)
    long fileSizeLimit;   // RLIMIT_FSIZE for the run, or -1
    const char* message;  // GAME stands for the run's game folder
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class SettingsFile : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsFile, OverTheLimitOrUnwritableIsStatusTwoAndNamesTheReason) {
    const SettingsCase& c = GetParam();
    Folder folder(std::string("settings-") + c.name);
    // The first entry spells out its pair type because the type of the list is deduced from it;
    // the braced entries after it are converted to that type.
    for (const auto& [name, size] : {std::pair<const char*, std::uintmax_t>{"a.ini", 40000000},
                                     {"b.ini", 40000000},
                                     {"full.ini", 64u << 20},
                                     {"two.ini", 2000000}}) {
        { std::ofstream file(folder / name, std::ios::binary); }
        fs::resize_file(folder / name, size); // sparse: nothing written
    }
    cli::Write(folder / "m.scn", c.scenario);
    const auto before = folder.Files();
    cli::Launch launch;
    launch.args = {"--quiet", "--trace", "t.jsonl", "m.scn"};
    launch.fileSizeLimit = c.fileSizeLimit;
    const Outcome run = cli::Run(folder, launch);
    std::string err = run.err;
    // The game folder's name differs from run to run, so the path from the temporary folder up to
    // the next colon is replaced by GAME. The two cases over the limit name no game folder, and
    // their text stays as it is.
    const auto game = err.find(folder.temporary().string() + "/velmarin-game-");
    if (game != std::string::npos) {
        err.replace(game, err.find(':', game) - game, "GAME");
    }
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(err, c.message);
    EXPECT_EQ(folder.Files(), before);
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

// full.ini is exactly 64 MiB, which is still accepted, so the next line tips it over: x is one
// byte and the CRLF that parts it from the file is two, hence 3 bytes more. a.ini and b.ini fit
// singly but come to 80000000 together. two.ini is far below the 64 MiB bound but above the
// 1048576 bytes the run may write, so there the write into the game folder fails.
INSTANTIATE_TEST_SUITE_P(
    Cli, SettingsFile,
    ::testing::Values(
        SettingsCase{"TwoFilesTogetherOverTheLimit", "settings-file a.ini\nsettings-file b.ini\nrun 1\n", -1,
                     "velmarin-sim: m.scn:2: the settings file would be larger than 64 MiB: 40000000 bytes "
                     "more on top of 40000000\n"},
        SettingsCase{
            "ALineOnAFullFile", "settings-file full.ini\nsetting x\nrun 1\n", -1,
            "velmarin-sim: m.scn:2: the settings file would be larger than 64 MiB: 3 bytes more on top "
            "of 67108864\n"},
        SettingsCase{
            "TheGameFolderCannotTakeIt", "settings-file two.ini\nrun 1\n", 1 << 20,
            "velmarin-sim: cannot write the settings file into the game folder GAME: File too large\n"}),
    [](const ::testing::TestParamInfo<SettingsCase>& param) { return param.param.name; });

} // namespace
