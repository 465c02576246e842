// Settings parity: every key of every file of the hostile corpus
// (tools/settings-corpus) must read the same through our Linux reader as through
// the platform's GetPrivateProfileIntA, as Wine runs it (tools/profile-probe). Both
// read the entry as "Tovrane Velmarin.ini" in a working directory of its own, by
// the relative path the plug-in uses.
#include "settings/profile_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The four keys compared for each corpus entry. The count check at the end of the test expects
// files * 4 comparisons, so adding a key here means changing that factor too.
constexpr const char* kKeys[] = {"isUsingAlternativeHandbreak", "autoTurnOffIndicator",
                                 "autoTurnOnBrakelightsOnIdle", "manualEngineStart"};

// Single quotes keep a path with spaces as one shell word. This relies on the path holding no
// single quote itself, which would end the word early.
std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// "NAME<TAB>KEY=VALUE" lines, as run-probe.sh prints them.
std::map<std::string, std::map<std::string, int32_t>> WineReads(const fs::path& corpus,
                                                                std::string* problem) {
    std::map<std::string, std::map<std::string, int32_t>> reads;
    const fs::path script = fs::path(VELMARIN_SOURCE_DIR) / "tools/profile-probe/run-probe.sh";
    // Standard error is joined to the output, so a failing script's messages end up in the text
    // that *problem quotes.
    FILE* out = popen(("bash " + Quoted(script) + " " + Quoted(corpus) + " 2>&1").c_str(), "r");
    if (out == nullptr) {
        *problem = "cannot start run-probe.sh";
        return reads;
    }
    std::string text;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, out)) > 0;) {
        text.append(buffer, got);
    }
    // This is a wait status, not a bare exit code: a script that exits with 1 is reported below as
    // 256.
    const int status = pclose(out);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        // Searching from the tab on keeps an equals sign in a file name out of it: "a=b.ini", a
        // tab and "manualEngineStart=1" give the name a=b.ini, the key manualEngineStart and the
        // value 1. Lines without both marks are skipped.
        const size_t equals = line.find('=', tab == std::string::npos ? 0 : tab);
        if (tab == std::string::npos || equals == std::string::npos) {
            continue;
        }
        reads[line.substr(0, tab)][line.substr(tab + 1, equals - tab - 1)] =
            static_cast<int32_t>(std::strtol(line.c_str() + equals + 1, nullptr, 10));
    }
    if (status != 0) {
        *problem = "run-probe.sh failed (status " + std::to_string(status) + "):\n" + text.substr(0, 2000);
    }
    return reads;
}

class SettingsParity : public testing::Test {
  protected:
    void SetUp() override {
        std::error_code ec;
        work = fs::temp_directory_path() / ("velmarin-parity-" + std::to_string(getpid()));
        // A process that ended early may have left a folder under the same process id.
        fs::remove_all(work, ec);
        fs::create_directories(work / "run");
        corpus = work / "corpus";
        const fs::path generator = fs::path(VELMARIN_SOURCE_DIR) / "tools/settings-corpus/generate.py";
        // A failed assertion in SetUp skips the test body, so nothing is compared against a
        // half-written corpus; TearDown still runs.
        ASSERT_EQ(
            std::system(("python3 " + Quoted(generator) + " " + Quoted(corpus) + " >/dev/null").c_str()), 0);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(work, ec);
    }

    // Our reader on one entry, from the working directory, as the plug-in asks.
    std::map<std::string, int32_t> OurReads(const fs::path& entry) {
        const fs::path folder = work / "run";
        std::error_code ec;
        // Emptied for each entry, or the previous entry's copy would be read when this one cannot
        // be copied.
        fs::remove_all(folder, ec);
        fs::create_directories(folder);
        // Recursive, so that an entry that is a folder is copied as one. A copy error goes into ec
        // instead of ending the test, and the reader then answers for whatever is there.
        fs::copy(entry, folder / "Tovrane Velmarin.ini", fs::copy_options::recursive, ec);
        // The working directory belongs to the whole process. It is put back before returning,
        // because the next call deletes this folder.
        const fs::path before = fs::current_path();
        fs::current_path(folder);
        std::map<std::string, int32_t> reads;
        for (const char* key : kKeys) {
            reads[key] = ReadProfileInt("./Tovrane Velmarin.ini", "Settings", key, -1);
        }
        fs::current_path(before);
        return reads;
    }

    fs::path work;
    fs::path corpus;
};

TEST_F(SettingsParity, EveryKeyOfEveryCorpusFileReadsAsWineReadsIt) {
    std::string problem;
    const auto wine = WineReads(corpus, &problem);
    ASSERT_TRUE(problem.empty()) << problem;

    int files = 0;
    int compared = 0;
    std::string disagreements;
    std::vector<fs::path> entries;
    for (const fs::directory_entry& entry : fs::directory_iterator(corpus)) {
        entries.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the list of disagreements come out in the same
    // order on each run.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        const std::string name = entry.filename().string();
        ++files;
        const auto theirs = wine.find(name);
        // The file is already counted, so skipping it also leaves compared short of files * 4.
        if (theirs == wine.end()) {
            disagreements += name + ": Wine gave no values\n";
            continue;
        }
        for (const auto& [key, ours] : OurReads(entry)) {
            const auto value = theirs->second.find(key);
            ++compared;
            if (value == theirs->second.end() || value->second != ours) {
                disagreements += name + ": " + key + " reads " + std::to_string(ours) + ", Wine reads " +
                                 (value == theirs->second.end() ? "nothing" : std::to_string(value->second)) +
                                 "\n";
            }
        }
    }
    // Without a lower bound an empty corpus would pass with nothing compared. At 150 files the
    // next check expects 600 comparisons.
    EXPECT_GE(files, 150);
    EXPECT_EQ(compared, files * 4);
    EXPECT_TRUE(disagreements.empty()) << disagreements;
    std::printf("compared %d keys of %d settings files with Wine's reader\n", compared, files);
}

} // namespace
