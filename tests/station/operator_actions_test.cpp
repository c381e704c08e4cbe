// The operator's door: the table of actions, the check marks it gives the
// menus, and the actions that work on files and devices.

#include "tests/station/station_fixture.h"

#include <sys/stat.h>

#include <set>

#include "station/commands.h"

namespace verevav {
namespace {

using OperatorActions = StationFixture;

TEST(ActionTable, EachIdOnceAndEachRowComplete) {
    std::set<int> ids;
    std::set<char> characters;
    for (const OperatorAction& action : operatorActions()) {
        SCOPED_TRACE(action.id);
        EXPECT_TRUE(ids.insert(action.id).second) << "twice in the table";
        EXPECT_EQ(operatorAction(action.id), &action);
        // Something carries every action out: the core, the shell, or both.
        EXPECT_TRUE(action.run || action.shell);
        // A check mark belongs to a menu item the core sets.
        if (action.checked) {
            EXPECT_EQ(action.place, ActionPlace::Menu);
            EXPECT_TRUE(action.run);
        }
        // The command popup's items type a character, each its own; nothing else does.
        EXPECT_EQ(action.place == ActionPlace::CommandPopup, action.character != 0);
        if (action.character != 0) {
            EXPECT_TRUE(characters.insert(action.character).second) << action.character;
            EXPECT_EQ(popupCommand(action.character), action.id);
            EXPECT_FALSE(action.shell);
        }
    }
    EXPECT_EQ(operatorAction(4510), nullptr);
    EXPECT_EQ(popupCommand('x'), 0);
    EXPECT_EQ(popupCommand(0), 0);
}

// Every checkable item that was not checked is checked once chosen, and
// tells the shell so that the marks follow.
TEST_F(OperatorActions, ChoosingAnItemChecksItAndTellsTheShell) {
    for (const OperatorAction& action : operatorActions()) {
        if (!action.checked) continue;
        SCOPED_TRACE(action.id);
        const bool before = action.checked(*station);
        const int told = ui.settingsChanges;
        runCommand(*station, action.id);
        EXPECT_EQ(ui.settingsChanges, told + 1);
        if (!before) {
            EXPECT_TRUE(checkedMenuItems(*station).count(action.id));
        }
    }
}

// The items of one group share their record: choosing one clears the others.
TEST_F(OperatorActions, OneItemOfAGroupIsChecked) {
    const std::vector<std::vector<int>> groups = {
        {325, 326, 327}, {480, 481, 482}, {409, 410, 411}, {4100, 4101}, {449, 450}, {440, 441}, {418, 419},
        {412, 413},      {451, 452},      {453, 454},      {460, 461},   {445, 446, 447}, {4600, 4601}};
    for (const auto& group : groups) {
        for (int chosen : group) {
            runCommand(*station, chosen);
            const std::set<int> on = checkedMenuItems(*station);
            for (int item : group) EXPECT_EQ(on.count(item), item == chosen ? 1u : 0u) << chosen << " chosen, " << item;
        }
    }
}

TEST_F(OperatorActions, PopupItemTypesItsCharacterExceptWhileAPictureIsSent) {
    transmitWindow.type("G0ABC");
    runCommand(*station, popupCommand('?'));
    EXPECT_EQ(transmitWindow.text(), "G0ABC?");
    EXPECT_EQ(transmitWindow.caret(), 6u);
    station->flags.pictureSending = true;
    runCommand(*station, popupCommand('$'));
    EXPECT_EQ(transmitWindow.text(), "G0ABC?");
}

TEST_F(OperatorActions, SelectAllPausesTheStationAndSelectsItsScreen) {
    setSquelchLevel(500);  // a clear channel: TX goes out
    runCommand(*station, kTxButton);
    ASSERT_TRUE(radio.keyed);
    runCommand(*station, 333);
    EXPECT_EQ(station->flags.runMode, RunMode::Paused);
    EXPECT_FALSE(radio.keyed);
    EXPECT_FALSE(audio.transmitting);
    EXPECT_TRUE(monitorScreen.allSelected());
    EXPECT_FALSE(receiveScreen.allSelected());

    runCommand(*station, kRxButton);
    runCommand(*station, 330);
    EXPECT_EQ(station->flags.runMode, RunMode::Paused);
    EXPECT_FALSE(audio.receiving);
    EXPECT_TRUE(receiveScreen.allSelected());
}

// Menu 202 at 13:45 on 14 December 2026. The next station heard begins a new log.
TEST_F(OperatorActions, RenamingTheHeardLogNeverReplacesAnEarlierOne) {
    const std::string renamed = "Heardlog_2026_12_14_13_45.txt";
    receiveFrom("G0ABC", "hi");
    const std::string first = file("Heardlog.txt");
    ASSERT_NE(first.find("G0ABC"), std::string::npos);
    runCommand(*station, 202);
    EXPECT_FALSE(exists("Heardlog.txt"));
    EXPECT_EQ(file(renamed), first);
    EXPECT_EQ(ui.events.back(), "message box: heardlog status Heardlog successfully renamed");

    receiveFrom("G0ABC", "hi");
    const std::string second = file("Heardlog.txt");
    EXPECT_NE(second.find("G0ABC"), std::string::npos);
    const std::size_t told = ui.events.size();
    runCommand(*station, 202);  // the same minute: the name is taken
    EXPECT_EQ(file("Heardlog.txt"), second);
    EXPECT_EQ(file(renamed), first);
    EXPECT_EQ(ui.events.size(), told) << "nothing is said when it fails";

    std::filesystem::remove(folder / "Heardlog.txt");
    runCommand(*station, 202);  // no log at all
    EXPECT_EQ(ui.events.size(), told);
    EXPECT_FALSE(exists("Heardlog.txt"));
}

TEST_F(OperatorActions, FileToSendIsItsNameAndItsFirst20000Bytes) {
    const std::string big(25000, 'x');
    std::ofstream(folder / "big.txt", std::ios::binary) << big;
    std::ofstream(folder / "note.txt", std::ios::binary) << "hello\r\n\xe9";
    std::filesystem::create_directory(folder / "folder.txt");
    ASSERT_EQ(::mkfifo((folder / "fifo.txt").c_str(), 0600), 0);
    struct Case { const char* name; bool inserted; std::string text; };
    const Case cases[] = {
        {"note.txt", true, "[note.txt]hello\r\n\xe9"},
        {"big.txt", true, "[big.txt]" + big.substr(0, 20000)},
        {"missing.txt", false, ""},
        {"folder.txt", false, ""},
        {"fifo.txt", false, ""},  // not waited for
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transmitWindow.replace("G0ABC#");
        EXPECT_EQ(insertFileToSend(*station, folder / c.name), c.inserted);
        EXPECT_EQ(transmitWindow.text(), "G0ABC#" + c.text);
    }
}

TEST_F(OperatorActions, SoundDevicesThatDoNotOpenAreNotTaken) {
    ASSERT_EQ(station->modem.inputDevice, 0);
    audio.missingDevice = 7;
    EXPECT_FALSE(changeSoundDevices(*station, 7, 2));
    EXPECT_EQ(audio.devices, (std::pair{0, 0})) << "back on the devices it had";
    EXPECT_EQ(station->modem.inputDevice, 0);
    EXPECT_EQ(station->modem.outputDevice, 0);

    EXPECT_TRUE(changeSoundDevices(*station, 3, 2));
    EXPECT_EQ(audio.devices, (std::pair{3, 2}));
    EXPECT_EQ(station->modem.inputDevice, 3);
    EXPECT_EQ(station->modem.outputDevice, 2);
    EXPECT_TRUE(audio.receiving);
}

}  // namespace
}  // namespace verevav
