// The protocol fuzzer's seeds are real traffic: each makes the station do
// what that traffic is for. And its input language reaches the capacities.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "fuzz/air_input.h"
#include "fuzz/protocol_seeds.h"
#include "selcall/crc8.h"
#include "tests/station/station_fixture.h"

namespace verevav {
namespace {

using air::AirInput;

// sent and longestMessage keep growing across calls to play until a test clears them.
class AirInputTest : public StationFixture {
protected:
    std::vector<std::string> sent;  // every transmission, framed
    std::size_t longestMessage = 0;

    // stepBudget caps how many steps AirInput plays before it stops.
    void play(const std::string& input, std::size_t stepBudget = 200000) {
        AirInput air(*station, ui);
        air.stepBudget = stepBudget;
        // Runs after every step. While a transmission lasts several steps its text is recorded
        // each time, which the substring searches below tolerate.
        air.afterStep = [this] {
            if (station->flags.runMode == RunMode::Transmitting) sent.push_back(transmitWindow.text());
            // A running maximum over every step of every play, so a later, shorter message never
            // lowers it.
            longestMessage = std::max(longestMessage, station->protocol.selcall.messageText.size());
        };
        air.play({reinterpret_cast<const std::uint8_t*>(input.data()), input.size()});
        // Kept for the budget test, which checks where play stopped.
        lastSteps = air.steps();
    }
    std::string allSent() const {
        std::string all;
        // Each transmission ends with "|", so the list keeps them apart while staying searchable
        // as one string.
        for (const auto& s : sent) all += s + "|";
        return all;
    }
    bool eventSeen(const std::string& e) const { return std::count(ui.events.begin(), ui.events.end(), e) != 0; }
    // Throws on an unknown name, so a misspelt row in a table fails the test instead of reading
    // nothing.
    const air::ProtocolSeed& seed(const std::string& name) {
        for (const auto& s : seeds)
            if (s.name == name) return s;
        throw std::runtime_error("no seed " + name);
    }
    std::vector<air::ProtocolSeed> seeds = air::protocolSeeds();
    std::size_t lastSteps = 0;
};

TEST_F(AirInputTest, SeedFilesAreTheGeneratedSeeds) {
    // Lists only file names, without recursing, in the folder that the VEREVAV_PROTOCOL_SEEDS
    // macro names.
    const std::filesystem::path seedFolder = VEREVAV_PROTOCOL_SEEDS;
    std::set<std::string> onDisk;
    for (const auto& entry : std::filesystem::directory_iterator(seedFolder)) onDisk.insert(entry.path().filename().string());
    std::set<std::string> generated;
    for (const auto& s : seeds) {
        generated.insert(s.name);
        // The content must match byte for byte; the message names the tool that rewrites the
        // folder.
        EXPECT_EQ(readFile(seedFolder / s.name), s.input) << s.name << ": run make_protocol_seeds " << seedFolder;
    }
    // Set equality catches both stale files left on disk and generated seeds never written.
    EXPECT_EQ(onDisk, generated);
}

// Per seed, what the station does with it: a text it sends, a text it must
// not send, a file with its content, the receive screen, or a window event.
struct SeedEffect {
    // Must be the name of a generated seed, or seed() throws.
    const char* seed;
    // Any empty string field below means that check is skipped for the seed.
    std::string sentHas;
    std::string sentLacks;
    std::string file;  // relative to the working folder
    std::string fileHas;
    std::string screenHas;
    std::string event;
};

TEST_F(AirInputTest, EachSeedIsTrafficTheStationActsOn) {
    const std::vector<SeedEffect> effects = {
        {"query_snr", "nocall:a3G0ABC snr=-11dB", "", "", "", "G0ABC:  ", ""},
        {"query_heard", "G0ABC Heard \nG0ABC\n", "", "", "", "", ""},
        {"query_location", "G0ABC noplace", "", "", "", "", ""},
        {"query_message", "G0ABC CQ CQ CQ de nocall", "", "", "", "", ""},
        {"query_version", "G0ABC VEREVAV v1.00", "", "", "", "", ""},
        {"query_squelch", "G0ABC squelch=-24 dB", "", "", "", "", ""},
        {"speed_up", "G0ABC 1 baud", "", "", "", "", ""},
        {"speed_down", "G0ABC 0.25 baud", "", "", "", "", ""},
        {"commands", "G0ABC VEREVAV v1.00", "@", "", "", "", ""},
        {"busy_channel", "G0ABC CQ CQ CQ de nocall", "snr=", "", "", "", ""},
        {"wake", "G0ABC Active", "snr=", "", "", "G0ABC:wake up", ""},
        {"alert", "G0ABC Alert ack", "", "", "", "G0ABC:need help", "beep: 800 Hz, 1500 ms"},
        {"relay", "nocall:a3M0XYZ hello  ", "G0ABC", "", "", "", ""},
        {"relay_later", "nocall:a3M0XYZ hello  ", "G0ABC", "", "", "", ""},
        {"plain_message", "", "", "", "", "G0ABC:hello", ""},
        {"heard_answer", "", "", "", "", "G0ABC:Heard \nM0XYZ\nnocall\n", ""},
        {"allcall", "", "", "", "", "G0ABC: hello", ""},
        {"allcall_query", "", "snr=", "", "", "", ""},
        {"cqcqcq", "", "", "", "", "G0ABC:cqcqcq de G0ABC", ""},
        {"file_receipt", "G0ABC ack", "", "Shared/notes.txt", "hello  \n", "G0ABC:[notes.txt]hello", ""},
        {"file_receipt_no_ack", "", "", "Shared/a-b.txt", "x  \n", "", ""},
        {"file_receipt_encoded", "", "", "Shared/pic.enc.RS", "17,17,17,17,17,", "", ""},
        {"file_receipt_illegal", "M0XYZ Illegal filename", "", "", "", "", ""},
        {"file_receipt_long_name", "G0ABC ack", "", "", "", "", ""},
        {"file_receipt_high_codes", "", "", "Shared/\xE9t\xE9\xFF.txt", "caf\xE9", "", ""},
        {"allcall_file", "G0ABC ack", "", "Shared/news.txt", "hello all", "", ""},
        {"file_request", "G0ABC#[notes.txt]hello  \n", "", "", "", "", ""},
        {"file_request_missing", "G0ABC nak: missing ]", "", "", "", "", ""},
        {"file_request_long_name", "aaaa doesn't exist.", "", "", "", "", ""},
        {"pickup", "G0ABC [Msg Pickup] see you", "", "", "", "", ""},
        {"picture", "G0ABC% S", "", "", "", "", ""},
        {"picture_announcement", "", "", "", "", "", "picture receiver: L"},
        {"webcam", "G0ABC Webcam not available", "", "", "", "", ""},
        {"data_file", "G0ABC Illegal filename", "queued text", "", "", "", ""},  // the drop file is never a file of the air
        {"emergency", "", "", "Shared/emergency.enc.RS", "17,17,17,17,17,", "", ""},
        {"sounding", "", "", "Heardlog.txt", "\nG0ABC, 14/12/2026, 13:45:10, snr=,0,dB", "", ""},
        {"sounding_locator", "", "", "Spotlog.txt", "snr=,0,dB, JN58td30", "", ""},
        {"own_sounding", " \nnocall:a3  \b  ", "", "", "", "", ""},
        {"many_stations", "G0ABC Heard \nS5\nS6\n", "S4\n", "", "", "", ""},
        {"long_message", std::string(31991, 'x'), std::string(31992, 'x'), "", "", "", ""},
    };
    std::set<std::string> covered;
    for (const SeedEffect& e : effects) {
        SCOPED_TRACE(e.seed);
        covered.insert(e.seed);
        // A fresh station for each seed, so files, lists and modes left by one seed cannot satisfy
        // or spoil the next one's checks.
        TearDown();
        SetUp();
        // The windows and recorders are emptied after set-up, so only this seed's output is
        // searched.
        transmitWindow.replace("");
        receiveScreen.clear();
        ui.events.clear();
        ui.openAlerts.clear();
        sent.clear();
        play(seed(e.seed).input);
        if (!e.sentHas.empty()) {
            EXPECT_NE(allSent().find(e.sentHas), std::string::npos) << allSent();
        }
        if (!e.sentLacks.empty()) {
            EXPECT_EQ(allSent().find(e.sentLacks), std::string::npos) << allSent();
        }
        if (!e.file.empty()) {
            EXPECT_NE(file(e.file).find(e.fileHas), std::string::npos) << file(e.file);
        }
        if (!e.screenHas.empty()) {
            EXPECT_NE(receiveScreen.text().find(e.screenHas), std::string::npos) << receiveScreen.text();
        }
        if (!e.event.empty()) {
            EXPECT_TRUE(eventSeen(e.event));
        }
    }
    // A seed added to the generator without a row in the table fails here.
    for (const auto& s : seeds) EXPECT_TRUE(covered.count(s.name)) << "no effect checked for seed " << s.name;
}

TEST_F(AirInputTest, RepeatsReachTheCapacitiesFromAShortInput) {
    const std::string& longMessage = seed("long_message").input;
    // The seed stays short, yet its repeats must fill the message to capacity.
    EXPECT_LT(longMessage.size(), 100u);
    play(longMessage);
    // One below kMessageCapacity, the most the message text reaches.
    EXPECT_EQ(longestMessage, SelcallState::kMessageCapacity - 1);

    const std::string& manyStations = seed("many_stations").input;
    EXPECT_LT(manyStations.size(), 100u);
    // Played on the same station as the long message, without a reset.
    play(manyStations);
    const auto& items = station->protocol.heardList.items;
    // S5 coming right after allcall shows that earlier stations such as S4 were dropped to hold
    // the list at 17 entries.
    ASSERT_EQ(items.size(), 17u);
    EXPECT_EQ(items.front(), "allcall");
    EXPECT_EQ(items[1], "S5");
    EXPECT_EQ(items.back(), "G0ABC");
}

TEST_F(AirInputTest, StepBudgetStopsNestedRepeats) {
    using air::repeated;
    // 255 x 255 x 255 characters, and a steering step after them that must not run.
    play(repeated(255, repeated(255, repeated(255, "a"))) + air::steer(air::kActive), 5000);
    // The budget of 5000, plus the step that found it spent; the nested repeats would otherwise
    // run 255^3 steps.
    EXPECT_EQ(lastSteps, 5000u + 1);  // the step that found the budget spent
    EXPECT_TRUE(station->flags.activeMode);
}

TEST_F(AirInputTest, AStepCutOffByTheEndPlaysWhatIsThere) {
    // A header announced with 23 characters of callsign but only one there;
    // a repeat of 200 bytes of which one is there.
    play(std::string{static_cast<char>(air::kCallHeader), 23, 'G'});
    // A repeat of 3 over 200 bytes of which only "a" exists: the three copies appear as "aaa".
    play(std::string{static_cast<char>(air::kRepeat), 3, static_cast<char>(200), 'a'});
    // Both plays write to the same monitor screen, so its text holds the short header's line and
    // then the repeated characters.
    EXPECT_EQ(monitorScreen.text(), " \nG:" + crc8Hex(crc8("G")) + "aaa");
    // Every steering code alone, its argument missing.
    for (int code = air::kCallHeader; code <= air::kLiteral; ++code) play(std::string{static_cast<char>(code)});
    // A missing argument must never reach the screen as a zero byte.
    EXPECT_EQ(monitorScreen.text().find('\0'), std::string::npos);
}

}  // namespace
}  // namespace verevav
