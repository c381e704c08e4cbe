// The station's sound on the desktop, in one process, on a private sound
// server with two sinks: "cable", the default device, and "codec", a second
// device as a USB codec beside the desktop's own. Devices found by name when
// their numbers have moved, a start whose devices are gone, the transmit
// drive on the samples that reach the sink, and the Levels window.

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QSpinBox>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "app/desktop_station.h"
#include "app/radio/rig_settings_dialog.h"
#include "app/sound/sound_levels_window.h"
#include "modal_answers.h"
#include "modem/whole_signal.h"
#include "pty_pair.h"
#include "sound_server.h"
#include "station/call_frame.h"
#include "station/commands.h"
#include "station/run_mode.h"
#include "tests/read_file.h"

namespace verevav {
namespace {

using testing::ModalAnswers;
using testing::processEventsUntil;

constexpr const char* kCodecOutput = "USB Audio CODEC - Output";
constexpr const char* kCodecMonitor = "Monitor of USB Audio CODEC - Input";

// The setup file's lines 9 and 10, the sound devices' entries.
std::pair<std::string, std::string> savedDevices(const std::filesystem::path& setup) {
    std::istringstream in(readFile(setup));
    std::string line, input, output;
    for (int n = 1; std::getline(in, line); ++n) {
        if (n == 9) input = line;
        if (n == 10) output = line;
    }
    return {input, output};
}

// The entry of the lists with this identity; -1 when none.
int entryWithId(const DeviceList& devices, const std::string& id) {
    const std::vector<DeviceEntry> entries = deviceEntryList(devices);
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].id == id) return static_cast<int>(i);
    return -1;
}

// Non-modal boxes on screen with this caption.
std::vector<QMessageBox*> boxes(const QString& caption) {
    std::vector<QMessageBox*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == caption)
            found.push_back(box);
    return found;
}

class SoundOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::SoundServer::installed()) GTEST_SKIP() << "pulseaudio is needed";
        ASSERT_TRUE(air.start({"cable"})) << air.error();
        air.route("cable");
        ASSERT_EQ(air.pactl(R"(load-module module-null-sink sink_name=codec rate=8000 format=float32le channels=2 )"
                            R"("sink_properties=\"device.description='USB Audio CODEC'\"")"),
                  0);
        work = folder.path().toStdString();
        writeSetup(0, 0);
    }
    void TearDown() override {
        station.reset();
        window.reset();
    }
    void writeSetup(int input, int output) {
        std::ofstream(work / "VEZIVUz100_setup.txt", std::ios::trunc)
            << "COM0\n9600\nN\n8\n1\n6\n30\nG0TST\n" << input << "\n" << output << "\nCQ\nhere\n"
            << "FEFE76E01C0001FD\nFEFE76E01C0000FD\n0\n0\n943\n575\nAA99zz30\nNo message\n";
    }
    void writeSettings(const std::string& text) { std::ofstream(work / "verevav.ini", std::ios::trunc) << text; }
    // Started as an operator starts it, the PTT/CAT dialog cancelled: no keying.
    void start() {
        window = std::make_unique<MainWindow>();
        station = std::make_unique<DesktopStation>(work, *window);
        std::vector<std::string> modalBoxes;
        ModalAnswers answers([&modalBoxes](QWidget* modal) {
            if (auto* rig = qobject_cast<RigSettingsDialog*>(modal)) rig->cancelButton()->click();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                modalBoxes.push_back(box->windowTitle().toStdString() + ": " + box->text().toStdString());
                box->accept();
            }
        });
        const DesktopStation::StartResult started = station->start();
        ASSERT_TRUE(modalBoxes.empty()) << modalBoxes.front();
        ASSERT_EQ(started, DesktopStation::StartResult::Running);
    }
    // The station's receive stream runs: its callbacks come.
    bool receiving() {
        const std::int64_t calls = station->sound().callbackTimes(StreamKind::Receive).calls();
        return processEventsUntil([&] { return station->sound().callbackTimes(StreamKind::Receive).calls() > calls + 10; });
    }
    std::string openLabel(bool input) {
        const std::vector<DeviceEntry> entries = deviceEntryList(station->sound().listed());
        const int entry = input ? station->sound().inputEntry() : station->sound().outputEntry();
        return entry >= 0 && entry < static_cast<int>(entries.size()) ? entries[static_cast<std::size_t>(entry)].label : "";
    }

    testing::SoundServer air;
    QTemporaryDir folder;
    std::filesystem::path work;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DesktopStation> station;
};

// The server's devices are listed by their descriptions after the library's.
TEST_F(SoundOnTheDesktop, TheListsShowTheServersDevicesByName) {
    AudioRings rings;
    PortAudioStreams streams(rings, 0, 0);
    const std::vector<std::string> entries = deviceEntries(streams.devices());
    ASSERT_GE(entries.size(), 3u);
    EXPECT_EQ(entries[0], "System default");
    for (const char* name : {kCodecOutput, kCodecMonitor, "Null Output - Output", "Monitor of Null Output - Input"})
        EXPECT_NE(std::find(entries.begin(), entries.end(), name), entries.end()) << name;
    // The library's own devices come first, as in setup files written before.
    EXPECT_LT(std::find(entries.begin(), entries.end(), "pulse"), std::find(entries.begin(), entries.end(), kCodecOutput));
}

// A start whose setup file names devices that are not there any more opens
// the window on the system's default devices and says which are missing,
// once, in a box that stops nothing; a remembered device whose number moved
// is opened where it is now, and the setup file's numbers follow.
TEST_F(SoundOnTheDesktop, AStartFindsItsDevicesByNameOrOpensTheDefaultAndSaysSo) {
    struct Case {
        const char* what;
        int input, output;     // in the setup file
        std::string settings;  // verevav.ini
        std::vector<std::string> told;
        std::string inputOpened, outputOpened;
        std::string settingsAfter;  // "": as before
    };
    const std::string gone = "sound_input=Old Codec - Input\nsound_input_id=server:oldcodec.monitor\n"
                             "sound_output=Old Codec - Output\nsound_output_id=server:oldcodec\n";
    const Case cases[] = {
        {"a number the system does not list", 99, 0, "",
         {"The input device 99 of the setup file is not there"}, "System default", "System default", ""},
        {"a remembered codec that is gone", 40, 40, gone,
         {"The input device \"Old Codec - Input\" is not there", "The output device \"Old Codec - Output\" is not there"},
         "System default", "System default", ""},
        {"the codec remembered, its numbers moved", 1, 1,
         "sound_input=" + std::string(kCodecMonitor) + "\nsound_input_id=server:codec.monitor\nsound_output=" +
             kCodecOutput + "\nsound_output_id=server:codec\n",
         {}, kCodecMonitor, kCodecOutput, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSetup(c.input, c.output);
        writeSettings(c.settings);
        ASSERT_NO_FATAL_FAILURE(start());
        EXPECT_TRUE(receiving());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(openLabel(true), c.inputOpened);
        EXPECT_EQ(openLabel(false), c.outputOpened);
        const std::vector<QMessageBox*> told = boxes("Sound device");
        ASSERT_EQ(told.size(), c.told.empty() ? 0u : 1u);
        for (const std::string& line : c.told)
            EXPECT_NE(told.front()->text().toStdString().find(line), std::string::npos) << told.front()->text().toStdString();
        const int inputEntry = station->sound().inputEntry(), outputEntry = station->sound().outputEntry();

        station->stop();
        EXPECT_EQ(savedDevices(work / "VEZIVUz100_setup.txt"),
                  std::make_pair(std::to_string(inputEntry), std::to_string(outputEntry)));
        // A missing device is looked for again at the next start.
        EXPECT_EQ(readFile(work / "verevav.ini"), c.settingsAfter.empty() ? c.settings : c.settingsAfter);
        for (QMessageBox* box : told) box->close();
        TearDown();
    }
}

// A setup file from before names were remembered: its device is remembered
// now, so that it is found when its number moves.
TEST_F(SoundOnTheDesktop, ADeviceChosenByNumberAloneIsRememberedByName) {
    AudioRings rings;
    PortAudioStreams probe(rings, 0, 0);
    const int codec = entryWithId(probe.devices(), "server:codec");
    probe.close();
    ASSERT_GT(codec, 0);
    writeSetup(0, codec);
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_EQ(openLabel(false), kCodecOutput);
    EXPECT_TRUE(boxes("Sound device").empty());
    EXPECT_EQ(readFile(work / "verevav.ini"),
              std::string("sound_output=") + kCodecOutput + "\nsound_output_id=server:codec\n");
    station->stop();
}

// The names of the server's sources that streams record from now.
std::vector<std::string> recordedSources() {
    std::vector<std::string> names;
    std::map<std::string, std::string> byIndex;
    std::array<char, 512> line{};
    if (FILE* p = ::popen("pactl list short sources 2>/dev/null", "r")) {
        while (std::fgets(line.data(), line.size(), p)) {
            std::istringstream fields(line.data());
            std::string index, name;
            fields >> index >> name;
            byIndex[index] = name;
        }
        ::pclose(p);
    }
    if (FILE* p = ::popen("pactl list short source-outputs 2>/dev/null", "r")) {
        while (std::fgets(line.data(), line.size(), p)) {
            std::istringstream fields(line.data());
            std::string output, source;
            fields >> output >> source;
            names.push_back(byIndex[source]);
        }
        ::pclose(p);
    }
    return names;
}

// The lists read again (the sound-card dialog opened) after a device was
// added: a stream reopened after an outage still opens the device its entry
// stood for when it was chosen, not what that entry names now.
TEST_F(SoundOnTheDesktop, AStreamReopenedAfterTheListsChangedOpensTheSameDevice) {
    AudioRings rings;
    PortAudioStreams streams(rings, 0, 0);
    const int monitor = entryWithId(streams.devices(), "server:codec.monitor");
    ASSERT_GT(monitor, 0);
    streams.useDevices(monitor, 0);
    streams.startReceive();
    ASSERT_FALSE(streams.takeError());
    EXPECT_EQ(recordedSources(), std::vector<std::string>{"codec.monitor"});

    ASSERT_EQ(air.pactl("load-module module-null-sink sink_name=hdmi rate=8000 format=float32le channels=2"), 0);
    ASSERT_NE(entryWithId(streams.devices(), "server:codec.monitor"), monitor) << "the entries have moved";
    streams.stopBehindBack(StreamKind::Receive);
    EXPECT_EQ(streams.watch(), 1);
    EXPECT_EQ(recordedSources(), std::vector<std::string>{"codec.monitor"});
    streams.close();
}

// What the station plays reaches the codec's sink as the transmitter's
// samples times the drive: the default -6 dB, then -20 dB set in the Levels
// window. Recorded from the sink's monitor by a stream of the test's own.
TEST_F(SoundOnTheDesktop, ThePlayedSamplesAreTheTransmittersTimesTheDrive) {
    for (const int drive : {kDefaultTransmitDriveDb, -20}) {
        SCOPED_TRACE(drive);
        writeSettings(std::string("sound_output=") + kCodecOutput + "\nsound_output_id=server:codec\n");
        AudioRings recorded(8000 * 20);
        PortAudioStreams recorder(recorded, 0, 0);
        const int monitor = entryWithId(recorder.devices(), "server:codec.monitor");
        ASSERT_GT(monitor, 0);
        recorder.useDevices(monitor, 0);
        recorder.startReceive();
        ASSERT_FALSE(recorder.takeError());

        ASSERT_NO_FATAL_FAILURE(start());
        EXPECT_EQ(openLabel(false), kCodecOutput);
        if (drive != kDefaultTransmitDriveDb) {
            station->command(kSoundLevelsItem);
            ASSERT_NE(station->levelsWindow(), nullptr);
            station->levelsWindow()->drive().setValue(drive);
        }
        const float gain = transmitDriveGain(drive);
        EXPECT_EQ(station->pump()->transmitGain(), gain);

        station->command(229);  // TX inhibit off: the silent cable must not count as a busy channel
        station->command(445);  // 1 baud: two tones in two seconds
        const Station& core = station->station();
        const std::vector<float> expected = renderTransmission(
            callHeaderPrefix(core.profile.callsign, core.flags.activeMode, core.flags.suppressCallsign) + "test de G0TST" +
                callFrameTrailer(core.flags.activeMode),
            core.modem);
        station->station().ports.transmitWindow.replace("test de G0TST");
        station->command(309);
        ASSERT_EQ(core.flags.runMode, RunMode::Transmitting);

        // Four seconds from the first sound on: the lead-in tone, then the
        // tones of the text, one every 8192 samples at 1 baud.
        std::vector<float> heard;
        float piece[512];
        auto soundFrom = [](const std::vector<float>& s) {
            return static_cast<std::size_t>(
                std::find_if(s.begin(), s.end(), [](float x) { return std::fabs(x) > 1e-3f; }) - s.begin());
        };
        constexpr std::size_t kHeard = 32000;
        const bool enough = processEventsUntil([&] {
            for (std::size_t n; (n = recorded.received.pop(piece)) > 0;) heard.insert(heard.end(), piece, piece + n);
            recorder.watch();
            return heard.size() >= soundFrom(heard) + kHeard;
        });
        station->command(308);
        station->stop();
        recorder.close();
        ASSERT_TRUE(enough) << "heard " << heard.size() << " samples";

        // The sound server may swallow part of the lead-in tone while the
        // stream starts, so heard and sent samples are lined up past
        // it: the lag at which a stretch of the heard signal longer than a
        // symbol, so with a change of tone in it, equals the transmitter's
        // samples times the drive, sample for sample but for the server's
        // float rounding. Without the drive, or with it twice, none does.
        std::vector<float> scaled(expected.size());
        for (std::size_t i = 0; i < expected.size(); ++i) scaled[i] = expected[i] * gain;
        constexpr std::size_t kPastTheFirstChange = 12000;
        const std::size_t heardFrom = soundFrom(heard) + kPastTheFirstChange;
        const std::size_t sentFrom = soundFrom(scaled) + kPastTheFirstChange;
        const auto same = [](float a, float b) { return std::fabs(a - b) <= 2e-4f; };
        std::size_t longest = 0;
        long swallowed = 0;
        for (long lost = -2000; lost <= 12000; ++lost) {
            const long first = static_cast<long>(sentFrom) + lost;
            std::size_t run = 0;
            while (heardFrom + run < heard.size() && static_cast<std::size_t>(first) + run < scaled.size() &&
                   same(heard[heardFrom + run], scaled[static_cast<std::size_t>(first) + run]))
                ++run;
            if (run > longest) {
                longest = run;
                swallowed = lost;
            }
        }
        EXPECT_GE(longest, 12000u) << "the longest stretch equal to the transmitter's samples times " << gain;
        std::fprintf(stderr, "%zu samples in a row equal to the transmitter's times %g; %ld of the lead-in not heard\n",
                     longest, static_cast<double>(gain), swallowed);
        TearDown();
    }
    EXPECT_EQ(readFile(work / "verevav.ini"),
              std::string("sound_output=") + kCodecOutput + "\nsound_output_id=server:codec\ntransmit_drive_db=-20\n");
}

// The Levels window shows the input's level: a silent cable is too low, a
// full-scale square wave on it clips. The drive set there is kept for the
// next start.
TEST_F(SoundOnTheDesktop, TheLevelsWindowShowsTheInputAndKeepsTheDrive) {
    ASSERT_NO_FATAL_FAILURE(start());
    station->command(kSoundLevelsItem);
    SoundLevelsWindow* levels = station->levelsWindow();
    ASSERT_NE(levels, nullptr);
    EXPECT_TRUE(levels->isVisible());
    EXPECT_FALSE(levels->isModal());
    EXPECT_EQ(levels->drive().value(), kDefaultTransmitDriveDb);
    EXPECT_TRUE(processEventsUntil([&] { return levels->verdict().text() == levelVerdictText(LevelVerdict::TooLow); }))
        << levels->verdict().text().toStdString();

    AudioRings squareRings;
    PortAudioStreams player(squareRings, 0, 0);
    player.startTransmit();
    ASSERT_FALSE(player.takeError());
    std::vector<float> square(400);
    for (std::size_t i = 0; i < square.size(); ++i) square[i] = (i / 4) % 2 ? 1.0f : -1.0f;  // 1000 Hz
    EXPECT_TRUE(processEventsUntil([&] {
        if (squareRings.toPlay.size() < 2000) squareRings.toPlay.push(square);
        player.watch();
        return levels->verdict().text() == levelVerdictText(LevelVerdict::Clipping);
    })) << levels->verdict().text().toStdString();
    player.close();

    levels->drive().setValue(-15);
    EXPECT_EQ(station->pump()->transmitGain(), transmitDriveGain(-15));
    EXPECT_EQ(readFile(work / "verevav.ini"), "transmit_drive_db=-15\n");
    station->command(kSoundLevelsItem);  // once more: the same window, not a second
    EXPECT_EQ(station->levelsWindow(), levels);
    station->stop();
    TearDown();

    ASSERT_NO_FATAL_FAILURE(start());
    station->command(kSoundLevelsItem);
    EXPECT_EQ(station->levelsWindow()->drive().value(), -15);
    EXPECT_EQ(station->pump()->transmitGain(), transmitDriveGain(-15));
    station->stop();
}

}  // namespace
}  // namespace verevav
