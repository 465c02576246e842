// velmarin-lock: the locked traces (tests/locked/). scripts/lock-traces runs it.
//
//   velmarin-lock list SOURCE_DIR                       the sessions, one name a line
//   velmarin-lock write SOURCE_DIR LOCK_DIR NAME...     records the sessions anew and rewrites their
//                                                       locks; says for each whether and where it changed
//   velmarin-lock index SOURCE_DIR LOCK_DIR             rewrites LOCK_DIR/index.txt (every session's frames,
//                                                       calls and digest, and what the locks reach), removes
//                                                       the locks of sessions that are gone
//
// Options (before the command): --plugin PATH, the plug-in to run (default: the build's).
// Exit status: 0, or 1 when a lock could not be written or a session reaches too little, 64 on
// a bad command line.
#include "sim/lock/lock_file.h"
#include "sim/lock/lock_index.h"
#include "sim/lock/reach.h"
#include "sim/lock/sessions.h"
#include "sim/scenario/session.h"

#include <cinttypes>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int Usage() {
    std::fprintf(stderr, "usage: velmarin-lock [--plugin PATH] list SOURCE_DIR\n"
                         "       velmarin-lock [--plugin PATH] write SOURCE_DIR LOCK_DIR NAME...\n"
                         "       velmarin-lock index SOURCE_DIR LOCK_DIR\n");
    return 64;
}

int Write(const fs::path& source, const fs::path& locks, const std::vector<std::string>& names,
          const std::string& plugin) {
    int status = 0;
    const std::vector<lock::LockedSession> sessions = lock::AllSessions(source);
    for (const std::string& name : names) {
        const lock::LockedSession* session = nullptr;
        for (const lock::LockedSession& s : sessions) {
            session = s.name == name ? &s : session;
        }
        if (session == nullptr) {
            std::fprintf(stderr, "velmarin-lock: no session %s\n", name.c_str());
            status = 1;
            continue;
        }
        const lock::RecordedRun got = lock::Record(*session, source, plugin);
        const fs::path file = locks / (name + ".lock");
        lock::RecordedRun before;
        std::string error;
        std::string change = "new";
        if (lock::ReadLock(file, &before, &error)) {
            const std::optional<lock::Difference> difference = lock::FirstDifference(before, got);
            if (!difference) {
                std::printf("%s: unchanged (%d frames)\n", name.c_str(), got.frameCount());
                continue;
            }
            change = "changed at " + difference->Describe();
        }
        if (!lock::WriteFile(file, lock::Encode(name, got), &error)) {
            std::fprintf(stderr, "velmarin-lock: %s\n", error.c_str());
            status = 1;
            continue;
        }
        std::printf("%s: %s\n", name.c_str(), change.c_str());
    }
    return status;
}

int Index(const fs::path& source, const fs::path& locks) {
    std::set<std::string> names;
    for (const lock::LockedSession& session : lock::AllSessions(source)) {
        names.insert(session.name);
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(locks)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() == ".lock" && names.count(stem) == 0) {
            std::printf("%s: removed (no such session)\n", stem.c_str());
            fs::remove(entry.path());
        }
    }
    lock::Reach reach;
    std::string index;
    std::string error;
    int64_t frames = 0;
    if (!lock::IndexText(std::vector<std::string>(names.begin(), names.end()), locks, &index, &reach, &frames,
                         &error)) {
        std::fprintf(stderr, "velmarin-lock: %s\n", error.c_str());
        return 1;
    }
    int status = 0;
    if (!lock::WriteFile(locks / "index.txt", index, &error)) {
        std::fprintf(stderr, "velmarin-lock: %s\n", error.c_str());
        return 1;
    }
    std::printf("%zu sessions, %" PRId64 " frames\n", names.size(), frames);
    for (const std::string& missing : reach.Missing()) {
        std::printf("not reached: %s\n", missing.c_str());
        status = 1;
    }
    return status;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string plugin = sim::DefaultPluginPath();
    if (args.size() >= 2 && args[0] == "--plugin") {
        plugin = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() == 2 && args[0] == "list") {
        for (const lock::LockedSession& session : lock::AllSessions(args[1])) {
            std::printf("%s\n", session.name.c_str());
        }
        return 0;
    }
    if (args.size() >= 4 && args[0] == "write") {
        return Write(args[1], args[2], std::vector<std::string>(args.begin() + 3, args.end()), plugin);
    }
    if (args.size() == 3 && args[0] == "index") {
        return Index(args[1], args[2]);
    }
    return Usage();
}
