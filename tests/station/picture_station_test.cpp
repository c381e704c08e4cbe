// The station's picture path without windows: a request opens the send
// window, its timers load and arm the picture, the transmit callback hands
// over from the announcement to the picture, and the window ends it; an
// announcement opens the receiver, which the receive callback feeds.

#include "tests/station/station_fixture.h"

#include <algorithm>
#include <vector>

#include "station/picture_windows.h"

namespace verevav {
namespace {

class GreyLoader : public PictureLoader {
public:
    LoadedPicture decode(const std::filesystem::path& path) override {
        if (path.filename() == "bad.png") return {{}, "not a picture"};
        return {{4, 3, std::vector<std::uint32_t>(12, 0x808080)}, ""};
    }
};

class PictureStation : public StationFixture {
protected:
    GreyLoader loader;
    void SetUp() override {
        StationFixture::SetUp();
        station->pictureLoader = &loader;
        std::ofstream(folder / "Shared/harbour.png") << "picture";
        std::ofstream(folder / "Shared/bad.png") << "no picture";
    }
    long count(const std::string& event) const { return std::count(ui.events.begin(), ui.events.end(), event); }
    std::string shared(const std::string& name) const { return (folder / "Shared" / name).string(); }
};

TEST_F(PictureStation, SecondRequestWhileTheWindowIsOpenIsRefusedWithAWarning) {
    receiveFrom("G0ABC", "nocall+[%Sharbour.png]");
    EXPECT_TRUE(station->protocol.picture.send.sendWindowOpen);
    EXPECT_EQ(timers.periodMs(kPictureLoadTimer), 1000);
    transmitWindow.replace("");  // the announcement has gone out; the window still sends
    receiveFrom("PA3XYZ", "nocall+[%Vharbour.png]");
    EXPECT_EQ(count("remote picture send: S " + shared("harbour.png")), 1);
    EXPECT_EQ(count("remote picture send: V " + shared("harbour.png")), 0);
    EXPECT_EQ(count("message box: Warning! Window already open"), 1);
    // The second announcement waits in the transmit window for the next transmission.
    EXPECT_EQ(transmitWindow.text(), "PA3XYZ% V");
}

TEST_F(PictureStation, AnnouncementFirstThenThePictureThenTheWindowEndsIt) {
    receiveFrom("G0ABC", "nocall+[%Sharbour.png]");
    setSquelchLevel(500);  // the channel is free
    onTimer(*station, kPictureLoadTimer);
    PictureRecords& picture = station->protocol.picture;
    ASSERT_TRUE(picture.send.buffer);
    EXPECT_TRUE(picture.transmitter.pictureArmed);
    EXPECT_FALSE(timers.running(kPictureLoadTimer));
    EXPECT_EQ(timers.periodMs(kPictureEndTimer), 100);
    runQueuedClicks(*station);  // the transmit command
    ASSERT_EQ(station->flags.runMode, RunMode::Transmitting);

    // The text goes first; the picture follows from the first callback that
    // finds the transmit window empty.
    std::vector<float> out(8000);
    long textSamples = 0;
    while (transmitWindow.length() != 0) {
        EXPECT_EQ(transmitAudio(*station, out), -1);
        textSamples += static_cast<long>(out.size());
        ASSERT_LT(textSamples, 8000L * 120) << "the announcement never ended";
    }
    const std::int32_t lineBefore = picture.transmitter.lineCounter;
    transmitAudio(*station, out);
    EXPECT_TRUE(station->flags.pictureSending);
    EXPECT_NE(picture.transmitter.lineCounter, lineBefore);
    // A typed character is refused while the picture goes out, and the
    // receive callback clears the flag.
    receiveAudio(*station, std::vector<float>(16, 0.0f));
    EXPECT_FALSE(station->flags.pictureSending);

    // The window's 100 ms check ends the picture once its last line has begun.
    std::vector<float> tenth(800);
    long pictureSamples = static_cast<long>(out.size());
    while (picture.send.sendWindowOpen) {
        onTimer(*station, kPictureEndTimer);
        if (!picture.send.sendWindowOpen) break;
        transmitAudio(*station, tenth);
        pictureSamples += static_cast<long>(tenth.size());
        ASSERT_LT(pictureSamples, 130L * 4800);
    }
    EXPECT_GT(pictureSamples, 119L * 4800 - 8000);  // 119 lines of 4800, less what the last text piece held
    EXPECT_FALSE(picture.send.sendWindowOpen);
    EXPECT_FALSE(picture.transmitter.pictureArmed);
    EXPECT_FALSE(picture.send.buffer);
    EXPECT_FALSE(timers.running(kPictureEndTimer));
    EXPECT_EQ(count("remote picture send: closed"), 1);
    // The text transmitter takes over and ends the transmission at its next
    // symbol boundary (at most 4 s away).
    std::vector<float> symbol(32000);
    EXPECT_GE(transmitAudio(*station, symbol), 0);
}

TEST_F(PictureStation, AFileThatIsNoPictureSendsNothing) {
    receiveFrom("G0ABC", "nocall+[%Sbad.png]");
    onTimer(*station, kPictureLoadTimer);
    EXPECT_FALSE(station->protocol.picture.send.sendWindowOpen);
    EXPECT_FALSE(station->protocol.picture.transmitter.pictureArmed);
    EXPECT_EQ(count("message box: Warning! bad.png: not a picture; picture not sent"), 1);
    runQueuedClicks(*station);
    EXPECT_EQ(station->flags.runMode, RunMode::Receiving);
}

TEST_F(PictureStation, ClosedByHandTheWindowDisarmsThePicture) {
    receiveFrom("G0ABC", "nocall+[%Lharbour.png]");
    onTimer(*station, kPictureLoadTimer);
    closeRemotePictureSend(*station);
    EXPECT_FALSE(station->protocol.picture.transmitter.pictureArmed);
    transmitWindow.replace("");
    EXPECT_FALSE(timers.running(kPictureEndTimer));
    // A new request opens a new window.
    receiveFrom("G0ABC", "nocall+[%Lharbour.png]");
    EXPECT_EQ(count("remote picture send: L " + shared("harbour.png")), 2);
}

TEST_F(PictureStation, AnnouncementOpensTheReceiverInItsModeAlone) {
    PictureRecords& picture = station->protocol.picture;
    picture.modes = pictureModeFlags(PictureMode::Hd);  // left over from a Start/Stop button
    receiveFrom("DL1XYZ", "nocall% S");
    EXPECT_EQ(count("picture receiver: S"), 1);
    ASSERT_TRUE(picture.receiver);
    EXPECT_EQ(picture.receiver->pictureWidth, 160);
    EXPECT_TRUE(picture.receiver->pictureCapture);
    receiveAudio(*station, std::vector<float>(4800 * 2, 0.0f));
    EXPECT_EQ(picture.receiver->completedLines, 2);
    // The window's buttons reach the receiver; closing it keeps the capture.
    EXPECT_TRUE(pictureReceiverButton(*station, 5000));
    EXPECT_EQ(picture.receiver->phaseShift, 1);
    closePictureReceiveWindow(*station);
    EXPECT_TRUE(picture.receiver->pictureCapture);
}

}  // namespace
}  // namespace verevav
