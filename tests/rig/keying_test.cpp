// Keying the radio: what reaches the serial port for each keying mode, rig and
// pair of command lines from the setup file, through the PTT/CAT dialog as
// the operator uses it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rig/memory_serial_port.h"
#include "rig/rig_commands.h"
#include "rig/rig_dialog.h"
#include "rig/rig_port.h"

namespace verevav {
namespace {

// The bytes of a binary command as they go out: the given bytes (hex,
// separated by blanks), then zero bytes up to 80.
std::string frame(const std::string& hex) {
    std::string bytes;
    // Two hex digits are read every three characters, so the input must be pairs split by single
    // blanks. The resize then pads with zero bytes up to kRigCommandBytes, which the cases below
    // treat as 80.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 3) bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    bytes.resize(kRigCommandBytes, '\0');
    return bytes;
}

// These are shorthands for the expected results: no bytes written, no port events, and the single
// event of a full-size binary frame.
const std::string kNothing;
const std::vector<std::string> kNoEvents;
const std::vector<std::string> kWrite80{"write 80 bytes"};

// One run of the dialog: the mode button clicked, maybe another rig chosen,
// then Apply or Cancel.
struct DialogRun {
    KeyingMode mode;
    bool apply;
    int rig = -1;  // the entry chosen; -1: the one shown at opening
};

struct KeyingCase {
    const char* name;
    std::string catTransmit, catReceive;  // lines 13 and 14 of the setup file
    int rigIndex;                         // line 6
    std::vector<DialogRun> runs;          // at start, then from the menu
    std::string keyBytes;                 // written by keyRadio
    std::vector<std::string> keyEvents;
    std::string unkeyBytes;               // written by unkeyRadio
    std::vector<std::string> unkeyEvents;
};

TEST(Keying, BytesAndLinesForEachModeAndRig) {
    // This is valid hex, which the file-command cases expect to go out as a binary frame. In CAT
    // mode the chosen rig's own commands replace it.
    const std::string icomTx = "FEFE76E01C0001FD", icomRx = "FEFE76E01C0000FD";  // a new setup file
    // Binary commands always go out padded to 80 bytes, and text commands with their own length. A
    // shorter frame after a longer one must carry none of the old bytes. Rig index 17 is outside
    // the list, so CAT sends nothing.
    const KeyingCase cases[] = {
        {"new setup file: PTT at start, the file's commands unused", icomTx, icomRx, 0, {{KeyingMode::Ptt, true}},
         kNothing, {"dtr on", "rts on"}, kNothing, {"dtr off", "rts off"}},
        {"file commands chosen, then Cancel: still loaded", icomTx, icomRx, 0,
         {{KeyingMode::Ptt, true}, {KeyingMode::CatFromFile, false}},
         frame("FE FE 76 E0 1C 00 01 FD"), kWrite80, frame("FE FE 76 E0 1C 00 00 FD"), kWrite80},
        {"CAT uses the chosen rig, not the file", "TX;", "RX;", 6, {{KeyingMode::Cat, true}},
         frame("FE FE 76 E0 1C 00 01 FD"), kWrite80, frame("FE FE 76 E0 1C 00 00 FD"), kWrite80},
        {"ICOM 7410: code 80 is above 50, a CI-V address", icomTx, icomRx, 11, {{KeyingMode::Cat, true}},
         frame("FE FE 80 E0 1C 00 01 FD"), kWrite80, frame("FE FE 80 E0 1C 00 00 FD"), kWrite80},
        {"ICOM 746PRO, the first entry", icomTx, icomRx, 0, {{KeyingMode::Cat, true}},
         frame("FE FE 66 E0 1C 00 01 FD"), kWrite80, frame("FE FE 66 E0 1C 00 00 FD"), kWrite80},
        {"Kenwood older", icomTx, icomRx, 12, {{KeyingMode::Cat, true}},
         "TX;", {"write 3 bytes"}, "RX;", {"write 3 bytes"}},
        {"Kenwood newer", icomTx, icomRx, 13, {{KeyingMode::Cat, true}},
         "TX1;", {"write 4 bytes"}, "RX;", {"write 3 bytes"}},
        {"Yaesu FTDX3000", icomTx, icomRx, 14, {{KeyingMode::Cat, true}},
         "TX1;", {"write 4 bytes"}, "TX0;", {"write 4 bytes"}},
        {"Yaesu FT1000: five bytes, then 75 zero bytes", icomTx, icomRx, 15, {{KeyingMode::Cat, true}},
         frame("00 00 00 01 0F"), kWrite80, frame("00 00 00 00 0F"), kWrite80},
        {"Yaesu FT847", icomTx, icomRx, 16, {{KeyingMode::Cat, true}},
         frame("00 00 00 00 08"), kWrite80, frame("00 00 00 00 88"), kWrite80},
        {"a shorter frame after a CI-V rig: nothing of the old frame left", icomTx, icomRx, 6,
         {{KeyingMode::Cat, true}, {KeyingMode::Cat, true, 15}},
         frame("00 00 00 01 0F"), kWrite80, frame("00 00 00 00 0F"), kWrite80},
        {"a rig chosen, then Cancel: the commands stay", icomTx, icomRx, 12,
         {{KeyingMode::Cat, true}, {KeyingMode::Cat, false, 6}},
         "TX;", {"write 3 bytes"}, "RX;", {"write 3 bytes"}},
        {"text lines from the file, sent without line end", "TX;", "RX;", 0, {{KeyingMode::CatFromFile, true}},
         "TX;", {"write 3 bytes"}, "RX;", {"write 3 bytes"}},
        {"a digit makes a line hexadecimal: TX1; is 00 01", "TX1;", "TX0;", 0, {{KeyingMode::CatFromFile, true}},
         frame("00 01"), kWrite80, frame("00 00"), kWrite80},
        {"lower-case, odd length, pairs not starting with a digit", "fe7", " 1-1x7F", 0,
         {{KeyingMode::CatFromFile, true}}, frame("FE 07"), kWrite80, frame("00 00 00 0F"), kWrite80},
        {"a hexadecimal transmit line with a text receive line: text for both, the rig's transmit text", icomTx,
         "RX;", 12, {{KeyingMode::CatFromFile, true}}, "TX;", {"write 3 bytes"}, "RX;", {"write 3 bytes"}},
        {"...and with no transmit text yet, transmit writes nothing", icomTx, "RX;", 40,
         {{KeyingMode::CatFromFile, true}}, kNothing, kNoEvents, "RX;", {"write 3 bytes"}},
        {"a line longer than 160 characters fills 80 bytes and no more", std::string(200, 'F'), std::string(201, '1'),
         0, {{KeyingMode::CatFromFile, true}}, std::string(80, '\xff'), kWrite80, std::string(80, '\x11'), kWrite80},
        {"CAT with no rig selected (index outside the list): nothing", icomTx, icomRx, 17, {{KeyingMode::Cat, true}},
         kNothing, kNoEvents, kNothing, kNoEvents},
        {"back to PTT after CAT: lines only", icomTx, icomRx, 6, {{KeyingMode::Cat, true}, {KeyingMode::Ptt, false}},
         kNothing, {"dtr on", "rts on"}, kNothing, {"dtr off", "rts off"}},
        {"no port: Cancel at start", icomTx, icomRx, 6, {{KeyingMode::CatFromFile, false}},
         kNothing, kNoEvents, kNothing, kNoEvents},
        {"no port: PTT, Cancel at start", icomTx, icomRx, 6, {{KeyingMode::Ptt, false}},
         kNothing, kNoEvents, kNothing, kNoEvents},
        // Hamlib keys the rig itself: the dialog's port, open or not, is left alone.
        {"Hamlib after CAT was applied: nothing on the port", icomTx, icomRx, 12,
         {{KeyingMode::Cat, true}, {KeyingMode::Hamlib, false}}, kNothing, kNoEvents, kNothing, kNoEvents},
        {"Hamlib with the port applied: nothing on it", icomTx, icomRx, 12, {{KeyingMode::Hamlib, true}},
         kNothing, kNoEvents, kNothing, kNoEvents},
    };
    for (const KeyingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The settings mirror a setup file: port, speed, parity, data bits, stop bits, rig index
        // and the two command lines from the file.
        RigSettings settings{"/dev/ttyUSB0", 9600, "N", 8, 1, c.rigIndex, c.catTransmit, c.catReceive};
        RigState rig;
        MemorySerialPort port;
        for (const DialogRun& run : c.runs) {
            // Each run reopens the dialog from the settings as left by the previous runs, as the
            // menu would.
            RigDialog dialog = openRigDialog(settings, std::vector<std::string>{"/dev/ttyUSB0"});
            // chooseKeyingMode acts on the rig state at once, so a later Cancel does not undo the
            // chosen mode, as the cancelled cases show.
            chooseKeyingMode(dialog, rig, run.mode);
            if (run.rig >= 0) dialog.rig = run.rig;
            if (run.apply) {
                ASSERT_TRUE(applyRigDialog(dialog, settings, rig, port));
            }
            // This runs after every run, applied or cancelled, so the file's lines are loaded
            // whenever the mode in use asks for them.
            loadFileCommands(rig, settings);
        }
        // Clearing here drops what opening and applying wrote, so only the output of keying is
        // compared.
        port.written.clear();
        port.events.clear();

        keyRadio(rig, port);
        EXPECT_EQ(port.written, c.keyBytes);
        EXPECT_EQ(port.events, c.keyEvents);
        // DTR and RTS are raised only in PTT mode with an open port. Every other mode, or no port,
        // leaves them low.
        const bool ptt = rig.keyingMode == KeyingMode::Ptt && port.isOpen();
        EXPECT_EQ(port.dtr, ptt);
        EXPECT_EQ(port.rts, ptt);

        port.written.clear();
        port.events.clear();
        unkeyRadio(rig, port);
        EXPECT_EQ(port.written, c.unkeyBytes);
        EXPECT_EQ(port.events, c.unkeyEvents);
        // After unkeying, both lines are low in every case.
        EXPECT_FALSE(port.dtr);
        EXPECT_FALSE(port.rts);
    }
}

// At program end a transmitting station unkeys first; closing then drops
// both lines, so neither a CAT command nor a PTT line leaves the radio on the air.
TEST(Keying, ClosingAfterUnkeyLeavesTheRadioOff) {
    struct Case { KeyingMode mode; std::vector<std::string> events; };
    const Case cases[] = {
        {KeyingMode::Cat, {"write 80 bytes", "dtr off", "rts off", "close"}},
        {KeyingMode::Ptt, {"dtr off", "rts off", "dtr off", "rts off", "close"}},
    };
    for (const Case& c : cases) {
        RigSettings settings{"/dev/ttyUSB0", 9600, "N", 8, 1, 6, "", ""};
        RigState rig;
        MemorySerialPort port;
        RigDialog dialog = openRigDialog(settings, std::vector<std::string>{"/dev/ttyUSB0"});
        chooseKeyingMode(dialog, rig, c.mode);
        ASSERT_TRUE(applyRigDialog(dialog, settings, rig, port));
        keyRadio(rig, port);
        port.events.clear();

        unkeyRadio(rig, port);
        closeRigPort(port);
        EXPECT_EQ(port.events, c.events);
        EXPECT_FALSE(port.isOpen());
        EXPECT_FALSE(port.dtr || port.rts);
        closeRigPort(port);  // closing twice does nothing
        EXPECT_EQ(port.events, c.events);
    }
}

// A port that fails while keying: the failure is returned and changes
// nothing, and keying works again once the port does.
TEST(Keying, FailuresWhileKeyingAreReturnedAndChangeNothing) {
    RigSettings settings{"/dev/ttyUSB0", 9600, "N", 8, 1, 15, "", ""};
    RigState rig;
    MemorySerialPort port;
    RigDialog dialog = openRigDialog(settings, std::vector<std::string>{"/dev/ttyUSB0"});
    ASSERT_TRUE(applyRigDialog(dialog, settings, rig, port));
    // Both lines fail here. Keying reports failure and neither line is left up.
    port.failDtr = port.failRts = true;
    EXPECT_FALSE(keyRadio(rig, port));
    EXPECT_FALSE(port.dtr || port.rts);
    // With only RTS still failing, unkeying reports failure as well.
    port.failDtr = false;
    EXPECT_FALSE(unkeyRadio(rig, port)) << "one of the two lines failed";

    // Rig index 15 gives the five-byte FT1000 frame padded to 80 bytes.
    chooseKeyingMode(dialog, rig, KeyingMode::Cat);
    port.failWrite = true;
    EXPECT_FALSE(keyRadio(rig, port));
    // A failed write leaves nothing recorded as written, and the retry after the port recovers
    // sends the whole frame.
    EXPECT_EQ(port.written, "");
    port.failWrite = false;
    EXPECT_TRUE(keyRadio(rig, port));
    EXPECT_EQ(port.written, frame("00 00 00 01 0F"));

    // With the port closed, keyRadio tries nothing on it and reports success.
    port.close();
    EXPECT_TRUE(keyRadio(rig, port)) << "no port: nothing tried, nothing failed";
}

}  // namespace
}  // namespace verevav
