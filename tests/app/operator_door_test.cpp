// One door for the operator's actions: every command the window offers is a
// row of the station's table, the simulator accepts every one of them that
// the station carries out, and the desktop carries out the rest.

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <fstream>

#include "app/desktop_station.h"
#include "app/window/main_window.h"
#include "station/commands.h"
#include "tools/simulator/scenario.h"

namespace verevav {
namespace {

// Collects the ids of the station's action table into a set, so duplicate ids collapse and the
// comparison with the window's offered commands ignores order.
std::set<int> tableIds() {
    std::set<int> ids;
    for (const OperatorAction& action : operatorActions()) ids.insert(action.id);
    return ids;
}

TEST(OperatorDoor, TheWindowOffersExactlyTheTablesActions) {
    MainWindow window;
    EXPECT_EQ(window.offeredCommands(), tableIds());
    // Every menu item must have a row in the table, and an item is checkable exactly when that row
    // has a checked accessor; the id is streamed so a failure names the item.
    for (const auto& [id, item] : window.menu().items) {
        const OperatorAction* action = operatorAction(id);
        ASSERT_NE(action, nullptr) << id;
        EXPECT_EQ(item->isCheckable(), action->checked != nullptr) << id;
    }
}

// The drift this guards against: a menu setting the window offers that
// scenarios could not choose.
TEST(OperatorDoor, TheSimulatorAcceptsEveryActionOfTheWindowThatTheStationCarriesOut) {
    MainWindow window;
    for (int id : window.offeredCommands()) {
        const OperatorAction* action = operatorAction(id);
        ASSERT_NE(action, nullptr) << id;
        // The verb follows the action's place: Button actions are pressed, CommandPopup ones
        // popped up, and any other place is a menu choice.
        const char* verb = action->place == ActionPlace::Button         ? "press"
                           : action->place == ActionPlace::CommandPopup ? "popup"
                                                                        : "menu";
        std::string error;
        // A one-line scenario in which station A uses that verb; a ScenarioError leaves its
        // message in error, and a clean parse leaves error empty.
        try {
            sim::parseScenario("station A\nA " + std::string(verb) + " " + std::to_string(id));
        } catch (const sim::ScenarioError& e) {
            error = e.what();
        }
        // Parsing must succeed exactly for actions that have a run handler, so a station-run
        // action the simulator rejects fails here, and so does an action without a handler that it
        // accepts.
        EXPECT_EQ(error.empty(), action->run != nullptr) << verb << " " << id << ": " << error;
    }
}

TEST(OperatorDoor, PopupLabelsNameTheCharacterTheItemTypes) {
    for (int id : popupItems(Popup::Commands)) {
        // Each popup item must have a row in the table, and its label must contain that row's
        // character in the form "( x )".
        const char character = operatorAction(id)->character;
        EXPECT_TRUE(popupLabel(id).contains(QString("( %1 )").arg(QChar::fromLatin1(character)))) << id;
    }
}

// The desktop, not started: no sound, no radio, the window offscreen.
class DesktopDoor : public ::testing::Test {
protected:
    // Members are built in declaration order: the folder and the window exist before the desktop
    // takes the folder's path and the window, and the station reference is taken from the desktop
    // last.
    QTemporaryDir folder;
    MainWindow window;
    DesktopStation desktop{folder.path().toStdString(), window};
    Station& station = desktop.station();
};

TEST_F(DesktopDoor, EveryActionTheShellCarriesOutHasItsPart) {
    // hasShellPart must agree with the table's shell flag for every action, in both directions.
    for (const OperatorAction& action : operatorActions())
        EXPECT_EQ(desktop.hasShellPart(action.id), action.shell) << action.id;
}

TEST_F(DesktopDoor, SelectAllPausesAndSelectsTheWholeScreen) {
    window.receiveScreen().append("G0ABC de DL1XYZ\nok", kDecodedColour);
    desktop.command(330);
    EXPECT_EQ(station.flags.runMode, RunMode::Paused);
    const QTextCursor selected = window.receiveScreen().textCursor();
    EXPECT_EQ(selected.selectionStart(), 0);
    // characterCount includes the final paragraph separator, so the last selectable position is
    // one less; the next check rules out an empty selection.
    EXPECT_EQ(selected.selectionEnd(), window.receiveScreen().document()->characterCount() - 1);
    EXPECT_GT(selected.selectionEnd(), 0);
    EXPECT_FALSE(window.monitorScreen().textCursor().hasSelection());
}

TEST_F(DesktopDoor, RenamedHeardLogIsToldInABoxThatStopsNothing) {
    // Writes a heard log with one entry first, so command 202 has a file to rename away.
    std::ofstream(station.paths.heardLog) << "\nG0ABC, 14/12/2026, 13:45:10, snr=,-12,dB";
    desktop.command(202);
    EXPECT_FALSE(std::filesystem::exists(station.paths.heardLog));
    // Exactly one notice must be open, informational and not modal, and no modal widget may be
    // active, so the box holds nothing up.
    const auto open = desktop.notices().open();
    ASSERT_EQ(open.size(), 1u);
    EXPECT_EQ(open.front()->windowTitle(), "heardlog status");
    EXPECT_EQ(open.front()->text(), "Heardlog successfully renamed");
    EXPECT_EQ(open.front()->icon(), QMessageBox::Information);
    EXPECT_FALSE(open.front()->isModal());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

}  // namespace
}  // namespace verevav
