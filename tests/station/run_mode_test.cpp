// The TX, RX and Pause commands, the frame around every transmission, and the
// timers that send queued texts.

#include "tests/station/station_fixture.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include "selcall/transmit_scheduling.h"
#include "station/commands.h"
#include "tests/undeletable_folder.h"

namespace verevav {
namespace {

using RunModes = StationFixture;

// The first TX press wraps the typed text once, with a header line before it and a tail after it;
// the second press, made while already transmitting, must leave that text unchanged, so the frame
// is checked only after both presses.
TEST_F(RunModes, TransmitFramesTheTextOnce) {
    setSquelchLevel(500);
    transmitWindow.type("hello");
    runCommand(*station, kTxButton);
    runCommand(*station, kTxButton);  // a second press adds no second header
    EXPECT_EQ(transmitWindow.text(), " \nnocall:a3hello  \b  ");
    EXPECT_EQ(station->flags.runMode, RunMode::Transmitting);
    EXPECT_TRUE(audio.transmitting);
    EXPECT_FALSE(audio.receiving);
    EXPECT_TRUE(radio.keyed);
    EXPECT_EQ(ui.pictures[kTxButton], "IMG_BITMAP_TX_ON");

    // RX unkeys the radio and starts the receive stream again; the check of the run mode waits
    // until after a second, stray RX, which must not change it.
    runCommand(*station, kRxButton);
    EXPECT_FALSE(radio.keyed);
    EXPECT_TRUE(audio.receiving);
    runCommand(*station, kRxButton);  // a late click from the transmitter is ignored
    EXPECT_EQ(station->flags.runMode, RunMode::Receiving);
}

// The active button switches active mode off, and the frame then ends with a line break and a
// space instead of the tail. The suppress flag decides whether the callsign prefix appears before
// the text.
TEST_F(RunModes, FramesWhenNotActive) {
    setSquelchLevel(500);
    runCommand(*station, kActiveButton);
    struct Case { bool suppress; const char* framed; };
    for (const Case& c : {Case{true, " \nhi\n "}, Case{false, " \nnocall:hi\n "}}) {
        station->flags.suppressCallsign = c.suppress;
        transmitWindow.replace("hi");
        runCommand(*station, kTxButton);
        EXPECT_EQ(transmitWindow.text(), c.framed);
        // Pause ends the transmission without going back to receive, so the radio is unkeyed and
        // the receive stream stays off.
        runCommand(*station, kPauseButton);
        EXPECT_FALSE(radio.keyed);
        EXPECT_FALSE(audio.receiving);
    }
}

TEST_F(RunModes, BusyChannelRefusesTransmitOnlyWithTxInhibit) {
    setSquelchLevel(430);  // below the line of 440: another station is on the air
    transmitWindow.type("hello");
    // The refused press adds no frame: the window still holds only the typed text, and the station
    // stays receiving.
    runCommand(*station, kTxButton);
    EXPECT_EQ(station->flags.runMode, RunMode::Receiving);
    EXPECT_EQ(transmitWindow.text(), "hello");
    runCommand(*station, 229);  // TX inhibit off
    // At the same busy level, the press now transmits, because only TX inhibit made the squelch
    // level count.
    runCommand(*station, kTxButton);
    EXPECT_EQ(station->flags.runMode, RunMode::Transmitting);
}

// A level exactly on the squelch line: TX may start by hand, but the reply
// timer still waits for the channel to clear.
TEST_F(RunModes, LevelOnTheSquelchLineIsClearForTransmitButBusyForTheTimer) {
    // The line is read from the modem, so these cases follow its value. For example, with 440: 439
    // blocks both, 440 lets only the hand press through, and 441 lets both through.
    const int line = station->modem.squelchThreshold;
    struct Case { int level; bool transmitStarts; bool timerSends; };
    for (const Case& c : {Case{line - 1, false, false}, Case{line, true, false}, Case{line + 1, true, true}}) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << ", line " << line);
        setSquelchLevel(c.level);

        transmitWindow.replace("hi");
        runCommand(*station, kTxButton);
        EXPECT_EQ(station->flags.runMode == RunMode::Transmitting, c.transmitStarts);
        runCommand(*station, kRxButton);

        transmitWindow.replace("answer");
        timers.start(kReplyTimer, 2000);
        // A timer tick only queues a TX click. The click has to be run before the run mode can
        // show whether the timer sent the text.
        replyTimerTick(station->protocol);
        runQueuedClicks(*station);
        EXPECT_EQ(station->flags.runMode == RunMode::Transmitting, c.timerSends);
        // Each case ends in receive, so the next level starts from the same state.
        runCommand(*station, kRxButton);
    }
}

// At a level on the line, each tick counts as busy. Twenty busy ticks keep the text, the 21st
// discards it, stops the reply timer and puts the busy count back to 0.
TEST_F(RunModes, ReplyTimerDiscardsAfterTheRetries) {
    transmitWindow.type("answer");
    timers.start(kReplyTimer, 2000);
    setSquelchLevel(440);  // on the line counts as busy for the timers
    for (int tick = 1; tick <= 20; ++tick) {
        replyTimerTick(station->protocol);
        ASSERT_EQ(transmitWindow.text(), "answer") << tick;
    }
    replyTimerTick(station->protocol);  // the 21st busy tick gives it up
    EXPECT_EQ(transmitWindow.text(), "");
    EXPECT_FALSE(timers.running(kReplyTimer));
    EXPECT_EQ(station->protocol.scheduling.busyCount, 0);

    // The count is shared: a clear tick sends without resetting it.
    transmitWindow.type("first");
    // One busy tick raises the shared count to 1. The clear tick that follows queues TX, and the
    // count is still 1.
    replyTimerTick(station->protocol);
    setSquelchLevel(500);
    replyTimerTick(station->protocol);
    // The TX click is only queued here and not run, so the front of the queue is checked instead
    // of the run mode.
    EXPECT_EQ(station->clicks.commands.front(), kTxButton);
    EXPECT_EQ(station->protocol.scheduling.busyCount, 1);
}

TEST_F(RunModes, TxInhibitOffSendsAtTheFirstTick) {
    station->flags.txInhibit = false;
    setSquelchLevel(300);
    transmitWindow.type("answer");
    // With TX inhibit off, a level below the line does not hold the timer back, so its first tick
    // already sends.
    timers.start(kReplyTimer, 800);
    replyTimerTick(station->protocol);
    runQueuedClicks(*station);
    EXPECT_EQ(station->flags.runMode, RunMode::Transmitting);
}

// The file is taken only on a tick that finds it the same size as on the tick before. Of the 30004
// bytes written, the window receives the first 20000. The file is then deleted, and the reply
// timer is started with a period from 500 ms up to but not including 3500 ms.
TEST_F(RunModes, QueuedMessageFileIsTakenOnceItStopsGrowing) {
    std::ofstream(folder / "Shared/Data.txt", std::ios::binary) << std::string(30000, 'q');
    dataFileTimerTick(station->protocol);  // first sight: remembered
    EXPECT_EQ(transmitWindow.length(), 0u);
    std::ofstream(folder / "Shared/Data.txt", std::ios::binary | std::ios::app) << "more";
    dataFileTimerTick(station->protocol);  // it grew: still being written
    EXPECT_EQ(transmitWindow.length(), 0u);
    dataFileTimerTick(station->protocol);
    EXPECT_EQ(transmitWindow.text(), std::string(20000, 'q'));
    EXPECT_FALSE(exists("Shared/Data.txt"));
    EXPECT_GE(timers.periodMs(kReplyTimer), 500);
    EXPECT_LT(timers.periodMs(kReplyTimer), 3500);
}

// A drop file that stays because its folder is read-only is sent once, and
// the operator is told once; a new text in it is sent again, once.
TEST_F(RunModes, AQueuedMessageFileThatCannotBeDeletedIsSentOnce) {
    const std::filesystem::path data = folder / "Shared/Data.txt";
    std::ofstream(data, std::ios::binary) << "DL1XYZ meet at 1400";
    std::optional<UndeletableFolder> readOnly(std::in_place, folder / "Shared");
    // Where no read-only folder can be made, the test is skipped, because the file could be
    // deleted as usual.
    if (!readOnly->holds()) GTEST_SKIP() << "no read-only folder can be made here";
    const auto warnings = [&] {
        return std::count_if(ui.events.begin(), ui.events.end(), [](const std::string& e) {
            return e.starts_with("message box: Warning! Shared/Data.txt was sent but cannot be deleted");
        });
    };
    const auto ticks = [&](int n) {
        for (int i = 0; i < n; ++i) dataFileTimerTick(station->protocol);
    };
    ticks(20);  // 100 s
    EXPECT_EQ(transmitWindow.text(), "DL1XYZ meet at 1400");
    EXPECT_TRUE(exists("Shared/Data.txt"));
    // Twenty ticks send the text once and warn once, although the file is still there on every
    // tick after the first send.
    EXPECT_EQ(warnings(), 1);

    struct Change {
        const char* what;
        std::function<void()> make;
        std::string sent;
    };
    // Each change counts as new text: a different size, the same size with other bytes, and a new
    // write time alone. The last change sends the same text again.
    const Change changes[] = {
        {"new text", [&] { std::ofstream(data, std::ios::binary | std::ios::trunc) << "DL1XYZ QSY 7.040"; },
         "DL1XYZ QSY 7.040"},
        {"same size, other text", [&] { std::ofstream(data, std::ios::binary | std::ios::trunc) << "DL1XYZ QSY 7.041"; },
         "DL1XYZ QSY 7.041"},
        {"touched only",
         [&] { std::filesystem::last_write_time(data, std::filesystem::last_write_time(data) + std::chrono::hours(1)); },
         "DL1XYZ QSY 7.041"},
    };
    for (const Change& change : changes) {
        transmitWindow.replace("");
        change.make();
        ticks(20);
        EXPECT_EQ(transmitWindow.text(), change.sent) << change.what;
    }
    // The first send and the three changes each gave one warning, making 4.
    EXPECT_EQ(warnings(), 4);

    // Deletable again: taken and gone as usual, without a word.
    readOnly.reset();
    transmitWindow.replace("");
    std::ofstream(data, std::ios::binary | std::ios::trunc) << "DL1XYZ 73";
    // Three ticks take the now deletable file, as in the growing-file test. The warning count
    // stays at 4.
    ticks(3);
    EXPECT_EQ(transmitWindow.text(), "DL1XYZ 73");
    EXPECT_FALSE(exists("Shared/Data.txt"));
    EXPECT_EQ(warnings(), 4);
}

// The sound button queues a TX click. Running it sends only the frame, and the sounding timer is
// set to 1800000 ms.
TEST_F(RunModes, SoundingWithAndWithoutText) {
    setSquelchLevel(500);
    runCommand(*station, kSoundButton);
    runQueuedClicks(*station);
    EXPECT_EQ(transmitWindow.text(), " \nnocall:a3  \b  ");  // the bare frame
    EXPECT_EQ(timers.periodMs(kSoundingTimer), 1800000);
    runCommand(*station, kRxButton);
    transmitWindow.replace("");

    // With both of these flags on, a sounding tick puts the profile's locatorWithCrc between the
    // header and the tail.
    station->flags.soundingTextOn = true;
    station->flags.propSounding = true;
    soundingTimerTick(station->protocol);
    runQueuedClicks(*station);
    EXPECT_EQ(transmitWindow.text(), " \nnocall:a3 " + station->profile.locatorWithCrc + "  \b  ");
}

// Once active mode is switched off, these three buttons change no flag and queue no click.
TEST_F(RunModes, ButtonsThatNeedActiveMode) {
    runCommand(*station, kActiveButton);
    for (int button : {kSoundButton, kSaveButton, kMsgRxButton}) runCommand(*station, button);
    EXPECT_FALSE(station->flags.soundingActive);
    EXPECT_FALSE(station->flags.emergencySave);
    EXPECT_FALSE(station->flags.messageToggle);
    EXPECT_TRUE(station->clicks.commands.empty());
}

// The first press opens the station folder. Once lastFilePath is set, a press shows that file
// instead.
TEST_F(RunModes, MessageButtonShowsTheFolderOrTheLastFile) {
    runCommand(*station, kMsgRxButton);
    EXPECT_EQ(ui.events.back(), "open-folder: " + folder.string());
    runCommand(*station, kMsgRxButton);
    station->protocol.lastFilePath = (folder / "Shared/notes.txt").string();
    runCommand(*station, kMsgRxButton);
    EXPECT_EQ(ui.events.back(), "show-file: " + station->protocol.lastFilePath);
}

// Shutting down must unkey a radio that is still keyed for a transmission.
TEST_F(RunModes, ShutdownWhileTransmittingUnkeysTheRadio) {
    setSquelchLevel(500);
    runCommand(*station, kTxButton);
    ASSERT_TRUE(radio.keyed);
    shutDown(*station);
    EXPECT_FALSE(radio.keyed);
}

}  // namespace
}  // namespace verevav

namespace verevav {
namespace {

// Button 4702 switches notch 1 and the blue lamp, and leaves notch 0 alone. A second press
// switches the notch and the lamp off again, and 4703 lights the red lamp.
TEST_F(RunModes, NotchButtonsSwitchTheirOwnNotchAndLamp) {
    runCommand(*station, 4702);
    EXPECT_FALSE(station->receiver->notches[0].notchOn);
    EXPECT_TRUE(station->receiver->notches[1].notchOn);
    EXPECT_EQ(ui.pictures[4702], "IMG_BITMAP_BLUE_NOTCH_ON");
    runCommand(*station, 4702);
    runCommand(*station, 4703);
    EXPECT_FALSE(station->receiver->notches[1].notchOn);
    EXPECT_EQ(ui.pictures[4702], "IMG_BITMAP_BLUE_NOTCH_OFF");
    EXPECT_EQ(ui.pictures[4703], "IMG_BITMAP_RED_NOTCH_ON");
}

}  // namespace
}  // namespace verevav
