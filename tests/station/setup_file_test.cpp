#include "station/setup_file.h"

#include <gtest/gtest.h>

#include "selcall/crc8.h"
#include "tests/station/station_fixture.h"

namespace verevav {
namespace {

const std::string kDefaultValues =
    "COM0\n9600\nN\n8\n1\n0\n30\nnocall\n0\n0\nCQ CQ CQ de nocall\nnoplace\nFEFE76E01C0001FD\nFEFE76E01C0000FD\n"
    "0\n0\n943\n575\nAA99zz30\nNo message\n\n\n\n\n";

TEST(SetupFile, ANewFileHoldsTheDefaultsAndTheDescription) {
    const std::string text = defaultSetupText();
    EXPECT_EQ(text.substr(0, kDefaultValues.size()), kDefaultValues);
    const std::string description = "Description of parameters above - \n-comport\n-baudrate\n";
    EXPECT_EQ(text.substr(kDefaultValues.size(), description.size()), description);
    EXPECT_NE(text.find("\n\n (note: These can be text or hexadecimal values\n        -see your radio manual"), std::string::npos);
    EXPECT_NE(text.find("\n         The default eaxmple above is for the ICOM7200,\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 17), "-Sounding message");  // no line end after the last line
}

TEST(SetupFile, CutShortLongLinesAndNumbers) {
    // Cut after line 10: the later texts are empty, the window 0 x 0 at 0, 0.
    const SetupValues cut = parseSetupText(kDefaultValues.substr(0, kDefaultValues.find("CQ CQ")));
    EXPECT_EQ(cut.profile.callsign, "nocall");
    EXPECT_EQ(cut.profile.qtcMessage, "");
    EXPECT_EQ(cut.rig.catReceive, "");
    EXPECT_EQ(cut.profile.soundingMessage, "");
    EXPECT_EQ(cut.window.width, 0);
    EXPECT_EQ(cut.window.height, 0);

    // A callsign line of 85 characters fills the field with 79; the rest is read as line 9.
    std::string lines = kDefaultValues;
    lines.replace(lines.find("nocall\n"), 6, std::string(79, 'A') + "123456");
    const SetupValues shifted = parseSetupText(lines);
    EXPECT_EQ(shifted.profile.callsign, std::string(79, 'A'));
    EXPECT_EQ(shifted.inputDevice, 123456);
    EXPECT_EQ(shifted.outputDevice, 0);                  // was the line of sound card in
    EXPECT_EQ(shifted.profile.qtcMessage, "0");          // every later value moves down one line
    EXPECT_EQ(shifted.profile.soundingMessage, "AA99zz30");

    struct Case { const char* line; int value; };
    for (const Case& c : {Case{"  12abc", 12}, Case{"abc", 0}, Case{"-5", -5}, Case{"+7", 7}, Case{"", 0},
                          Case{"99999999999", 2147483647}}) {
        std::string text = kDefaultValues;
        text.replace(0, text.find('\n'), "COM0");
        text.replace(text.find("9600"), 4, c.line);
        EXPECT_EQ(parseSetupText(text).rig.baudRate, c.value) << c.line;
    }
}

TEST(SetupFile, CarriageReturnsAndExactCapacity) {
    std::string crlf;
    for (char c : kDefaultValues) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    EXPECT_EQ(parseSetupText(crlf).profile.qth, "noplace");
    EXPECT_EQ(parseSetupText(crlf).window.height, 575);

    // Exactly 79 characters: the line end that follows still ends that line.
    std::string text = kDefaultValues;
    text.replace(0, 4, std::string(79, 'P'));
    SetupValues v = parseSetupText(text);
    EXPECT_EQ(v.rig.portName, std::string(79, 'P'));
    EXPECT_EQ(v.rig.baudRate, 9600);
    EXPECT_EQ(v.rig.parity, "N");
    // ...so such a value survives saving and loading.
    v.profile.qth = std::string(255, 'q');
    const SetupValues back = parseSetupText(setupText(v));
    EXPECT_EQ(back.profile.qth, v.profile.qth);
    EXPECT_EQ(back.rig.catTransmit, "FEFE76E01C0001FD");
}

TEST(SetupFile, SavedValuesLoadAgain) {
    SetupValues v = parseSetupText(defaultSetupText());
    v.rig = {"\\\\.\\COM12", 4800, "E", 7, 2, 3, "TX;", "RX;"};
    v.brightness = 77;
    v.profile.callsign = "G0ABC/P";
    v.profile.qtcMessage = "CQ de G0ABC";
    v.profile.qth = "Hilltop, 300 m";
    v.profile.locatorPower = "IO91wm30";
    v.profile.soundingMessage = "sounding";
    v.inputDevice = 2;
    v.outputDevice = 5;
    v.window = {-8, 20, 1000, 700};
    const SetupValues back = parseSetupText(setupText(v));
    EXPECT_EQ(back.rig.portName, "COM12");  // a device path is saved as the bare port name
    EXPECT_EQ(back.rig.parity, "E");
    EXPECT_EQ(back.rig.catTransmit, "TX;");
    EXPECT_EQ(back.rig.stopBits, 2);
    EXPECT_EQ(back.brightness, 77);
    EXPECT_EQ(back.profile.callsign, "G0ABC/P");
    EXPECT_EQ(back.profile.qth, "Hilltop, 300 m");
    EXPECT_EQ(back.window.x, -8);
    EXPECT_EQ(back.window.height, 700);
    EXPECT_EQ(back.outputDevice, 5);
    v.rig.portName = "COM12";
    EXPECT_EQ(setupText(back), setupText(v));
}

using SetupAtStart = StationFixture;

TEST_F(SetupAtStart, FirstStartWritesDefaultsAndBrightnessIsClamped) {
    EXPECT_EQ(file("VEZIVUz100_setup.txt"), defaultSetupText());
    EXPECT_EQ(station->profile.callsign, "nocall");
    EXPECT_EQ(station->profile.locatorWithCrc, "AA99zz30" + crc8Hex(crc8("AA99zz30")));
    EXPECT_EQ(station->paths.shortListing.filename(), "Short.");
    EXPECT_FALSE(exists("Shared/Short."));  // "nocall": no listings at start

    std::string text = defaultSetupText();
    text.replace(text.find("\n30\n"), 4, "\n250\n");
    text.replace(text.find("nocall\n"), 6, "G0ABC");
    std::ofstream(folder / "VEZIVUz100_setup.txt", std::ios::binary | std::ios::trunc) << text;
    start();
    EXPECT_EQ(station->brightness, 100);
    EXPECT_TRUE(exists("Shared/Short.G0ABC"));
    shutDown(*station);
    EXPECT_NE(file("VEZIVUz100_setup.txt").find("\n100\nG0ABC\n"), std::string::npos);
}

TEST_F(SetupAtStart, AFolderThatCannotHoldTheFileGivesTheFallback) {
    std::filesystem::remove(folder / "VEZIVUz100_setup.txt");
    std::filesystem::create_directory(folder / "VEZIVUz100_setup.txt");  // neither readable nor creatable as a file
    const SetupValues v = loadSetupFile(folder / "VEZIVUz100_setup.txt");
    EXPECT_EQ(v.rig.portName, "0");
    EXPECT_EQ(v.rig.baudRate, 9600);
    EXPECT_EQ(v.window.width, 943);
    EXPECT_EQ(v.profile.callsign, "");
}

}  // namespace
}  // namespace verevav
