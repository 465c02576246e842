// A trace written over a file that is there goes where the shell's `>` would put
// it: into that very file (its identity, mode, owner and links kept), refused
// with the shell's reason where `>` could not write, and into the stream a
// redirection made of it; a link to nothing yet makes the file it names.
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
const std::string kOld = "the trace of an earlier run\n";

// Who runs velmarin-sim when a case needs a user that file permissions hold back.
int PlainUser() { return geteuid() == 0 ? 65534 : static_cast<int>(geteuid()); }

struct Identity {
    ino_t inode = 0;
    mode_t mode = 0;
    uid_t owner = 0;
    nlink_t links = 0;
};

Identity IdentityOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
    return {st.st_ino, st.st_mode & 07777, st.st_uid, st.st_nlink};
}

bool IsTrace(const std::string& bytes) {
    return bytes.rfind("{\"frame\":1,\"native\":\"GetPlayerPed\",", 0) == 0;
}

struct OverwriteCase {
    const char* name;
    bool needsRoot;    // makes a file of another user
    bool plainUser;    // runs as a user without root's rights
    std::string trace; // the --trace argument
    std::function<void(const Folder&, int user)> prepare;
    int status;
    std::string message; // stderr
    std::string written; // the file the trace ends up in, "" when the run writes none
    bool sameIdentity;   // that file is the one that was there, with its mode, owner and links
};

void PrintTo(const OverwriteCase& c, std::ostream* out) { *out << c.name; }

class Overwrite : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(Overwrite, WritesAsTheShellWouldOrRefusesWithItsReason) {
    const OverwriteCase& c = GetParam();
    if (c.needsRoot && geteuid() != 0) {
        GTEST_SKIP() << "only root can make a file of another user";
    }
    Folder folder(std::string("overwrite-") + c.name);
    const int user = c.plainUser ? PlainUser() : static_cast<int>(geteuid());
    cli::Write(folder / "mine.scn", kDrive);
    c.prepare(folder, user);
    for (const auto& entry : fs::recursive_directory_iterator(folder.path())) {
        if (lchown(entry.path().c_str(), static_cast<uid_t>(user), static_cast<gid_t>(user)) != 0) {
            break;
        }
    }
    ASSERT_EQ(chown(folder.path().c_str(), static_cast<uid_t>(user), static_cast<gid_t>(user)), 0);
    c.prepare(folder, -1); // what the case makes of another user's, after the rest became the runner's
    const auto before = folder.Files();
    Identity was;
    if (!c.written.empty() && fs::exists(folder / c.written)) {
        was = IdentityOf(folder / c.written);
    }
    cli::Launch launch;
    launch.args = {"--quiet", "--trace", c.trace, "mine.scn"};
    launch.uid = user;
    const Outcome run = cli::Run(folder, launch);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.message);
    auto after = folder.Files();
    if (!c.written.empty()) {
        EXPECT_TRUE(IsTrace(after[c.written])) << after[c.written].substr(0, 80);
        after.erase(c.written);
        auto expected = before;
        expected.erase(c.written);
        for (auto& [name, bytes] : expected) {
            if (bytes == kOld && c.sameIdentity && IdentityOf(folder / name).inode == was.inode) {
                bytes = after[name]; // another link to the same file
                EXPECT_TRUE(IsTrace(bytes)) << name;
            }
        }
        EXPECT_EQ(after, expected) << "nothing else changed, no temporary file left";
    } else {
        EXPECT_EQ(after, before);
    }
    if (c.sameIdentity) {
        const Identity now = IdentityOf(folder / c.written);
        EXPECT_EQ(now.inode, was.inode) << "the same file, not a new one renamed over it";
        EXPECT_EQ(now.mode, was.mode);
        EXPECT_EQ(now.owner, was.owner);
        EXPECT_EQ(now.links, was.links);
    }
    EXPECT_THAT(folder.LeftInTemporary(), IsEmpty());
}

// Each prepare runs twice: with the runner's id (files that become the runner's),
// then with -1 (files that stay another user's, or permissions the runner must meet).
void Old(const Folder& folder, const std::string& name) { cli::Write(folder / name, kOld); }

INSTANTIATE_TEST_SUITE_P(
    Cli, Overwrite,
    ::testing::Values(
        OverwriteCase{"AReadOnlyFileIsRefusedAsByTheShell", false, true, "t.jsonl",
                      [](const Folder& f, int user) {
                          if (user >= 0) {
                              Old(f, "t.jsonl");
                          } else {
                              fs::permissions(f / "t.jsonl", fs::perms(0444));
                          }
                      },
                      2, "velmarin-sim: cannot write t.jsonl: Permission denied\n", "", false},
        OverwriteCase{"AnotherUsersFileKeepsItsOwnerAndMode", true, false, "t.jsonl",
                      [](const Folder& f, int user) {
                          if (user < 0) {
                              Old(f, "t.jsonl");
                              ASSERT_EQ(chown((f / "t.jsonl").c_str(), 4242, 4242), 0);
                              fs::permissions(f / "t.jsonl", fs::perms(0600));
                          }
                      },
                      0, "", "t.jsonl", true},
        OverwriteCase{"AnUnusualModeIsKept", false, true, "t.jsonl",
                      [](const Folder& f, int user) {
                          if (user >= 0) {
                              Old(f, "t.jsonl");
                              fs::permissions(f / "t.jsonl", fs::perms(0620));
                          }
                      },
                      0, "", "t.jsonl", true},
        OverwriteCase{"AHardLinkStaysOneFile", false, true, "t.jsonl",
                      [](const Folder& f, int user) {
                          if (user >= 0) {
                              Old(f, "t.jsonl");
                              fs::create_hard_link(f / "t.jsonl", f / "also.jsonl");
                          }
                      },
                      0, "", "t.jsonl", true},
        OverwriteCase{"AFileInAFolderTheRunnerMayNotWriteIn", false, true, "ro/t.jsonl",
                      [](const Folder& f, int user) {
                          if (user >= 0) {
                              fs::create_directories(f / "ro");
                              Old(f, "ro/t.jsonl");
                          } else {
                              fs::permissions(f / "ro", fs::perms(0555));
                          }
                      },
                      0, "", "ro/t.jsonl", true},
        OverwriteCase{"ANewFileInAFolderTheRunnerMayNotWriteIn", false, true, "ro/t.jsonl",
                      [](const Folder& f, int user) {
                          if (user >= 0) {
                              fs::create_directories(f / "ro");
                          } else {
                              fs::permissions(f / "ro", fs::perms(0555));
                          }
                      },
                      2, "velmarin-sim: cannot write ro/t.jsonl: Permission denied\n", "", false},
        OverwriteCase{"ALinkToNothingMakesTheFileItNames", false, true, "t.jsonl",
                      [](const Folder& f, int user) {
                          if (user >= 0) {
                              fs::create_directories(f / "sub");
                              fs::create_symlink("sub/new.jsonl", f / "t.jsonl");
                          }
                      },
                      0, "", "sub/new.jsonl", false},
        OverwriteCase{"ALinkToALinkToAFile", false, true, "t.jsonl",
                      [](const Folder& f, int user) {
                          if (user >= 0) {
                              fs::create_directories(f / "sub");
                              Old(f, "sub/real.jsonl");
                              fs::create_symlink("real.jsonl", f / "sub/link.jsonl");
                              fs::create_symlink("sub/link.jsonl", f / "t.jsonl");
                          }
                      },
                      0, "", "sub/real.jsonl", true},
        OverwriteCase{"ALinkLoop", false, true, "t.jsonl",
                      [](const Folder& f, int user) {
                          if (user >= 0) {
                              fs::create_symlink("u.jsonl", f / "t.jsonl");
                              fs::create_symlink("t.jsonl", f / "u.jsonl");
                          }
                      },
                      2, "velmarin-sim: cannot write t.jsonl: Too many levels of symbolic links\n", "",
                      false},
        // The temporary name is longer than the target's: a name of up to 255 bytes still works.
        OverwriteCase{"ANameOf232Bytes", false, true, std::string(226, 'n') + ".jsonl",
                      [](const Folder&, int) {}, 0, "", std::string(226, 'n') + ".jsonl", false},
        OverwriteCase{"ANameOf255Bytes", false, true, std::string(249, 'n') + ".jsonl",
                      [](const Folder& f, int user) {
                          if (user >= 0) {
                              Old(f, std::string(249, 'n') + ".jsonl");
                          }
                      },
                      0, "", std::string(249, 'n') + ".jsonl", true}),
    [](const ::testing::TestParamInfo<OverwriteCase>& param) { return param.param.name; });

// A trace to the file a stream was redirected to goes through that stream: the
// story (on stdout) or the messages (on stderr) and the trace, all of them.
TEST(Cli, ATraceToStdoutKeepsTheStoryBesideIt) {
    Folder folder("trace-to-stdout");
    cli::Write(folder / "mine.scn", kDrive + "tap 68\nrun 2\n");
    const Outcome apart = cli::Run(folder, {"--trace", "t.jsonl", "mine.scn"});
    ASSERT_EQ(apart.status, 0) << apart.err;
    const Outcome together = cli::Run(folder, {"--trace", "/dev/stdout", "mine.scn"});
    EXPECT_EQ(together.status, 0) << together.err;
    std::string trace;
    std::string story;
    std::istringstream lines(together.out);
    for (std::string line; std::getline(lines, line);) {
        (line.rfind("{\"frame\":", 0) == 0 ? trace : story) += line + "\n";
    }
    EXPECT_EQ(story, apart.out);
    EXPECT_EQ(trace, cli::Read(folder / "t.jsonl"));
}

TEST(Cli, ATraceToStderrKeepsTheMessagesBesideIt) {
    Folder folder("trace-to-stderr");
    cli::Write(folder / "mine.scn", kDrive + "expect car door 0 open\n");
    const Outcome apart = cli::Run(folder, {"--quiet", "--trace", "t.jsonl", "mine.scn"});
    ASSERT_EQ(apart.status, 1);
    const Outcome together = cli::Run(folder, {"--quiet", "--trace", "/dev/stderr", "mine.scn"});
    EXPECT_EQ(together.status, 1);
    EXPECT_EQ(together.err, cli::Read(folder / "t.jsonl") + apart.err);
    EXPECT_EQ(apart.err, "mine.scn:4: car door 0 open: found shut\nvelmarin-sim: 1 expectation failed\n");
}

} // namespace
