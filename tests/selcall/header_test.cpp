// Recognising call headers: the CRC digits, the characters a callsign may
// hold, the heard list and the heard log.

#include "tests/station/station_fixture.h"

#include "selcall/crc8.h"
#include "station/commands.h"

namespace verevav {
namespace {

using HeaderDetection = StationFixture;

TEST_F(HeaderDetection, HeaderCountsWhenItsSecondDigitArrives) {
    receive(" \nnocall:a");
    EXPECT_FALSE(station->protocol.selcall.headerSeen);
    receive("3");
    EXPECT_TRUE(station->protocol.selcall.headerSeen);
    EXPECT_EQ(station->protocol.selcall.messageText, "3");  // the digit is the first collected character
    EXPECT_EQ(station->protocol.selcall.senderCallsign, "nocall");
    EXPECT_EQ(ui.heardList, (std::vector<std::string>{"allcall", "nocall"}));
    EXPECT_EQ(ui.pictures[kActiveButton], "IMG_BITMAP_SELCAL_GREEN");
    EXPECT_EQ(file("Heardlog.txt"), "\nnocall, 14/12/2026, 13:45:10, snr=,0,dB");
}

TEST_F(HeaderDetection, WhatStopsAHeaderFromCounting) {
    struct Case { const char* sent; bool recognised; };
    const Case cases[] = {
        {" \nnocall:A3", false},                    // digits in upper case
        {" \nxxnocall:a3", false},                  // text before the callsign on its line
        {" \nG0ABC/P:", true},                      // "/" is allowed (digits added below)
        {" \nG0-ABC:", false},                      // a hyphen is not
        {" \nG0 ABC:", false},                      // nor a blank
        {" \nABCDEFGHIJKLMNOPQRS:", true},          // 19 characters after the line feed
        {" \nABCDEFGHIJKLMNOPQRST:", false},        // 20: the CRC covers only the last 19
    };
    for (const Case& c : cases) {
        SetUp();
        std::string text = c.sent;
        if (text.back() == ':') {
            const std::string call = text.substr(2, text.size() - 3);
            text += crc8Hex(crc8(call));
        }
        receive(text);
        EXPECT_EQ(station->protocol.selcall.headerSeen, c.recognised) << c.sent;
    }
}

TEST_F(HeaderDetection, HeardListKeepsSixteenCallsignsBehindAllcall) {
    for (int i = 0; i < 17; ++i) {
        const std::string call = "CALL" + std::to_string(i);
        receiveFrom(call, "hi");
    }
    receiveFrom("CALL5", "again");  // heard again: not moved
    ASSERT_EQ(ui.heardList.size(), 17u);
    EXPECT_EQ(ui.heardList[0], "allcall");
    EXPECT_EQ(ui.heardList[1], "CALL1");  // CALL0, the oldest, went
    EXPECT_EQ(ui.heardList[16], "CALL16");
    EXPECT_EQ(ui.heardList[5], "CALL5");
}

TEST_F(HeaderDetection, NotActiveLeavesIndicatorListAndLogAlone) {
    runCommand(*station, kActiveButton);  // Active mode off
    receive(" \nnocall:a3");
    EXPECT_TRUE(station->protocol.selcall.headerSeen);  // still searched, so "*" can wake the station
    EXPECT_EQ(ui.heardList, std::vector<std::string>{"allcall"});
    EXPECT_EQ(ui.pictures[kActiveButton], "IMG_BITMAP_SELCAL_OFF");
    EXPECT_FALSE(exists("Heardlog.txt"));
}

TEST_F(HeaderDetection, BackspaceWithoutHeaderClosesAnEmptyMessage) {
    receive("hello\b");
    EXPECT_EQ(receiveScreen.text(), "");
    EXPECT_EQ(transmitWindow.text(), "");
    EXPECT_FALSE(station->protocol.selcall.headerSeen);
}

TEST_F(HeaderDetection, ClosedSquelchEndsTheMessage) {
    receive(" \nG0ABC:" + crc8Hex(crc8("G0ABC")) + "nocall hel");
    setSquelchLevel(500);
    receive("l");  // collected no more; the message closes with what it has
    EXPECT_FALSE(station->protocol.selcall.headerSeen);
    EXPECT_EQ(receiveScreen.text(), "\nG0ABC:hel");
    EXPECT_EQ(receiveScreen.colours().back(), kProtocolColour);
}

TEST_F(HeaderDetection, AMessageLongerThanItsBufferIsCut) {
    receive(" \nG0ABC:" + crc8Hex(crc8("G0ABC")));
    receive(std::string(40000, 'x'));
    EXPECT_EQ(station->protocol.selcall.messageText.size(), SelcallState::kMessageCapacity - 1);
    receive("\b");
    EXPECT_EQ(station->protocol.selcall.messageText, "");
}

}  // namespace
}  // namespace verevav

namespace verevav {
namespace {

TEST_F(HeaderDetection, EmergencySaveWritesThePeaksWhenTheSquelchCloses) {
    runCommand(*station, kSaveButton);
    ASSERT_TRUE(station->flags.emergencySave);
    receive("xq");  // collected without any header while SAVE is armed
    EXPECT_TRUE(station->protocol.selcall.collecting);
    for (int bin : {3072, 3075, 3211}) {
        station->receiver->decoder.peakBin = bin;
        onReceiveBlock(station->protocol);
    }
    setSquelchLevel(500);
    receive("z");
    EXPECT_EQ(file("Shared/emergency.enc.RS"), "3072,3075,3211,");
    EXPECT_EQ(station->protocol.lastFilePath, (folder / "Shared/emergency.enc.RS").string());
    EXPECT_EQ(station->protocol.selcall.messageText, "");
    EXPECT_EQ(station->protocol.peakLog.peakCount, 0);
    runQueuedClicks(*station);  // the SAVE button disarms itself
    EXPECT_FALSE(station->flags.emergencySave);
    EXPECT_EQ(ui.pictures[kSaveButton], "IMG_BITMAP_SAVE_OFF");
}

TEST_F(HeaderDetection, PeaksAreKeptOnlyWhileAMessageIsCollected) {
    station->receiver->decoder.peakBin = 3100;
    onReceiveBlock(station->protocol);
    EXPECT_EQ(station->protocol.peakLog.peakCount, 0);
    receive(" \nG0ABC:" + crc8Hex(crc8("G0ABC")));
    onReceiveBlock(station->protocol);
    betweenReceiveBlocks(station->protocol);
    EXPECT_EQ(station->protocol.peakLog.peakCount, 1);
    setSquelchLevel(500);
    betweenReceiveBlocks(station->protocol);  // a closed squelch between blocks starts the log again
    EXPECT_EQ(station->protocol.peakLog.peakCount, 0);
}

}  // namespace
}  // namespace verevav
