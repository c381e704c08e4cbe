// What a station does with a message addressed to it: the answers, their
// delays, what it shows, and when it keeps quiet.

#include "tests/station/station_fixture.h"

#include "selcall/crc8.h"
#include "selcall/relay_and_alert.h"
#include "selcall/transmit_scheduling.h"
#include "station/commands.h"

namespace verevav {
namespace {

using Replies = StationFixture;

// The decoder's SNR is set before the request arrives, so the report carries it: -12.4 dB comes
// out as "snr=-12dB" in the answer.
TEST_F(Replies, SignalReportWithItsCrcDelay) {
    station->receiver->decoder.snr = -12.4f;
    receiveFrom("G0ABC", "nocall?");
    EXPECT_EQ(transmitWindow.text(), "G0ABC snr=-12dB");
    // The screen shows the sender and only what came after the "?", here the two blanks that end
    // the received text.
    EXPECT_EQ(receiveScreen.text(), "\nG0ABC:  ");  // what followed the "?"
    // 10 x (CRC of the requester + CRC of the request's characters 1 to 8) + 500.
    const std::string t = "nocall?  ";
    // Characters 1 to 8 of the request, after its first character, padded with NUL bytes when
    // fewer than eight follow. For "nocall?  " (9 characters), t.size() - 1 is 8, so substr(1, 8)
    // gives "ocall?  " and the padding is 8 - 8 = 0 bytes.
    const std::string eight = std::string(t.substr(1, 8)) + std::string(8 - std::min<std::size_t>(8, t.size() - 1), '\0');
    // The expected timer period is 10 ms for each unit of the two CRC values added together, plus
    // a fixed 500 ms.
    EXPECT_EQ(timers.periodMs(kReplyTimer), 10 * (crc8("G0ABC") + crc8(eight)) + 500);
}

// Text the operator has typed in the transmit window blocks the answer. The request is not shown
// either, and no reply timer starts.
TEST_F(Replies, NothingWhileTheTransmitWindowHoldsText) {
    transmitWindow.type("my own text");
    receiveFrom("G0ABC", "nocall?");
    EXPECT_EQ(transmitWindow.text(), "my own text");
    EXPECT_EQ(receiveScreen.text(), "");
    EXPECT_FALSE(timers.running(kReplyTimer));
}

// Each case gives a sender, the message text and what the receive screen should show. Addressed
// text loses "nocall " and allcall text keeps its blank. A cq message is shown whole, and text
// with no address at all shows nothing.
TEST_F(Replies, WhatIsShown) {
    struct Case { std::string from, text, shown; };
    const Case cases[] = {
        {"G0ABC", "nocall hello", "\nG0ABC:hello  "},
        {"G0ABC", "nocall Heard \nnocall\nG0ABC\n", "\nG0ABC:Heard \nnocall\nG0ABC\n  "},  // from "Heard" on
        {"G0ABC", "allcall hello", "\nG0ABC: hello  "},
        {"G0ABC", "cqcqcq de G0ABC", "\nG0ABC:cqcqcq de G0ABC  "},
        {"G0ABC", "no address at all", ""},
    };
    for (const Case& c : cases) {
        // The screen is emptied before each case, so each expectation sees only that message's
        // output.
        receiveScreen.clear();
        receiveFrom(c.from, c.text);
        EXPECT_EQ(receiveScreen.text(), c.shown) << c.text;
    }
    // None of these messages asks for an answer, so the transmit window stays empty through all of
    // them.
    EXPECT_EQ(transmitWindow.text(), "");
}

// "nocall" has six characters, so an allcall "?" goes unanswered. After the switch to the
// seven-character "PA3ABCD" it is answered. Only the start of the report is checked.
TEST_F(Replies, AllcallQuestionOnlyForSevenCharacterCallsigns) {
    receiveFrom("G0ABC", "allcall?");
    EXPECT_EQ(transmitWindow.text(), "");
    setCallsign("PA3ABCD");
    receiveFrom("G0ABC", "allcall?");
    EXPECT_EQ(transmitWindow.text().rfind("G0ABC snr=", 0), 0u);
}

// ">" halves symbolLengthFactor down to 1 and "<" doubles it up to 4. The answer names the
// resulting rate: factor 1 is 1 baud, 2 is 0.5 baud and 4 is 0.25 baud. A step past either end
// leaves the factor as it was but still answers.
TEST_F(Replies, SpeedStepsStopAtTheEnds) {
    struct Case { float before; char command; float after; const char* text; };
    const Case cases[] = {{4.0f, '>', 2.0f, " 0.5 baud"}, {2.0f, '>', 1.0f, " 1 baud"},  {1.0f, '>', 1.0f, " 1 baud"},
                          {1.0f, '<', 2.0f, " 0.5 baud"}, {2.0f, '<', 4.0f, " 0.25 baud"}, {4.0f, '<', 4.0f, " 0.25 baud"}};
    for (const Case& c : cases) {
        // The window is emptied each round, because a window holding text would keep the station
        // from answering.
        transmitWindow.replace("");
        station->modem.symbolLengthFactor = c.before;
        receiveFrom("G0ABC", std::string("nocall") + c.command);
        EXPECT_EQ(station->modem.symbolLengthFactor, c.after) << c.before << c.command;
        EXPECT_EQ(transmitWindow.text(), std::string("G0ABC") + c.text);
    }
}

// The first command turns Active mode off. In that state "?" gets no answer, but "*" turns Active
// back on, answers "Active" and sets the button picture to SELCAL_ON.
TEST_F(Replies, ANotActiveStationObeysOnlyTheStar) {
    runCommand(*station, kActiveButton);
    receiveFrom("G0ABC", "nocall?");
    EXPECT_EQ(transmitWindow.text(), "");
    receiveFrom("G0ABC", "nocall*");
    EXPECT_TRUE(station->flags.activeMode);
    EXPECT_EQ(transmitWindow.text(), "G0ABC Active");
    EXPECT_EQ(ui.pictures[kActiveButton], "IMG_BITMAP_SELCAL_ON");
}

TEST_F(Replies, LocatorSoundingsAndTheLogs) {
    // A sounding is a locator text followed by its own CRC as two hex digits.
    const std::string good = " AA99zz30" + crc8Hex(crc8("AA99zz30"));
    receiveFrom("G0ABC", good);
    // The CRC is swapped for one sure to differ from the right one: "01" if the right one is "00",
    // otherwise "00".
    receiveFrom("G0ABC", " AA99zz30" + std::string(crc8Hex(crc8("AA99zz30")) == "00" ? "01" : "00"));
    EXPECT_EQ(file("Spotlog.txt"), "\nG0ABC, 14/12/2026, 13:45:10, snr=,0,dB, AA99zz30");  // the bad CRC makes no spot
    receiveFrom("G0ABC", "no address at all");
    // The message log is named after the fixture's time. Its record holds the heard fields, then
    // the text with its trailing blanks.
    EXPECT_NE(file("14_12_2026_13_45_10_Messagelog.txt").find("snr=,0,dB,no address at all  "), std::string::npos);
    EXPECT_EQ(transmitWindow.text(), "");

    // With Active off, the second good sounding still adds a spot, after the first one in the same
    // file.
    runCommand(*station, kActiveButton);  // not Active: no heard record, still a spot beginning with ","
    receiveFrom("G0ABC", good);
    EXPECT_NE(file("Spotlog.txt").find("dB, AA99zz30, AA99zz30"), std::string::npos);

    // Each record written is told, with the heard record it begins with.
    const std::string heard = "\nG0ABC, 14/12/2026, 13:45:10, snr=,0,dB";
    using Logged = std::vector<std::pair<ReceivedLog, std::string>>;
    // The good sounding logs a Message and a Spot; the bad CRC and the unaddressed text log a
    // Message each. The sounding received while not Active logs only a Spot, with an empty heard
    // record.
    EXPECT_EQ(ui.logged, (Logged{{ReceivedLog::Message, heard}, {ReceivedLog::Spot, heard}, {ReceivedLog::Message, heard},
                                 {ReceivedLog::Message, heard}, {ReceivedLog::Spot, ""}}));
}

// A received file queues a click, and only running the queue lights the MSGRX button.
// messageToggle stays false afterwards.
TEST_F(Replies, FilesReceived) {
    receiveFrom("G0ABC", "nocall#[notes.txt]hello");
    EXPECT_EQ(ui.pictures[kMsgRxButton], "");  // the click is queued...
    runQueuedClicks(*station);
    EXPECT_EQ(ui.pictures[kMsgRxButton], "IMG_BITMAP_MSGRX_ON");  // ...and lights the button
    EXPECT_FALSE(station->flags.messageToggle);
    transmitWindow.replace("");
    receiveFrom("G0ABC", "nocall#[notes.txt]hello");
    // Both bodies of notes.txt are in the file: a second file under the same name is appended,
    // each body ending in its blanks and a line end.
    EXPECT_EQ(file("Shared/notes.txt"), "hello  \nhello  \n");
    EXPECT_EQ(transmitWindow.text(), "G0ABC ack");
    EXPECT_NE(file("Shared/Short.").find("notes.txt\n"), std::string::npos);  // "nocall" lists under "Short."

    // A name with a hyphen is stored but gets no answer. Names holding ".." or "/" are refused. A
    // missing "]", an empty name or the name ".." are acknowledged, yet nothing is stored.
    struct Case { std::string text; std::string answer; const char* stored; };
    const Case cases[] = {
        {"nocall#[a-b.txt]x", "", "Shared/a-b.txt"},                     // stored without an answer
        {"nocall#[../x]y", "G0ABC Illegal filename", nullptr},
        {"nocall#[a/b]y", "G0ABC Illegal filename", nullptr},
        {"nocall#[" + std::string(300, 'n'), "G0ABC ack", nullptr},       // no "]": nothing stored
        {"nocall#[]empty name", "G0ABC ack", nullptr},
        {"nocall#[..]dots", "G0ABC ack", nullptr},
    };
    for (const Case& c : cases) {
        transmitWindow.replace("");
        receiveFrom("G0ABC", c.text);
        EXPECT_EQ(transmitWindow.text(), c.answer) << c.text;
        // Only cases that name a stored path check that the file exists.
        if (c.stored) {
            EXPECT_TRUE(exists(c.stored)) << c.text;
        }
    }
    // The refused and unnamed cases also leave no file named after their paths or bodies in the
    // station folder.
    EXPECT_FALSE(exists("x"));
    EXPECT_FALSE(exists("y"));
    EXPECT_FALSE(exists("dots"));
}

// Peaks are put straight into the log, and collecting is set as if a message were being collected.
TEST_F(Replies, EncodedFileWritesItsPeaks) {
    station->protocol.peakLog.append(3072);
    station->protocol.peakLog.append(3075);
    station->protocol.peakLog.append(3211);
    station->protocol.selcall.collecting = true;
    receiveFrom("G0ABC", "nocall#[report.enc]data");
    // An ".enc" file writes the peak log beside it under the added ".RS", then empties the log.
    // Only the first 15 characters, the three peaks, are compared.
    EXPECT_EQ(file("Shared/report.enc.RS").substr(0, 15), "3072,3075,3211,");
    EXPECT_EQ(station->protocol.peakLog.peakCount, 0);
}

// Three files are placed in Shared. One is requested by name, one is named after the requesting
// callsign, and one is a picture.
TEST_F(Replies, FileRequests) {
    std::ofstream(folder / "Shared/notes.txt") << "the notes";
    std::ofstream(folder / "Shared/XYZ") << "for XYZ";
    std::ofstream(folder / "Shared/harbour.jpg") << "picture";
    struct Case { std::string from, text, answer; };
    // A named file is sent back as a "#[" message, and a missing one gets a nak with its name. A
    // bare "+" sends the file named after the requester, or says there is none. A missing "]", a
    // path leading out, and a folder named as a file are each refused. "%S" asks for a picture,
    // and the nak gives the name without the prefix.
    const Case cases[] = {
        {"G0ABC", "nocall+[notes.txt]", "G0ABC#[notes.txt]the notes"},
        {"G0ABC", "nocall+[none.txt]", "G0ABC nak: file none.txt doesn't exist."},
        {"XYZ", "nocall+", "XYZ [Msg Pickup] for XYZ"},
        {"G0ABC", "nocall+", "G0ABC No file for your station."},
        {"G0ABC", "nocall+[abc", "G0ABC nak: missing ]"},
        {"G0ABC", "nocall+[../VEZIVUz100_setup.txt]", "G0ABC Illegal filename"},
        {"G0ABC", "nocall+[Shared]", "G0ABC nak: file Shared doesn't exist."},
        {"G0ABC", "nocall+[%Snothere.jpg]", "G0ABC nak: file nothere.jpg doesn't exist."},
        {"G0ABC", "nocall+[%Sharbour.jpg]", "G0ABC% S"},  // the announcement; the picture window sends
    };
    for (const Case& c : cases) {
        transmitWindow.replace("");
        receiveFrom(c.from, c.text);
        EXPECT_EQ(transmitWindow.text(), c.answer) << c.text;
    }
    // An existing picture is not sent in the text answer. The picture window is opened on its full
    // path, which ui.events records.
    const std::string opened = "remote picture send: S " + (folder / "Shared/harbour.jpg").string();
    EXPECT_NE(std::find(ui.events.begin(), ui.events.end(), opened), ui.events.end());
}

// An alert is shown at once, and a beep event is followed directly by the alert window event. The
// station answers only when the operator closes the window, and the ack goes to the alert's sender
// even after another message has arrived. The reply timer for the ack is from 1000 up to 2000 ms.
TEST_F(Replies, AlertWaitsForTheOperator) {
    receiveFrom("G0ABC", "nocall|need help");
    EXPECT_EQ(receiveScreen.text(), "\nG0ABC:need help  ");
    ASSERT_EQ(ui.openAlerts.size(), 1u);
    const auto beep = std::find(ui.events.begin(), ui.events.end(), "beep: 800 Hz, 1500 ms");
    ASSERT_NE(beep, ui.events.end());
    EXPECT_EQ(*(beep + 1), "alert window: At 14/12/2026, 13:45, G0ABC sent:need help  ");
    EXPECT_EQ(transmitWindow.text(), "");
    receiveFrom("PA3XYZ", "allcall hello");  // a later message does not change whom the ack goes to
    onAlertClosed(station->protocol, ui.openAlerts.front());
    EXPECT_EQ(transmitWindow.text(), "G0ABC Alert ack");
    const int delay = timers.periodMs(kReplyTimer);
    EXPECT_GE(delay, 1000);
    EXPECT_LT(delay, 2000);
}

// "!" hands the rest of the text, after the relay target, to the transmit window without showing
// it on screen. "~" relays the same way, but only after at least 12000 ms.
TEST_F(Replies, RelayWithoutCallsign) {
    receiveFrom("G0ABC", "nocall!XYZ hello");
    EXPECT_EQ(transmitWindow.text(), "XYZ hello  ");
    EXPECT_EQ(receiveScreen.text(), "");
    transmitWindow.replace("");
    receiveFrom("G0ABC", "nocall~XYZ later");
    EXPECT_GE(timers.periodMs(kReplyTimer), 12000);
}

}  // namespace
}  // namespace verevav
