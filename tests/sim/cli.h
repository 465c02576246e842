// Runs velmarin-sim as a user does, in a folder of its own with a temporary
// directory of its own, and sees what it left: its exit status or signal, its
// stdout and stderr, every file of the folder, and what is left in the
// temporary directory (a run must leave nothing there).
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace cli {

namespace fs = std::filesystem;

// A scenario that drives a car for three frames: a run that goes through.
inline const std::string kDrive = "vehicle car kind car\nenter car driver\nrun 3\n";

inline std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

inline void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every entry under DIR by relative path: a file's bytes, "<dir>" or "<fifo>".
inline std::map<std::string, std::string> Snapshot(const fs::path& dir) {
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir)) {
        const std::string name = entry.path().lexically_relative(dir).string();
        if (entry.is_symlink()) {
            out[name] = "<link to " + fs::read_symlink(entry.path()).string() + ">";
        } else if (entry.is_directory()) {
            out[name] = "<dir>";
        } else if (entry.is_fifo()) {
            out[name] = "<fifo>";
        } else {
            out[name] = Read(entry.path());
        }
    }
    return out;
}

struct Outcome {
    int status = -1; // exit status, or -1 when a signal ended it
    int signal = 0;
    std::string out;
    std::string err;
};

// A folder for one test, its own temporary directory inside ("tmp", where the
// runs make their game folders), removed at the end.
class Folder {
  public:
    explicit Folder(const std::string& name)
        : root(fs::temp_directory_path() / ("velmarin-cli-" + name + "-" + std::to_string(getpid()))) {
        fs::remove_all(root);
        fs::create_directories(root / "tmp");
    }
    ~Folder() {
        std::error_code ec;
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    const fs::path& path() const { return root; }
    fs::path operator/(const std::string& name) const { return root / name; }
    fs::path temporary() const { return root / "tmp"; }

    // What the folder holds besides the temporary directory.
    std::map<std::string, std::string> Files() const {
        auto files = Snapshot(root);
        for (auto it = files.begin(); it != files.end();) {
            it = it->first == "tmp" || it->first.rfind("tmp/", 0) == 0 ? files.erase(it) : std::next(it);
        }
        return files;
    }
    std::vector<std::string> LeftInTemporary() const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(temporary())) {
            out.push_back(entry.path().filename().string());
        }
        return out;
    }

  private:
    fs::path root;
};

struct Launch {
    std::vector<std::string> args; // after the program name
    std::string stdoutPath;        // "" : captured; "-" : closed
    long fileSizeLimit = -1;       // RLIMIT_FSIZE for the run, bytes
    // Called with the child's pid while it runs (to signal it); the run is then
    // awaited.
    std::function<void(pid_t)> whileRunning;
    // A run still going after this long is killed and fails the test: a test that
    // goes wrong half-way (a signal that does nothing, an assertion that returns
    // before the signal is sent) ends instead of waiting for a long run.
    std::chrono::seconds deadline{120};
    // Runs as this user (the test must be root to choose another): -1 the test's own.
    int uid = -1;
};

// What the child starts from, whatever the test process inherited: every signal
// at its default and none blocked (a test binary started from a shell's
// background job inherits SIGINT and SIGQUIT ignored, and an ignored signal stays
// ignored across exec).
inline void DefaultSignals() {
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) {
            ::signal(signal, SIG_DFL);
        }
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Waits for CHILD until DEADLINE, then kills it (and says so in the test).
inline int AwaitWithin(pid_t child, std::chrono::seconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    int wstatus = 0;
    while (waitpid(child, &wstatus, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > until) {
            kill(child, SIGKILL);
            waitpid(child, &wstatus, 0);
            ADD_FAILURE() << "the run did not end within " << deadline.count() << " s and was killed";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return wstatus;
}

inline Outcome Run(const Folder& folder, const Launch& launch) {
    const fs::path outFile = folder.temporary().parent_path() / ".cli-stdout";
    const fs::path errFile = folder.temporary().parent_path() / ".cli-stderr";
    const pid_t child = fork();
    if (child == 0) {
        DefaultSignals();
        if (chdir(folder.path().c_str()) != 0) {
            _exit(120);
        }
        setenv("TMPDIR", folder.temporary().c_str(), 1);
        const std::string out = launch.stdoutPath.empty() ? outFile.string() : launch.stdoutPath;
        if (launch.stdoutPath == "-") {
            close(1);
        } else {
            const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            close(fd);
        }
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(err, 2);
        close(err);
        struct rlimit noCore {}; // a signal that dumps core leaves no file in the folder
        setrlimit(RLIMIT_CORE, &noCore);
        if (launch.fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN); // a write past the limit fails with EFBIG then
            struct rlimit limit {};
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(launch.fileSizeLimit);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (launch.uid >= 0 && static_cast<uid_t>(launch.uid) != geteuid() &&
            (setgroups(0, nullptr) != 0 || setgid(static_cast<gid_t>(launch.uid)) != 0 ||
             setuid(static_cast<uid_t>(launch.uid)) != 0)) {
            _exit(121);
        }
        std::vector<char*> argv;
        const std::string program = VELMARIN_SIM_PATH;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : launch.args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    if (launch.whileRunning) {
        launch.whileRunning(child);
    }
    const int wstatus = AwaitWithin(child, launch.deadline);
    Outcome outcome;
    if (WIFEXITED(wstatus)) {
        outcome.status = WEXITSTATUS(wstatus);
    } else if (WIFSIGNALED(wstatus)) {
        outcome.signal = WTERMSIG(wstatus);
    }
    outcome.out = Read(outFile);
    outcome.err = Read(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return outcome;
}

inline Outcome Run(const Folder& folder, std::vector<std::string> args) {
    Launch launch;
    launch.args = std::move(args);
    return Run(folder, launch);
}

// Waits until a game folder appears in the run's temporary directory.
inline bool WaitForGameFolder(const Folder& folder) {
    for (int i = 0; i < 1000; ++i) {
        for (const auto& entry : fs::directory_iterator(folder.temporary())) {
            if (entry.path().filename().string().rfind("velmarin-game-", 0) == 0) {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

} // namespace cli
