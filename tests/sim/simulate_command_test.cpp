// "verevav-modem simulate" as its users run it: what it refuses, that it
// never touches anything outside its output folder, and that a run gives the
// same transcript wherever its output goes.

#include <gtest/gtest.h>

#include "tests/read_file.h"
#include "tests/support/shell_command.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace verevav {
namespace {

namespace fs = std::filesystem;

class SimulateCommand : public ::testing::Test {
protected:
    TempFolder temp{"verevav-simulate"};
    const fs::path dir = temp.path();  // everything of the test
    const fs::path work = dir / "work";  // the current folder of the tool
    void SetUp() override { fs::create_directories(work); }

    void write(const fs::path& path, const std::string& text) const {
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    // Runs the tool in the work folder.
    Outcome run(const std::string& args) const {
        return runShell("cd " + work.string() + " && " + std::string(VEREVAV_MODEM_TOOL) + " " + args);
    }

    // Every file and folder of the test, as relative paths.
    std::set<std::string> tree() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) names.insert(entry.path().lexically_relative(dir).string());
        return names;
    }
};

TEST_F(SimulateCommand, UnsafeScenariosAreRefusedAndTouchNothing) {
    // A victim folder outside the output folder, named absolutely in one scenario.
    write(dir / "victim" / "keep.txt", "keep");
    write(work / "keep.txt", "keep");
    struct Case {
        std::string scenario;
        std::string line;  // the line the message names
    };
    const Case cases[] = {
        {"station ..\nrun 1\n", "line 1"},                                           // once removed the current folder
        {"station " + (dir / "victim").string() + "\nrun 1\n", "line 1"},          // an absolute name
        {"station A\nA drop ../../keep.txt \"overwritten\"\nrun 1\n", "line 2"},   // wrote beside the station's folder
        {"station A\nA drop ../../../victim/new.txt \"x\"\nrun 1\n", "line 2"},
        {"station A\nrun 1\nA send-file /etc/hostname\n", "line 3"},
    };
    for (const Case& c : cases) {
        write(work / "s.txt", c.scenario);
        const std::set<std::string> before = tree();
        const Outcome o = run("simulate s.txt --out out");
        EXPECT_EQ(o.exitCode, 2) << c.scenario;
        EXPECT_EQ(o.err.rfind("verevav-modem: s.txt: " + c.line + ": ", 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_EQ(o.out, "");
        EXPECT_EQ(tree(), before) << c.scenario;
        EXPECT_EQ(readFile(work / "keep.txt"), "keep");
        EXPECT_EQ(readFile(dir / "victim" / "keep.txt"), "keep");
    }
}

TEST_F(SimulateCommand, BadNumbersAreUsageErrorsNamingTheLine) {
    struct Case {
        std::string scenario;
        std::string args;
        std::string expected;  // the message after "verevav-modem: "
    };
    const Case cases[] = {
        {"station A squelch=abc\n", "", "s.txt: line 1: station A: squelch needs a whole number"},  // was exit 1, "stoi"
        {"seed -1\nstation A\n", "", "s.txt: line 1: seed needs a whole number"},
        {"seed 1e30\nstation A\n", "", "s.txt: line 1: seed needs a whole number"},
        {"station A\n\nrun nan\n", "", "s.txt: line 3: run needs a number of seconds from 0 to 86400"},
        {"station A\nrun 1e9\n", "", "s.txt: line 2: run needs a number of seconds from 0 to 86400"},
        {"station A\n", "--seed -1", "--seed needs a whole number"},
        {"station A\n", "--seed 1e3", "--seed needs a whole number"},
        {"station A\n", "--out ''", "--out needs a folder"},
    };
    for (const Case& c : cases) {
        write(work / "s.txt", c.scenario);
        const Outcome o = run("simulate s.txt " + c.args);
        EXPECT_EQ(o.exitCode, 2) << c.scenario << c.args;
        EXPECT_EQ(o.err.rfind("verevav-modem: " + c.expected, 0), 0u) << o.err;
    }
    write(work / "s.txt", "station A\nrun 1\n");
    EXPECT_EQ(run("simulate s.txt --seed 18446744073709551615").exitCode, 0);
}

// An earlier output is replaced; a folder that only looks like one (a
// transcript beside files of the user's) is left alone.
TEST_F(SimulateCommand, OnlyAnEarlierOutputIsReplaced) {
    write(work / "s.txt", "station A\nrun 1\n");
    ASSERT_EQ(run("simulate s.txt --out out").exitCode, 0);
    EXPECT_EQ(run("simulate s.txt --out out").exitCode, 0);  // run again: replaced

    write(work / "mine" / "transcript.txt", "my notes\n");
    write(work / "mine" / "A" / "photos" / "p.jpg", "jpeg");
    write(work / "mine" / "docs" / "x", "x");
    const Outcome o = run("simulate s.txt --out mine");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("holds other files"), std::string::npos) << o.err;
    EXPECT_EQ(readFile(work / "mine" / "A" / "photos" / "p.jpg"), "jpeg");
}

// The transcript is never written through a link in the output folder: a
// symbolic link makes the folder one the simulator did not leave, and a hard
// link is replaced by a file of its own.
TEST_F(SimulateCommand, NothingIsWrittenThroughALink) {
    write(work / "s.txt", "station A\nrun 1\n");
    write(dir / "victim.txt", "keep");
    ASSERT_EQ(run("simulate s.txt --out out").exitCode, 0);
    fs::remove(work / "out" / "transcript.txt");
    fs::create_symlink(dir / "victim.txt", work / "out" / "transcript.txt");
    const Outcome o = run("simulate s.txt --out out");
    EXPECT_EQ(o.exitCode, 2);
    EXPECT_NE(o.err.find("holds other files"), std::string::npos) << o.err;
    EXPECT_EQ(readFile(dir / "victim.txt"), "keep");
    EXPECT_TRUE(fs::is_symlink(work / "out" / "transcript.txt"));

    fs::remove(work / "out" / "transcript.txt");
    fs::create_hard_link(dir / "victim.txt", work / "out" / "transcript.txt");
    const Outcome again = run("simulate s.txt --out out");
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(readFile(dir / "victim.txt"), "keep");
    EXPECT_EQ(readFile(work / "out" / "transcript.txt"), again.out);
}

TEST_F(SimulateCommand, SameScenarioAndSeedGiveTheSameTranscriptInAnyFolder) {
    // A file sent and shown (show-file) by the receiver, and the working folder
    // opened (open-folder) by the sender: both name paths.
    write(work / "s.txt", readFile(fs::path(VEREVAV_SIM_SCENARIOS) / "file_send.txt") + "B press MSG_RX\nA press MSG_RX\n");
    const Outcome first = run("simulate s.txt --out first");
    const Outcome second = run("simulate s.txt --out " + (dir / "elsewhere" / "deeper").string());
    ASSERT_EQ(first.exitCode, 0) << first.err;
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(first.out, second.out);
    EXPECT_EQ(readFile(work / "first" / "transcript.txt"), readFile(dir / "elsewhere" / "deeper" / "transcript.txt"));
    EXPECT_EQ(readFile(work / "first" / "transcript.txt"), first.out);
    EXPECT_NE(first.out.find("  B  show-file: Shared/report.txt\n"), std::string::npos);
    EXPECT_NE(first.out.find("  A  open-folder: .\n"), std::string::npos);
    EXPECT_EQ(first.out.find(dir.string()), std::string::npos);
    // A second run into the same folder replaces the earlier output.
    EXPECT_EQ(run("simulate s.txt --out first").out, first.out);
}

TEST_F(SimulateCommand, TranscriptIsUtf8) {
    write(work / "s.txt", "station A callsign=G0ABC qth=\"K\xc3\xb6ln\"\nA type \"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac" "5\"\nA press QTH\n");
    const Outcome o = run("simulate s.txt");
    ASSERT_EQ(o.exitCode, 0) << o.err;
    EXPECT_NE(o.out.find("A  operator: type \"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac" "5\"\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("A  tx window: \"Gr\xc3\xbc\xc3\x9f" "e \xe2\x82\xac" "5 K\xc3\xb6ln\"\n"), std::string::npos) << o.out;
    // The station itself keeps Windows-1252: its setup file holds the single byte.
    EXPECT_NE(readFile(work / "s.out" / "A" / "VEZIVUz100_setup.txt").find("\nK\xf6ln\n"), std::string::npos);
}

}  // namespace
}  // namespace verevav
