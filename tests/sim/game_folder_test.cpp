// Each run has a fresh game folder as its working directory, holding the settings
// file the scenario wrote (or none); the plug-in must leave it as it found it.
#include "probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the \r\n endings as they are on disk. A file that cannot be opened reads as an
// empty string.
std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(GameFolder, SettingsLinesBecomeTheFileInTheWorkingDirectory) {
    sim::Session session(probe::Options());
    // After C++ unescaping the raw line is tail\x00\\, which the scenario decodes to a zero byte
    // and one backslash. A setting line gets \r\n and keeps its # text, whereas setting-raw adds
    // no line ending.
    ASSERT_TRUE(session.Execute("setting [Settings]\nsetting manualEngineStart = 1 # not a comment\n"
                                "setting-raw tail\\x00\\\\\nrun 1\n"));
    EXPECT_EQ(fs::current_path(), session.gameFolder());
    EXPECT_EQ(Read(session.gameFolder() / "Tovrane Velmarin.ini"),
              "[Settings]\r\nmanualEngineStart = 1 # not a comment\r\ntail" + std::string(1, '\0') + "\\");
    // Copied before Finish because the path is needed after the folder is gone.
    const fs::path folder = session.gameFolder();
    session.Finish();
    EXPECT_TRUE(session.ok());
    EXPECT_NE(fs::current_path(), folder) << "the working directory is restored";
    EXPECT_FALSE(fs::exists(folder)) << "the game folder is removed";
}

TEST(GameFolder, NoSettingsLinesMeansNoFile) {
    sim::Session session(probe::Options());
    ASSERT_TRUE(session.Execute("run 1\n"));
    EXPECT_TRUE(fs::is_empty(session.gameFolder()));
}

TEST(GameFolder, AFileLeftInTheFolderOrAChangedSettingsFileFailsTheRun) {
    sim::Session session(probe::Options());
    ASSERT_TRUE(session.Execute("setting [Settings]\nrun 1\n"));
    // The test plays the plug-in's part here: the check at Finish looks at what the folder holds,
    // not at who wrote it. Each temporary stream closes at the end of its statement, so the bytes
    // are on disk by then.
    std::ofstream(session.gameFolder() / "log.txt") << "written";
    std::ofstream(session.gameFolder() / "Tovrane Velmarin.ini", std::ios::app) << "x=1\r\n";
    session.Finish();
    EXPECT_EQ(session.failures(),
              (std::vector<std::string>{"the plug-in left log.txt in the game folder",
                                        "the plug-in changed or removed the settings file"}));
}

} // namespace
