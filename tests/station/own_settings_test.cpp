// The receiver chosen from the menu: kept in the program's own settings file,
// read at the next start, and the setup file left byte for byte as it was.

#include <gtest/gtest.h>

#include <fstream>

#include "station/commands.h"
#include "station/own_settings.h"
#include "tests/station/station_fixture.h"

namespace verevav {

using ReceiverChoice = StationFixture;

TEST_F(ReceiverChoice, MenuSetsTheReceiverWhichSurvivesARestartWithTheSetupFileUnchanged) {
    const std::string setupBefore = file("VEZIVUz100_setup.txt");
    EXPECT_EQ(station->modem.receiver, ReceiverKind::Standard);
    EXPECT_FALSE(exists("verevav.ini"));  // nothing chosen, nothing written

    runCommand(*station, kDeepReceiverItem);
    EXPECT_EQ(station->modem.receiver, ReceiverKind::Deep);
    EXPECT_EQ(file("verevav.ini"), "receiver=deep\n");
    EXPECT_FALSE(exists("verevav.ini.new"));

    shutDown(*station);
    start();
    EXPECT_EQ(station->modem.receiver, ReceiverKind::Deep);

    runCommand(*station, kStandardReceiverItem);
    shutDown(*station);
    start();
    EXPECT_EQ(station->modem.receiver, ReceiverKind::Standard);
    EXPECT_EQ(file("verevav.ini"), "receiver=standard\n");
    EXPECT_EQ(file("VEZIVUz100_setup.txt"), setupBefore);
}

TEST_F(ReceiverChoice, AFileWithoutAGoodValueLeavesTheReceiverAsItWas) {
    struct Case {
        const char* text;
        std::optional<ReceiverKind> read;
    };
    const Case cases[] = {
        {"receiver=deep\r\n", ReceiverKind::Deep},         // edited on another system
        {"colour=blue\nreceiver=deep", ReceiverKind::Deep},  // unknown keys skipped, no last line end
        {"receiver=Deep\n", std::nullopt},
        {"receiver = deep\n", std::nullopt},
        {"receiver\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "verevav.ini", std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(loadOwnSettings(folder / "verevav.ini").receiver, c.read) << c.text;
    }
    EXPECT_FALSE(loadOwnSettings(folder / "missing.ini").receiver);

    // A station another part set to the deep receiver keeps it when the file says nothing.
    station = std::make_unique<Station>(folder, ports());
    station->modem.receiver = ReceiverKind::Deep;
    startUp(*station);
    EXPECT_EQ(station->modem.receiver, ReceiverKind::Deep);
}

TEST_F(ReceiverChoice, ASaveThatCannotWriteKeepsTheOldFile) {
    std::filesystem::create_directory(folder / "verevav.ini.new");  // the new file cannot be made
    std::ofstream(folder / "verevav.ini", std::ios::binary) << "receiver=deep\n";
    EXPECT_FALSE(saveOwnSettings(folder / "verevav.ini", OwnSettings{ReceiverKind::Standard, std::nullopt}));
    EXPECT_EQ(file("verevav.ini"), "receiver=deep\n");
}

// The keying mode last applied, beside the receiver: each is read as
// written, and changing one keeps the other.
TEST_F(ReceiverChoice, TheKeyingModeIsKeptBesideTheReceiver) {
    struct Case {
        const char* text;
        std::optional<KeyingMode> read;
    };
    const Case cases[] = {
        {"keying=ptt\n", KeyingMode::Ptt},
        {"keying=cat\n", KeyingMode::Cat},
        {"receiver=deep\nkeying=cat-from-file\n", KeyingMode::CatFromFile},
        {"keying=CAT\n", std::nullopt},
        {"keying=\n", std::nullopt},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "verevav.ini", std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(loadOwnSettings(folder / "verevav.ini").keying, c.read) << c.text;
    }

    std::filesystem::remove(folder / "verevav.ini");
    ASSERT_TRUE(changeOwnSettings(folder / "verevav.ini", [](OwnSettings& own) { own.keying = KeyingMode::Cat; }));
    EXPECT_EQ(file("verevav.ini"), "keying=cat\n");
    runCommand(*station, kDeepReceiverItem);
    EXPECT_EQ(file("verevav.ini"), "receiver=deep\nkeying=cat\n");
    ASSERT_TRUE(changeOwnSettings(folder / "verevav.ini", [](OwnSettings& own) { own.keying = KeyingMode::CatFromFile; }));
    EXPECT_EQ(file("verevav.ini"), "receiver=deep\nkeying=cat-from-file\n");
}

// The transmit limit is read from the file; a value that is not a whole
// number of seconds within range leaves the default, and choosing a receiver
// keeps the line.
TEST_F(ReceiverChoice, TheTransmitLimitComesFromTheFileAndStaysThere) {
    EXPECT_EQ(station->transmitLimitSeconds, kDefaultTransmitLimitSeconds);
    struct Case {
        const char* text;
        int limit;
    };
    const Case cases[] = {
        {"transmit_limit_seconds=600\n", 600},
        {"transmit_limit_seconds=0\r\n", 0},
        {"transmit_limit_seconds=2000000\n", 2000000},
        {"transmit_limit_seconds=2000001\n", kDefaultTransmitLimitSeconds},
        {"transmit_limit_seconds=-5\n", kDefaultTransmitLimitSeconds},
        {"transmit_limit_seconds=10 min\n", kDefaultTransmitLimitSeconds},
        {"transmit_limit_seconds=\n", kDefaultTransmitLimitSeconds},
        {"transmit_limit_seconds=99999999999999999999\n", kDefaultTransmitLimitSeconds},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "verevav.ini", std::ios::binary | std::ios::trunc) << c.text;
        start();
        EXPECT_EQ(station->transmitLimitSeconds, c.limit) << c.text;
    }

    std::ofstream(folder / "verevav.ini", std::ios::binary | std::ios::trunc) << "transmit_limit_seconds=600\n";
    start();
    runCommand(*station, kDeepReceiverItem);
    EXPECT_EQ(file("verevav.ini"), "receiver=deep\ntransmit_limit_seconds=600\n");
}

// The local API's switch and port are read, and a setting changed from a
// menu keeps them in the file.
TEST_F(ReceiverChoice, TheApiSettingsAreReadAndKept) {
    struct Case {
        const char* text;
        std::optional<bool> on;
        std::optional<int> port;
    };
    const Case cases[] = {
        {"api=on\napi_port=5000\n", true, 5000},
        {"api=off\r\napi_port=65535\r\n", false, 65535},
        {"api=yes\napi_port=0\n", std::nullopt, std::nullopt},
        {"api=ON\napi_port=65536\n", std::nullopt, std::nullopt},
        {"api_port=-1\n", std::nullopt, std::nullopt},
        {"api_port=80a\n", std::nullopt, std::nullopt},
        {"api_port=\n", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "verevav.ini", std::ios::binary | std::ios::trunc) << c.text;
        const OwnSettings own = loadOwnSettings(folder / "verevav.ini");
        EXPECT_EQ(own.api, c.on) << c.text;
        EXPECT_EQ(own.apiPort, c.port) << c.text;
    }

    std::ofstream(folder / "verevav.ini", std::ios::binary | std::ios::trunc) << "api=on\napi_port=5000\n";
    start();
    runCommand(*station, kDeepReceiverItem);
    EXPECT_EQ(file("verevav.ini"), "receiver=deep\napi=on\napi_port=5000\n");
}

// The Hamlib rig: written only once a model is chosen, read back as
// written, kept when another setting changes; a bad value leaves its default
// and the other keys as they were.
TEST_F(ReceiverChoice, TheHamlibRigIsKeptBesideTheOtherSettings) {
    HamlibSettings rig;
    rig.model = 3073;
    rig.port = "/dev/serial/by-id/usb-Silicon_Labs_CP2102_IC-7300-if00-port0";
    rig.baudRate = 19200;
    rig.ptt = HamlibPtt::Rts;
    rig.pttDevice = "/dev/ttyUSB1";
    ASSERT_TRUE(changeOwnSettings(folder / "verevav.ini", [&](OwnSettings& own) {
        own.keying = KeyingMode::Hamlib;
        own.hamlib = rig;
    }));
    EXPECT_EQ(file("verevav.ini"), "keying=hamlib\nhamlib_model=3073\nhamlib_port=" + rig.port +
                                       "\nhamlib_baud=19200\nhamlib_ptt=rts\nhamlib_ptt_device=/dev/ttyUSB1\n");
    runCommand(*station, kDeepReceiverItem);
    const OwnSettings read = loadOwnSettings(folder / "verevav.ini");
    EXPECT_EQ(read.hamlib, rig);
    EXPECT_EQ(read.keying, KeyingMode::Hamlib);
    EXPECT_EQ(read.receiver, ReceiverKind::Deep);

    // Nothing chosen, nothing written.
    ASSERT_TRUE(saveOwnSettings(folder / "verevav.ini", OwnSettings{}));
    EXPECT_EQ(file("verevav.ini"), "");

    struct Case {
        const char* text;
        HamlibSettings read;
    };
    const Case cases[] = {
        {"hamlib_model=2\nhamlib_port=localhost:4532\nhamlib_ptt=cat\n", {2, "localhost:4532", 0, HamlibPtt::Cat, ""}},
        {"hamlib_model=1\r\nhamlib_ptt=cm108\r\nhamlib_ptt_device=/dev/hidraw2\r\n",
         {1, "", 0, HamlibPtt::Cm108, "/dev/hidraw2"}},
        {"hamlib_model=-1\nhamlib_baud=9600\n", {0, "", 9600, HamlibPtt::Cat, ""}},
        {"hamlib_model=1234567\nhamlib_baud=fast\n", {0, "", 0, HamlibPtt::Cat, ""}},
        {"hamlib_model=1\nhamlib_ptt=DTR\nhamlib_port=\x01\n", {1, "", 0, HamlibPtt::Cat, ""}},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "verevav.ini", std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(loadOwnSettings(folder / "verevav.ini").hamlib, c.read) << c.text;
    }
}

// The sound devices remembered by label and identity, and the transmit
// drive: read as written, bad values left unset, and a device text that
// would not read back whole never written.
TEST_F(ReceiverChoice, SoundDevicesAndTheTransmitDriveAreKeptBesideTheOthers) {
    const RememberedDevice codec{"USB Audio CODEC Analog Stereo - Input", "server:alsa_input.usb-codec"};
    OwnSettings own;
    own.keying = KeyingMode::Cat;
    own.soundInput = codec;
    own.transmitDriveDb = -12;
    ASSERT_TRUE(saveOwnSettings(folder / "verevav.ini", own));
    EXPECT_EQ(file("verevav.ini"),
              "keying=cat\nsound_input=USB Audio CODEC Analog Stereo - Input\n"
              "sound_input_id=server:alsa_input.usb-codec\ntransmit_drive_db=-12\n");
    const OwnSettings back = loadOwnSettings(folder / "verevav.ini");
    EXPECT_EQ(back.soundInput, codec);
    EXPECT_TRUE(back.soundOutput.empty());
    EXPECT_EQ(back.transmitDriveDb, -12);
    runCommand(*station, kDeepReceiverItem);  // another setting changed keeps these
    EXPECT_EQ(loadOwnSettings(folder / "verevav.ini").soundInput, codec);

    struct Case {
        const char* text;
        std::optional<int> drive;
    };
    const Case cases[] = {
        {"transmit_drive_db=0\n", 0},         {"transmit_drive_db=-40\r\n", -40},
        {"transmit_drive_db=-41\n", std::nullopt}, {"transmit_drive_db=6\n", std::nullopt},
        {"transmit_drive_db=-6.5\n", std::nullopt}, {"transmit_drive_db=-\n", std::nullopt},
        {"transmit_drive_db=--6\n", std::nullopt}, {"transmit_drive_db=-006\n", std::nullopt},
    };
    for (const Case& c : cases) {
        std::ofstream(folder / "verevav.ini", std::ios::binary | std::ios::trunc) << c.text;
        EXPECT_EQ(loadOwnSettings(folder / "verevav.ini").transmitDriveDb, c.drive) << c.text;
    }

    // A label of many hundred characters, or one with a line break, is not
    // written: it would come back cut or as another key.
    for (const std::string& label : {std::string(600, 'x'), std::string("two\nlines")}) {
        OwnSettings odd;
        odd.soundOutput = RememberedDevice{label, "server:odd"};
        ASSERT_TRUE(saveOwnSettings(folder / "verevav.ini", odd));
        EXPECT_EQ(file("verevav.ini"), "");
    }
    // A description in UTF-8 comes back as it was.
    OwnSettings accented;
    accented.soundOutput = RememberedDevice{"Haut-parleurs int\xc3\xa9gr\xc3\xa9s - Output", "server:builtin"};
    ASSERT_TRUE(saveOwnSettings(folder / "verevav.ini", accented));
    EXPECT_EQ(loadOwnSettings(folder / "verevav.ini").soundOutput, accented.soundOutput);
}

TEST(TransmitDrive, TheGainIsTheDecibelsAsAFactor) {
    EXPECT_EQ(transmitDriveGain(0), 1.0f);
    EXPECT_NEAR(transmitDriveGain(-6), 0.501187f, 1e-6f);
    EXPECT_NEAR(transmitDriveGain(-20), 0.1f, 1e-7f);
    EXPECT_NEAR(transmitDriveGain(kMinTransmitDriveDb), 0.01f, 1e-8f);
}

}  // namespace verevav
