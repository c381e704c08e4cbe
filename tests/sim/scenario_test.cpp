// The protocol between stations, proven on the simulated band: each scenario
// in this folder runs on one virtual clock, and the test reads its transcript
// and the files its stations left behind.

#include <gtest/gtest.h>

#include "tests/read_file.h"
#include "tests/support/temp_folder.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/picture_files.h"
#include "tools/simulator/virtual_band.h"

namespace verevav::sim {
namespace {

namespace fs = std::filesystem;

struct SimRun {
    explicit SimRun(const std::string& name) : folder("verevav-sim-" + name), out(folder / "run") {}

    TempFolder folder;  // removed with the run
    fs::path out;
    std::string transcript;
    std::vector<TranscriptLine> lines;

    // A line of this station and kind whose text contains the part.
    bool has(const std::string& station, const std::string& kind, const std::string& part) const {
        for (const auto& l : lines)
            if (l.station == station && l.kind == kind && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    // Seconds of the first such line, or -1.
    double when(const std::string& station, const std::string& kind, const std::string& part) const {
        for (const auto& l : lines)
            if (l.station == station && l.kind == kind && l.text.find(part) != std::string::npos)
                return static_cast<double>(l.sample) / 8000.0;
        return -1;
    }
    std::string file(const std::string& station, const std::string& path) const { return readFile(out / station / path); }
    bool exists(const std::string& station, const std::string& path) const { return fs::exists(out / station / path); }
};

// Runs the scenario text; its output goes to a folder of its own, named after the name.
SimRun simulateText(const std::string& text, const std::string& name, std::uint64_t seed = 0) {
    Scenario scenario = parseScenario(text);
    if (seed) scenario.seed = seed;
    SimRun run(name);
    VirtualBand band(scenario, run.out);
    band.runScenario();
    run.transcript = band.transcript().text();
    run.lines = band.transcript().lines();
    return run;
}

SimRun simulate(const std::string& name, std::uint64_t seed = 0) {
    return simulateText(readFile(fs::path(VEREVAV_SIM_SCENARIOS) / name), name, seed);
}

// At 0.5 baud and -25 dB a query is answered on the deep receiver; the
// standard receiver, 3 dB short of it, hears neither the query nor the answer.
TEST(Scenario, DeepReceiverAnswersAQueryFarBelowTheNoise) {
    const std::string deep = readFile(fs::path(VEREVAV_SIM_SCENARIOS) / "deep_query.txt");
    const SimRun onDeep = simulateText(deep, "deep_query");
    EXPECT_TRUE(onDeep.has("B", "tx window", "\"G0ABC snr=-")) << onDeep.transcript;
    // The answer's header reaches the asking station (its text may carry an error at this depth).
    EXPECT_TRUE(onDeep.has("A", "heard list", "DL1XYZ")) << onDeep.transcript;
    EXPECT_TRUE(onDeep.has("A", "receive", "\\nDL1XYZ:")) << onDeep.transcript;

    std::string standard = deep;
    for (std::size_t at; (at = standard.find("receiver=deep")) != std::string::npos;)
        standard.replace(at, 13, "receiver=standard");
    const SimRun onStandard = simulateText(standard, "deep_query_standard");
    EXPECT_FALSE(onStandard.has("B", "tx window", "\"G0ABC snr=-")) << onStandard.transcript;
    EXPECT_FALSE(onStandard.has("A", "heard list", "DL1XYZ")) << onStandard.transcript;
}

TEST(Scenario, EveryDirectedCommandIsAnswered) {
    const SimRun r = simulate("directed_commands.txt");
    // What DL1XYZ queues for each command, and what G0ABC then shows.
    const std::pair<std::string, std::string> answers[] = {
        {"\"G0ABC snr=-", "\"\\nDL1XYZ:snr=-"},
        {"\"G0ABC Berlin JO62\"", "\"\\nDL1XYZ:Berlin JO62  \""},
        {"\"G0ABC QRV daily 1400 UTC\"", "\"\\nDL1XYZ:QRV daily 1400 UTC  \""},
        {"\"G0ABC VEREVAV v1.00\"", "\"\\nDL1XYZ:VEREVAV v1.00  \""},
        {"\"G0ABC squelch=-24 dB\"", "\"\\nDL1XYZ:squelch=-24 dB  \""},
        {"\"G0ABC Heard \\nG0ABC\\n\"", "\"\\nDL1XYZ:Heard \\nG0ABC\\n  \""},
    };
    for (const auto& [queued, shown] : answers) {
        EXPECT_TRUE(r.has("B", "tx window", queued)) << queued;
        EXPECT_TRUE(r.has("A", "receive", shown)) << shown;
    }
    EXPECT_TRUE(r.has("B", "receive", "\"\\nG0ABC:hello Berlin  \""));  // a plain message
    // The heard list puts the callsign in the transmit window, the popup the command.
    EXPECT_TRUE(r.has("A", "tx window", "\"DL1XYZ@\""));
    // Heard and message logs of the answering station.
    EXPECT_NE(r.file("B", "Heardlog.txt").find("\nG0ABC, 14/12/2026, 13:45:"), std::string::npos);
    EXPECT_NE(r.file("B", "14_12_2026_13_45_00_Messagelog.txt").find(",DL1XYZ?  "), std::string::npos);
}

TEST(Scenario, AllcallAndCqcqcq) {
    const SimRun r = simulate("allcall_cqcqcq.txt");
    for (const char* station : {"B", "C"}) {
        EXPECT_TRUE(r.has(station, "receive", "\"\\nG0ABC: hello all  \"")) << station;
        EXPECT_TRUE(r.has(station, "receive", "\"\\nG0ABC:cqcqcq de G0ABC pse k  \"")) << station;
    }
    // Only the seven-character callsign finds the "?" at its own length.
    EXPECT_TRUE(r.has("C", "tx window", "\"G0ABC snr="));
    EXPECT_FALSE(r.has("B", "tx window", "\"G0ABC snr="));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nPA3ABCD:snr="));
}

TEST(Scenario, FileSentStoredAcknowledgedAndListed) {
    const SimRun r = simulate("file_send.txt");
    EXPECT_TRUE(r.has("A", "tx window", "\"DL1XYZ#[report.txt]Meet at 1400 UTC on 10.147\""));
    EXPECT_EQ(r.file("B", "Shared/report.txt"), "Meet at 1400 UTC on 10.147  \n");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC ack\""));
    EXPECT_TRUE(r.has("B", "button", "318 IMG_BITMAP_MSGRX_ON"));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:ack  \""));
    EXPECT_NE(r.file("B", "Shared/Short.DL1XYZ").find("report.txt\n"), std::string::npos);
    EXPECT_NE(r.file("B", "Shared/Long.DL1XYZ").find("14-12-2026 13:45\t\t29\treport.txt\n"), std::string::npos);
}

TEST(Scenario, FileRequestsAndTheirNaks) {
    const SimRun r = simulate("file_request.txt");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC#[notes.txt]Antenna notes: 20 m wire\""));
    EXPECT_EQ(r.file("A", "Shared/notes.txt"), "Antenna notes: 20 m wire  \n");  // stored by the requester
    EXPECT_TRUE(r.has("A", "tx window", "\"DL1XYZ ack\""));
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC nak: file nothere.txt doesn't exist.\""));
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC Illegal filename\""));
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC nak: missing ]\""));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:nak: missing ]  \""));
    EXPECT_FALSE(r.exists("B", "x"));
}

// The colour bars the simulator's drop-picture draws, top half: how far the
// received row is from them at the best of a few phase shifts (the receiver's
// filter delays the picture; the operator straightens it with the phase buttons).
double barRowError(const RgbPicture& got, int row) {
    const std::uint32_t colours[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    double best = 1e9;
    for (int shift = 0; shift < 40; ++shift) {
        double sum = 0;
        for (int x = 0; x + shift < got.width; ++x) {
            const std::uint32_t g = got.pixels[static_cast<std::size_t>(row * got.width + x + shift)];
            const std::uint32_t w = colours[x * 8 / got.width];
            for (int b : {0, 8, 16}) sum += std::abs(static_cast<int>((g >> b) & 0xFF) - static_cast<int>((w >> b) & 0xFF));
        }
        best = std::min(best, sum / (3.0 * (got.width - shift)));
    }
    return best;
}

TEST(Scenario, PictureRequestedAnnouncedSentAndReceived) {
    const SimRun r = simulate("picture_request.txt");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC% S\""));
    EXPECT_TRUE(r.has("B", "remote picture send", "S Shared/harbour.png"));
    const double announced = r.when("A", "picture receiver", "S");
    const double closed = r.when("B", "remote picture send", "closed");
    ASSERT_GT(announced, 0);
    // A Lo-res picture is 119 lines of 0.6 s after the announcement.
    EXPECT_NEAR(closed - announced, 119 * 0.6, 5.0);
    EXPECT_TRUE(r.has("A", "picture saved", "picture-1.png 160x120"));
    tools::StbPictureLoader loader;
    const LoadedPicture got = loader.decode(r.out / "A" / "picture-1.png");
    ASSERT_TRUE(got.ok()) << got.error;
    ASSERT_EQ(got.picture.width, 160);
    for (int row : {10, 30, 50}) EXPECT_LT(barRowError(got.picture, row), 40.0) << "row " << row;
    EXPECT_FALSE(r.has("B", "message box", ""));
}

TEST(Scenario, MissingPictureGetsItsNakAndNoWindow) {
    const SimRun r = simulate("picture_missing.txt");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC nak: file nothere.png doesn't exist.\""));
    EXPECT_TRUE(r.has("A", "receive", "nak: file nothere.png doesn't exist."));
    EXPECT_FALSE(r.has("B", "remote picture send", ""));
    EXPECT_FALSE(r.has("A", "picture receiver", ""));
}

TEST(Scenario, AFileThatIsNoPictureIsNotSent) {
    const SimRun r = simulate("picture_not_a_picture.txt");
    EXPECT_TRUE(r.has("B", "remote picture send", "S Shared/notes.txt"));
    EXPECT_TRUE(r.has("B", "message box", "Warning! notes.txt: not a picture"));
    EXPECT_TRUE(r.has("B", "remote picture send", "closed"));
    EXPECT_FALSE(r.has("B", "radio", "keyed"));
}

// A stranger's request for a file that is no picture (here the listing) must
// not leave its announcement in the transmit window: a request is answered
// only while that window is empty, so the station would answer no one after it.
TEST(Scenario, APictureThatCannotBeSentLeavesNoAnnouncementBehind) {
    const SimRun r = simulate("picture_request_for_a_listing.txt");
    ASSERT_TRUE(r.has("B", "tx window", "\"G0ABC% S\"")) << r.transcript;
    EXPECT_TRUE(r.has("B", "message box", "Warning! Short.DL1XYZ: not a picture"));
    const double warned = r.when("B", "message box", "Short.DL1XYZ");
    EXPECT_GT(r.when("B", "tx window", "\"\""), r.when("B", "tx window", "\"G0ABC% S\""));
    EXPECT_NEAR(r.when("B", "tx window", "\"\""), warned, 0.1);
    // Nothing went to the stranger, and the other station's query is answered.
    EXPECT_FALSE(r.has("B", "sent", "% S"));
    EXPECT_FALSE(r.has("A", "picture receiver", ""));
    EXPECT_TRUE(r.has("B", "tx window", "\"PA3ABC snr=")) << r.transcript;
    EXPECT_TRUE(r.has("C", "receive", "\"\\nDL1XYZ:snr=")) << r.transcript;
}

TEST(Scenario, MessagePickup) {
    const SimRun r = simulate("pickup.txt");
    EXPECT_EQ(r.file("B", "Shared/G0ABC"), "See you at 1500 on 10.147  \n");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC [Msg Pickup] See you at 1500 on 10.147  \\n\""));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:[Msg Pickup] See you at 1500 on 10.147  \\n  \""));
    EXPECT_TRUE(r.has("C", "receive", "\"\\nDL1XYZ:No file for your station.  \""));
}

TEST(Scenario, RelayReachesAStationTheSenderCannotHear) {
    const SimRun r = simulate("relay.txt");
    EXPECT_TRUE(r.has("B", "tx window", "\"VK2DEF hello via relay  \""));
    EXPECT_TRUE(r.has("C", "receive", "\"\\nDL1XYZ:hello via relay    \""));  // from the relay, not from G0ABC
    EXPECT_FALSE(r.has("C", "heard list", "G0ABC"));
}

TEST(Scenario, AlertAcknowledgedOnlyAfterTheWindowIsClosed) {
    const SimRun r = simulate("alert.txt");
    EXPECT_TRUE(r.has("B", "beep", "800 Hz, 1500 ms"));
    EXPECT_TRUE(r.has("B", "alert window", "At 14/12/2026, 13:45, G0ABC sent:need help  "));
    const double shown = r.when("B", "alert window", "need help");
    const double acked = r.when("B", "tx window", "\"G0ABC Alert ack\"");
    const double closed = r.when("B", "operator", "close-alert");
    EXPECT_GT(shown, 0);
    EXPECT_GE(acked, closed);  // not a moment before the operator closed the window
    EXPECT_GT(closed, shown + 60);
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:Alert ack  \""));
}

TEST(Scenario, BusyChannelDiscardsTheTextAfterTheRetries) {
    const SimRun r = simulate("busy_channel.txt");
    const double queued = r.when("B", "tx window", "\"DL1XYZ waiting text\"");
    const double discarded = r.when("B", "tx window", "\"\"");
    EXPECT_GT(queued, 0);
    EXPECT_GT(discarded, queued);
    EXPECT_FALSE(r.has("B", "radio", "keyed"));  // never transmitted
    // The eleventh busy check gives it up: eleven periods of timer 1 after it started.
    const std::string started = "1 started, ";
    for (const auto& l : r.lines)
        if (l.station == "B" && l.kind == "timer" && l.text.rfind(started, 0) == 0) {
            const double period = std::stod(l.text.substr(started.size())) / 1000.0;
            EXPECT_NEAR(discarded - queued, 11 * period, 0.05);
        }
}

TEST(Scenario, QueuedMessageFileIsSentAndDeleted) {
    const SimRun r = simulate("data_file.txt");
    EXPECT_TRUE(r.has("A", "tx window", "\"DL1XYZ this came from Data.txt\""));
    EXPECT_FALSE(r.exists("A", "Shared/Data.txt"));
    EXPECT_TRUE(r.has("B", "receive", "\"\\nG0ABC:this came from Data.txt  \""));
}

TEST(Scenario, AFileNamedLikeTheDropFileIsNeverSent) {
    const SimRun r = simulate("drop_file_from_air.txt");
    ASSERT_TRUE(r.has("A", "sent", "allcall#[Data.txt]QSY to 7.040 now"));
    for (const char* station : {"B", "C"}) {
        EXPECT_TRUE(r.has(station, "tx window", "\"G0ABC Illegal filename\"")) << station;
        EXPECT_TRUE(r.has(station, "radio", "unkeyed")) << station;  // the refusal went out in full
        EXPECT_FALSE(r.has(station, "sent", "QSY")) << station;
        EXPECT_FALSE(r.has(station, "tx window", "QSY")) << station;
        EXPECT_FALSE(r.exists(station, "Shared/Data.txt")) << station;
    }
}

TEST(Scenario, SoundingWithPropLandsInTheSpotLog) {
    const SimRun r = simulate("sounding.txt");
    EXPECT_TRUE(r.has("A", "tx window", "\" \\nG0ABC:1a JO01ab1063  \\b  \""));
    EXPECT_EQ(r.file("B", "Spotlog.txt"), "\nG0ABC, 14/12/2026, 13:45:30, snr=,-16,dB, JO01ab10");
    EXPECT_TRUE(r.has("A", "button", "317 IMG_BITMAP_SOUND_OFF"));
}

TEST(Scenario, StarWakesAStationThatIsNotActive) {
    const SimRun r = simulate("wake.txt");
    const double woken = r.when("B", "button", "315 IMG_BITMAP_SELCAL_ON");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC Active\""));
    EXPECT_TRUE(r.has("A", "receive", "\"\\nDL1XYZ:Active  \""));
    // The first query came before the wake-up and was ignored; the last one is answered.
    const double answered = r.when("B", "tx window", "\"G0ABC snr=");
    EXPECT_GT(answered, woken);
    EXPECT_GT(woken, 80);
}

TEST(Scenario, SpeedCommandsChangeTheSpeedOfTheAnswer) {
    const SimRun r = simulate("speed_change.txt");
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC 1 baud\""));
    EXPECT_TRUE(r.has("B", "tx window", "\"G0ABC 0.5 baud\""));
    // How long each answer keeps the radio keyed: the slower one takes about twice as long.
    std::vector<double> keyed, unkeyed;
    for (const auto& l : r.lines) {
        if (l.station != "B" || l.kind != "radio") continue;
        (l.text == "keyed" ? keyed : unkeyed).push_back(static_cast<double>(l.sample) / 8000.0);
    }
    ASSERT_EQ(keyed.size(), 2u);
    ASSERT_EQ(unkeyed.size(), 2u);
    const double fast = unkeyed[0] - keyed[0];
    const double slow = unkeyed[1] - keyed[1];
    EXPECT_GT(slow, 1.8 * fast) << fast << " s at 1 baud, " << slow << " s at 0.5 baud";
}

TEST(Scenario, OnewayAndNoDefaultPathAreNotHeard) {
    // Only A's signal reaches B: B does not come back to A, and C hears no one.
    const SimRun r = simulateText(
        "default-snr none\n"
        "station A callsign=G0ABC speed=1\nstation B callsign=DL1XYZ speed=1\nstation C callsign=VK2DEF speed=1\n"
        "link A B snr=-5 oneway\n"
        "run 10\nB type \"allcall from B\"\nB press TX\nrun 60\n"
        "A type \"allcall from A\"\nA press TX\nrun 60\n",
        "oneway");
    ASSERT_TRUE(r.has("B", "radio", "unkeyed"));
    ASSERT_TRUE(r.has("A", "radio", "unkeyed"));
    EXPECT_TRUE(r.has("B", "receive", "\"\\nG0ABC: from A  \""));
    EXPECT_TRUE(r.has("B", "heard list", "G0ABC"));
    EXPECT_FALSE(r.has("A", "receive", "from B"));
    EXPECT_FALSE(r.has("A", "heard list", "DL1XYZ"));
    EXPECT_FALSE(r.has("C", "receive", "from"));
    EXPECT_FALSE(r.has("C", "heard list", "G0ABC"));
}

TEST(Scenario, FileActionsSayWhenTheyFindNothingToActOn) {
    const SimRun r = simulateText(
        "station A callsign=G0ABC\n"
        "A drop sub/notes.txt \"antenna notes\"\n"
        "A drop sub \"a folder is there\"\n"
        "A send-file Shared/nothere.txt\n"
        "A send-file Shared/sub\n"
        "A send-file Shared/sub/notes.txt\n",
        "file-actions");
    EXPECT_TRUE(r.has("A", "operator", "Shared/sub cannot be written"));
    EXPECT_TRUE(r.has("A", "operator", "Shared/nothere.txt does not exist: nothing inserted"));
    EXPECT_TRUE(r.has("A", "operator", "Shared/sub is not a file: nothing inserted"));
    // Only the file that is there reaches the transmit window.
    std::vector<std::string> windows;
    for (const auto& l : r.lines)
        if (l.station == "A" && l.kind == "tx window") windows.push_back(l.text);
    EXPECT_EQ(windows, std::vector<std::string>{"\"[notes.txt]antenna notes\""});
}

TEST(Scenario, LinksOutOfTheStationFolderAreRefused) {
    const TempFolder out("verevav-sim-escape");
    const fs::path outside = out / "outside";
    fs::create_directories(outside);
    std::ofstream(outside / "secret.txt") << "not for the air";
    VirtualBand band(parseScenario("station A callsign=G0ABC\n"), out / "run");
    fs::create_directory_symlink(outside, out / "run" / "A" / "Shared" / "door");
    fs::create_directory_symlink(out / "run" / "A" / "Shared", out / "run" / "A" / "inside");

    const Action leaving[] = {
        {7, "A", "drop", {"door/planted.txt", "x"}},
        {8, "A", "send-file", {"Shared/door/secret.txt"}},
    };
    for (const Action& a : leaving) {
        try {
            band.perform(a);
            ADD_FAILURE() << a.verb << " went through";
        } catch (const ScenarioError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(a.line) + ": ", 0), 0u) << e.what();
        }
    }
    EXPECT_FALSE(fs::exists(outside / "planted.txt"));
    // A link that stays inside the folder is the station's own business.
    band.perform({9, "A", "drop", {"kept.txt", "kept"}});
    band.perform({10, "A", "send-file", {"inside/kept.txt"}});
    EXPECT_EQ(band.station("A").transmitWindow.text(), "[kept.txt]kept");
    band.finish();
    EXPECT_FALSE(band.transcript().text().find("not for the air") != std::string::npos);
}

TEST(Scenario, SameScenarioAndSeedSameRun) {
    const SimRun first = simulate("file_send.txt", 21);
    const SimRun second = simulate("file_send.txt", 21);
    EXPECT_EQ(first.transcript, second.transcript);
    for (const char* file : {"B/Shared/report.txt", "B/Shared/Long.DL1XYZ", "B/Heardlog.txt", "A/VEZIVUz100_setup.txt"})
        EXPECT_EQ(readFile(first.out / file), readFile(second.out / file)) << file;
    EXPECT_NE(first.transcript, simulate("file_send.txt", 22).transcript);
}

}  // namespace
}  // namespace verevav::sim
