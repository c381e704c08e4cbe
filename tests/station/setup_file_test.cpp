#include "station/setup_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <vector>

#include "selcall/crc8.h"
#include "selcall/transmit_scheduling.h"
#include "tests/file_size_limit.h"
#include "tests/read_file.h"
#include "tests/station/station_fixture.h"
#include "tests/support/temp_folder.h"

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

// Every text field of the file with its capacity.
struct TextField {
    const char* name;
    std::size_t capacity;
    std::string& (*of)(SetupValues&);
};
const TextField kTextFields[] = {
    {"port name", 79, [](SetupValues& v) -> std::string& { return v.rig.portName; }},
    {"parity", 79, [](SetupValues& v) -> std::string& { return v.rig.parity; }},
    {"callsign", 79, [](SetupValues& v) -> std::string& { return v.profile.callsign; }},
    {"qtc message", 255, [](SetupValues& v) -> std::string& { return v.profile.qtcMessage; }},
    {"qth", 255, [](SetupValues& v) -> std::string& { return v.profile.qth; }},
    {"cat transmit", 79, [](SetupValues& v) -> std::string& { return v.rig.catTransmit; }},
    {"cat receive", 79, [](SetupValues& v) -> std::string& { return v.rig.catReceive; }},
    {"locator and power", 255, [](SetupValues& v) -> std::string& { return v.profile.locatorPower; }},
    {"sounding message", 255, [](SetupValues& v) -> std::string& { return v.profile.soundingMessage; }},
};

// A different value in every field.
SetupValues someValues() {
    SetupValues v;
    v.rig = {"COM7", 4800, "E", 7, 2, 3, "TX;", "RX;"};
    v.brightness = 77;
    v.inputDevice = 2;
    v.outputDevice = 5;
    v.profile.callsign = "G0ABC/P";
    v.profile.qtcMessage = "CQ de G0ABC";
    v.profile.qth = "Hilltop";
    v.profile.locatorPower = "IO91wm30";
    v.profile.soundingMessage = "sounding";
    v.window = {-8, 20, 1000, 700};
    return v;
}

TEST(SetupFile, AFieldHoldsATextUpToItsCapacityAndFirstZeroByte) {
    struct Case { std::string text; std::size_t capacity; std::string held; };
    for (const Case& c : {Case{"G0ABC", 79, "G0ABC"}, Case{std::string(79, 'a'), 79, std::string(79, 'a')},
                          Case{std::string(87, 'b'), 79, std::string(79, 'b')},
                          Case{std::string(300, 'c'), 255, std::string(255, 'c')},
                          Case{std::string("ab\0cd", 5), 79, "ab"}, Case{"", 79, ""}}) {
        EXPECT_EQ(clipToCapacity(c.text, c.capacity), c.held) << c.text.size();
    }
    StationProfile profile;
    profile.callsign = std::string(100, 'k');
    profile.soundingMessage = std::string(300, 's');
    clipToCapacity(profile);
    EXPECT_EQ(profile.callsign.size(), kShortTextCapacity);
    EXPECT_EQ(profile.soundingMessage.size(), kLongTextCapacity);
    RigSettings rig;
    rig.portName = std::string(87, 'p');
    clipToCapacity(rig);
    EXPECT_EQ(rig.portName.size(), kShortTextCapacity);
}

TEST(SetupFile, SavedTextsAreClippedAndNeverSpillIntoTheNextLine) {
    struct Case { std::string value, loaded; };
    for (const TextField& field : kTextFields) {
        for (const Case& c : {Case{std::string(field.capacity + 8, 'x'), std::string(field.capacity, 'x')},
                              Case{std::string(field.capacity, 'y') + "\n", std::string(field.capacity, 'y')},
                              Case{"a\nb\r\nc\rd\n", "abcd"},
                              Case{std::string("ab\0cd", 5), "ab"}}) {
            SetupValues v = someValues();
            field.of(v) = c.value;
            SetupValues back = parseSetupText(setupText(v));
            EXPECT_EQ(field.of(back), c.loaded) << field.name << " " << c.value.size();
            // Every other value, number or text, stays on its own line.
            field.of(back) = field.of(v) = "";
            EXPECT_EQ(setupText(back), setupText(v)) << field.name << " " << c.value.size();
        }
    }

    // A port path of 87 characters once moved every later line: the baud rate read 0, the callsign "30".
    SetupValues v = someValues();
    v.rig.portName = "/dev/serial/by-id/usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0";
    ASSERT_EQ(v.rig.portName.size(), 87u);
    const SetupValues back = parseSetupText(setupText(v));
    EXPECT_EQ(back.rig.portName, "usb-Silicon_Labs_CP2102_USB_to_UART_Bridge_Controller_0001-if00-port0");  // the link's own name
    EXPECT_EQ(back.rig.baudRate, 4800);
    EXPECT_EQ(back.profile.callsign, "G0ABC/P");
    EXPECT_EQ(back.profile.soundingMessage, "sounding");
}

// A fresh folder for the setup file alone.
class SetupFolder : public ::testing::Test {
protected:
    TempFolder temp{"verevav-setup"};
    const std::filesystem::path folder = temp.path();
    const std::filesystem::path file = folder / "VEZIVUz100_setup.txt";

    std::vector<std::string> entries(const std::filesystem::path& in) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(in)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};


TEST_F(SetupFolder, AWriteThatFailsKeepsTheOldFile) {
    std::ofstream(file, std::ios::binary) << defaultSetupText();
    SetupSaveResult result;
    {
        const FileSizeLimit fullDisk(64);
        result = saveSetupFile(file, someValues());
    }
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.reason.find("cannot write"), std::string::npos) << result.reason;
    EXPECT_EQ(readFile(file), defaultSetupText());
    EXPECT_EQ(entries(folder), std::vector<std::string>{"VEZIVUz100_setup.txt"});  // nothing left behind
}

TEST_F(SetupFolder, AFileThatCannotBeReplacedIsReportedAndLeftAlone) {
    // A folder that does not exist: nothing can be created.
    SetupSaveResult result = saveSetupFile(folder / "gone" / "VEZIVUz100_setup.txt", someValues());
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.reason, "");
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));

    // A folder in the file's place, with something in it.
    std::filesystem::create_directory(file);
    std::ofstream(file / "kept.txt") << "kept";
    result = saveSetupFile(file, someValues());
    EXPECT_FALSE(result.saved);
    EXPECT_NE(result.reason, "");
    EXPECT_EQ(readFile(file / "kept.txt"), "kept");
    EXPECT_EQ(entries(folder), std::vector<std::string>{"VEZIVUz100_setup.txt"});
}

TEST_F(SetupFolder, ASaveReplacesTheFileTheNameLeadsTo) {
    // The setup file is a link to a file elsewhere that only its owner may read.
    std::filesystem::create_directory(folder / "elsewhere");
    const std::filesystem::path target = folder / "elsewhere" / "setup.txt";
    std::ofstream(target, std::ios::binary) << defaultSetupText();
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(std::filesystem::path("elsewhere") / "setup.txt", file);

    const SetupSaveResult result = saveSetupFile(file, someValues());
    EXPECT_TRUE(result.saved);
    EXPECT_EQ(result.reason, "");
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(readFile(target), setupText(someValues()));
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(entries(folder / "elsewhere"), std::vector<std::string>{"setup.txt"});
}

// What this process has read from files so far, as the kernel counts it; -1 where it does not.
long bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long value = -1;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return -1;
}

TEST_F(SetupFolder, TheLoaderReadsOnlyTheTwentyLines) {
    // Every line as long as the reader takes it, ended by CR LF, and megabytes behind: all twenty values arrive.
    const std::size_t capacity[20] = {79, 79, 79, 79, 79, 79, 79, 79, 79, 79, 255, 255, 79, 79, 79, 79, 79, 79, 255, 255};
    const bool isNumber[20] = {false, true, false, true, true, true, true, false, true, true,
                               false, false, false, false, true, true, true, true, false, false};
    std::string text;
    for (int i = 0; i < 20; ++i) {
        const std::string number = std::to_string(1001 + i);
        text += isNumber[i] ? std::string(capacity[i] - number.size(), ' ') + number
                            : std::string(capacity[i] - 1, static_cast<char>('a' + i)) + "z";
        text += "\r\n";
    }
    std::ofstream(file, std::ios::binary) << text << std::string(4 << 20, 'q');
    const long before = bytesReadSoFar();
    const SetupValues v = loadSetupFile(file);
    if (before >= 0) {
        EXPECT_LT(bytesReadSoFar() - before, 256 << 10);  // not the 4 MB behind
    }
    EXPECT_EQ(v.rig.portName, std::string(78, 'a') + "z");
    EXPECT_EQ(v.rig.baudRate, 1002);
    EXPECT_EQ(v.profile.callsign, std::string(78, 'h') + "z");
    EXPECT_EQ(v.profile.qtcMessage, std::string(254, 'k') + "z");
    EXPECT_EQ(v.rig.catReceive, std::string(78, 'n') + "z");
    EXPECT_EQ(v.window.height, 1018);
    EXPECT_EQ(v.profile.soundingMessage, std::string(254, 't') + "z");

    // Linked to a device, an endless one: not a file, so not read; the
    // fallback values, and the link stays as it was.
    std::filesystem::remove(file);
    std::filesystem::create_symlink("/dev/zero", file);
    const SetupValues zeros = loadSetupFile(file);
    EXPECT_EQ(zeros.rig.portName, "0");
    EXPECT_EQ(zeros.rig.baudRate, 9600);
    EXPECT_EQ(zeros.profile.soundingMessage, "");
    EXPECT_EQ(std::filesystem::read_symlink(file), "/dev/zero");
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

// A FIFO under the name of a file the station reads or writes at start, from
// its timers or for what it hears must not hold it up: it is no file, and is
// passed by as one that cannot be opened. Each case runs in a child process
// that an alarm ends if it hangs.
TEST_F(SetupAtStart, AFifoInAFilesPlaceHoldsNothingUp) {
    const char* const names[] = {"VEZIVUz100_setup.txt", "verevav.ini", "Shared/Short.G0ABC", "Shared/Long.G0ABC",
                                 "Shared/Data.txt", "Heardlog.txt", "14_12_2026_13_45_10_Messagelog.txt"};
    std::string setup = defaultSetupText();
    setup.replace(setup.find("nocall\n"), 6, "G0ABC");
    for (const char* name : names) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Shared");
        std::ofstream(folder / "VEZIVUz100_setup.txt", std::ios::binary) << setup;
        std::filesystem::remove(folder / name);
        ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0);
        EXPECT_EXIT(
            {
                ::alarm(10);
                start();
                receiveFrom("DL1XYZ", "G0ABC hello");  // the heard and message logs
                for (int tick = 0; tick < 3; ++tick) dataFileTimerTick(station->protocol);
                shutDown(*station);
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_EQ(std::filesystem::status(folder / name).type(), std::filesystem::file_type::fifo);
    }
}

}  // namespace
}  // namespace verevav
