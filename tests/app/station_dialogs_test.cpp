// The station's edit dialogs and the ALERT window, on a station with
// in-memory ports, and wired into the desktop station: right clicks, F1,
// the transmit window's keys and alerts that queue their acknowledgements.

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/desktop_station.h"
#include "app/window/alert_dialog.h"
#include "app/window/station_dialogs.h"
#include "selcall/relay_and_alert.h"
#include "station/commands.h"
#include "tests/station/station_fixture.h"

namespace verevav {
namespace {

// Builds one KeyPress event from the key, text and modifiers and delivers it with sendEvent, so
// the widget handles it before the call returns; no KeyRelease follows.
void press(QWidget* target, int key, const QString& text = {}, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &event);
}

void type(QWidget* target, const QString& text) {
    // Each character goes out as its own press with Qt::Key_unknown, so the widget sees only the
    // typed text and no key code it could treat as a command.
    for (const QChar c : text) press(target, Qt::Key_unknown, QString(c));
}

using StationDialogs = StationFixture;

TEST_F(StationDialogs, OpenWithTheCurrentTextUnderTheirCaption) {
    // The sixth value is the locator with its check characters, the same form a later test expects
    // in locatorWithCrc.
    station->profile = {"G0ABC", "CQ de G0ABC", "Dover", "JO01ab37", "Sounding", "JO01ab375c"};
    struct Case { ProfileText which; const char* caption; const char* shown; const char* label; };
    const Case cases[] = {
        {ProfileText::Callsign, "Callsign", "G0ABC", "Enter callsign"},
        {ProfileText::QtcMessage, "QTC message", "CQ de G0ABC", "Enter message"},
        {ProfileText::Qth, "QTH, location", "Dover", "Enter location"},
        {ProfileText::LocatorPower, "Locator square and transmit power in dBm", "JO01ab37",
         "Enter locator square and radiated power in dBm, in the form eg. JO01ab37"},
        {ProfileText::SoundingMessage, "Sounding message", "Sounding", "Enter message"},
    };
    // A fresh dialog is built for each case from the same profile and flags, so no case sees
    // another's edits.
    for (const Case& c : cases) {
        StationTextDialog dialog(c.which, station->profile, station->flags);
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        EXPECT_EQ(dialog.text(), c.shown);
        ASSERT_TRUE(dialog.findChild<QLabel*>());
        EXPECT_EQ(dialog.findChild<QLabel*>()->text(), c.label);
        // Only the sounding-message dialog carries the prop check box; for the other four,
        // propBox() returns null.
        EXPECT_EQ(dialog.propBox() != nullptr, c.which == ProfileText::SoundingMessage) << c.caption;
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(dialog.parent(), nullptr);
        EXPECT_TRUE(dialog.isModal());
    }
}

// Ctrl+Return breaks the line inside the edit, while a plain Return accepts the dialog, hides it
// and runs onConfirmed.
TEST_F(StationDialogs, LinesTypedInTheQtcDialogJoinWithoutABlank) {
    StationTextDialog dialog(ProfileText::QtcMessage, station->profile, station->flags);
    bool focused = false;
    dialog.onConfirmed = [&focused] { focused = true; };
    dialog.show();
    dialog.setText("");
    // Ctrl+Enter breaks the line; Enter is OK.
    type(dialog.edit(), "CQ CQ");
    press(dialog.edit(), Qt::Key_Return, "\r", Qt::ControlModifier);
    type(dialog.edit(), "de G0ABC");
    EXPECT_EQ(dialog.text(), "CQ CQ\nde G0ABC");
    press(dialog.edit(), Qt::Key_Return, "\r");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // The stored message loses the line break with nothing in its place: "CQ CQ\nde G0ABC" is kept
    // as "CQ CQde G0ABC".
    EXPECT_EQ(station->profile.qtcMessage, "CQ CQde G0ABC");
    EXPECT_TRUE(focused);
}

TEST_F(StationDialogs, CancelCloseBoxAndEscapeKeepTheField) {
    station->profile.qth = "Dover";
    StationTextDialog dialog(ProfileText::Qth, station->profile, station->flags);
    dialog.show();
    dialog.setText("Calais");
    // Escape, in the edit or on the dialog, closes nothing.
    press(dialog.edit(), Qt::Key_Escape, "\x1b");
    // Escape goes first to the edit and then to the dialog itself; neither press hides the dialog.
    press(&dialog, Qt::Key_Escape, "\x1b");
    EXPECT_TRUE(dialog.isVisible());
    dialog.cancelButton()->click();
    EXPECT_FALSE(dialog.isVisible());
    // Cancel throws away "Calais", so the profile still holds the text the dialog opened with.
    EXPECT_EQ(station->profile.qth, "Dover");

    StationTextDialog again(ProfileText::Qth, station->profile, station->flags);
    again.show();
    again.setText("Calais");
    // close() stands for the close box, which also keeps the old field.
    again.close();  // the close box
    EXPECT_EQ(station->profile.qth, "Dover");
}

TEST_F(StationDialogs, PropActsAtOnceAndSurvivesCancel) {
    station->flags.propSounding = false;
    station->profile.soundingMessage = "No message";
    StationTextDialog dialog(ProfileText::SoundingMessage, station->profile, station->flags);
    dialog.show();
    EXPECT_FALSE(dialog.propBox()->isChecked());
    dialog.setText("changed");
    // The prop box writes into station->flags as soon as it is clicked, not on OK, so the Cancel
    // that follows keeps the flag but drops the edited text.
    dialog.propBox()->click();
    EXPECT_TRUE(station->flags.propSounding);
    dialog.cancelButton()->click();
    EXPECT_TRUE(station->flags.propSounding);
    EXPECT_EQ(station->profile.soundingMessage, "No message");

    // A new dialog takes its check state from the flags, which shows that the change outlived the
    // cancelled dialog.
    StationTextDialog next(ProfileText::SoundingMessage, station->profile, station->flags);
    EXPECT_TRUE(next.propBox()->isChecked());
    next.propBox()->click();
    EXPECT_FALSE(station->flags.propSounding);
}

TEST_F(StationDialogs, ANewLocatorGoesOutWithTheNextPropSounding) {
    StationTextDialog dialog(ProfileText::LocatorPower, station->profile, station->flags);
    dialog.show();
    dialog.setText("JO01ab37");
    dialog.okButton()->click();
    // OK stores the typed locator together with its check characters, "JO01ab37" becoming
    // "JO01ab375c".
    EXPECT_EQ(station->profile.locatorWithCrc, "JO01ab375c");

    station->flags.propSounding = true;
    station->flags.soundingTextOn = true;
    transmitWindow.replace("");
    // With prop sounding and sounding text both on, the sound command writes a blank and the
    // stored locator-with-check into the emptied transmit window.
    runCommand(*station, kSoundButton);
    EXPECT_EQ(transmitWindow.text(), " JO01ab375c");
}

TEST_F(StationDialogs, TextCrossesToWindows1252AndBackAndIsCutToCapacity) {
    StationTextDialog dialog(ProfileText::Callsign, station->profile, station->flags);
    dialog.show();
    // The input is 106 characters: the six of "DL1ÄB " followed by 100 x's.
    dialog.setText(QString::fromUtf8("DL1\u00c4B ") + QString(100, 'x'));
    dialog.okButton()->click();
    // On OK the text is converted to Windows-1252, Ä becoming the single byte 0xC4, and cut to 79
    // bytes: the six leading bytes plus 73 x's.
    EXPECT_EQ(station->profile.callsign, "DL1\xc4" "B " + std::string(73, 'x'));
    StationTextDialog again(ProfileText::Callsign, station->profile, station->flags);
    // Reopening converts back from Windows-1252, so the same Ä appears again as Unicode text.
    EXPECT_TRUE(again.text().startsWith(QString::fromUtf8("DL1\u00c4B x")));
}

TEST(AlertWindow, ShowsTheTextCentredAndEscapeKeepsIt) {
    // An alert that came on 5 March 2026 at 09:07, with a Windows-1252 e-acute.
    const std::string text = alertWindowText({"XYZ", "need help caf\xe9"}, LocalTime{2026, 3, 5, 9, 7, 30});
    // The alert is made with new and no parent; it has to delete itself once OK is clicked.
    auto* alert = new AlertDialog(fromWindows1252(text));
    int closed = 0, ok = 0;
    alert->onClosed = [&closed] { ++closed; };
    alert->onOk = [&ok] { ++ok; };
    alert->show();
    EXPECT_EQ(alert->windowTitle(), "ALERT");
    EXPECT_EQ(alert->textEdit()->toPlainText(), QString::fromUtf8("At 05/03/2026, 09:07, XYZ sent:need help caf\u00e9"));
    EXPECT_EQ(alert->textEdit()->alignment(), Qt::AlignHCenter);
    EXPECT_EQ(alert->parent(), nullptr);
    EXPECT_FALSE(alert->isModal());
    // Escape neither closes the alert nor runs onClosed.
    press(alert, Qt::Key_Escape, "\x1b");
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(closed, 0);
    QPointer<AlertDialog> watched(alert);
    alert->okButton()->click();
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(closed, 1);
    // Flushing the deferred deletions shows that OK scheduled the dialog's own deletion; the
    // QPointer has become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

// The desktop station, not started: no sound, no radio, its window offscreen.
class DesktopKeys : public ::testing::Test {
protected:
    QTemporaryDir folder;
    MainWindow window;
    // Members are built in the order they are declared, so the folder and the window exist before
    // the desktop that takes them, and station can refer into the desktop.
    DesktopStation desktop{folder.path().toStdString(), window};
    Station& station = desktop.station();

    void carryOut() { desktop.command(0); }  // carries out what the station asked of the screen
    std::vector<AlertDialog*> alertsOpen() const {
        std::vector<AlertDialog*> open;
        // Alerts have no parent, so they are looked for among all top-level widgets, keeping only
        // the visible ones.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* a = dynamic_cast<AlertDialog*>(w); a && a->isVisible()) open.push_back(a);
        }
        return open;
    }
};

TEST_F(DesktopKeys, TwoAlertsOpenAtOnceEachAcknowledgeWhenClosed) {
    window.transmitWindow().replace("");
    station.ports.ui.openAlert({"XYZ", "need help"}, "At 05/03/2026, 09:07, XYZ sent:need help");
    station.ports.ui.openAlert({"G0ABC", "qrv?"}, "At 05/03/2026, 09:08, G0ABC sent:qrv?");
    // openAlert only queues the request; the dialogs appear once carryOut lets the desktop act on
    // it, and opening one acknowledges nothing.
    EXPECT_TRUE(alertsOpen().empty());  // not inside the pump's turn: after it
    carryOut();
    auto open = alertsOpen();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(window.transmitWindow().text(), "");
    // The two alerts are told apart by their text because the list of top-level widgets has no set
    // order.
    AlertDialog* second = open[0]->textEdit()->toPlainText().contains("G0ABC") ? open[0] : open[1];
    AlertDialog* first = second == open[0] ? open[1] : open[0];
    second->close();  // the close box
    // Each alert appends "<sender> Alert ack" when it closes, by close box or by OK, so the
    // acknowledgements follow the order of closing, not of opening.
    EXPECT_EQ(window.transmitWindow().text(), "G0ABC Alert ack");
    first->okButton()->click();
    EXPECT_EQ(window.transmitWindow().text(), "G0ABC Alert ackXYZ Alert ack");
    EXPECT_TRUE(alertsOpen().empty());
}

TEST_F(DesktopKeys, TypingWaitsForTheStationsPicture) {
    TransmitWidget& tx = window.transmitWindow();
    tx.replace("");
    type(&tx, "ab");
    press(&tx, Qt::Key_Backspace, "\b");
    station.flags.pictureSending = true;
    type(&tx, "cd");
    press(&tx, Qt::Key_Backspace, "\b");
    press(&tx, Qt::Key_V, "\x16", Qt::ControlModifier);
    // Only "a" survives: "ab" less one Backspace; while a picture is being sent, typed text,
    // Backspace and Ctrl+V all leave the window unchanged.
    EXPECT_EQ(tx.text(), "a");
    // Keys that type nothing still move the caret.
    press(&tx, Qt::Key_Left);
    station.flags.pictureSending = false;
    type(&tx, "x");
    // Key_Left moved the caret to the start during the picture, so "x" goes in before "a".
    EXPECT_EQ(tx.text(), "xa");
}

TEST_F(DesktopKeys, F1CopiesTheSelectedHeardListItem) {
    struct Case { bool active, picture; int row; const char* text; };
    // The heard-list item is inserted only in active mode, with no picture being sent and a row
    // selected; row -1 selects nothing.
    const Case cases[] = {
        {true, false, 1, "G0ABCde "},
        {true, false, 0, "allcallde "},
        {false, false, 1, "de "},
        {true, true, 1, "de "},
        {true, false, -1, "de "},
    };
    station.protocol.heardList.items = {"allcall", "G0ABC"};
    window.showHeardList(station.protocol.heardList.items);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Case& c : cases) {
        station.flags.activeMode = c.active;
        station.flags.pictureSending = c.picture;
        window.heardList().setCurrentRow(c.row);
        TransmitWidget& tx = window.transmitWindow();
        tx.replace("de ");
        // The caret is put at the start, so a copied item lands before "de ".
        tx.moveCursor(QTextCursor::Start);  // the item goes in at the caret
        tx.setFocus();
        QTest::keyClick(&tx, Qt::Key_F1);
        EXPECT_EQ(tx.text(), c.text) << c.row << c.active << c.picture;
        if (std::string(c.text) != "de ") {
            // After an insertion the caret ends up after the whole text, not just after the item.
            EXPECT_EQ(tx.textCursor().position(), static_cast<int>(tx.length()));
        }
    }
}

TEST_F(DesktopKeys, RightClicksOnQtcAndQthOpenTheirDialogs) {
    station.profile.qtcMessage = "CQ";
    station.profile.qth = "Dover";
    struct Case { int button; const char* caption; const std::string* field; };
    const Case cases[] = {{kQtcButton, "QTC message", &station.profile.qtcMessage},
                          {kQthButton, "QTH, location", &station.profile.qth}};
    for (const Case& c : cases) {
        QString seen;
        // The right click opens a modal dialog whose loop keeps mouseClick waiting; this
        // zero-delay timer fires inside that loop to read, fill and confirm the dialog.
        QTimer::singleShot(0, [&seen] {
            auto* dialog = dynamic_cast<StationTextDialog*>(QApplication::activeModalWidget());
            // With no modal dialog open the callback returns without doing anything, so the
            // expectations below fail.
            if (!dialog) return;
            seen = dialog->windowTitle() + ":" + dialog->text();
            dialog->setText("new\ntext");
            dialog->okButton()->click();
        });
        QTest::mouseClick(window.button(c.button), Qt::RightButton);
        EXPECT_EQ(seen.section(':', 0, 0), c.caption);
        // The confirmed "new\ntext" is stored without its line break, as "newtext".
        EXPECT_EQ(*c.field, "newtext");
    }
}

TEST_F(DesktopKeys, AfterTheCallsignDialogTitleAndListingsFollowEvenOnCancel) {
    // The shared folder is created first so that the listing files have a folder to go into.
    std::filesystem::create_directories(station.paths.sharedFolder);
    station.profile.callsign = "G0ABC";
    // The cancelled pass comes first: the title and the Short. and Long. files must name the
    // callsign that was kept, even though nothing changed.
    for (bool confirm : {false, true}) {
        QTimer::singleShot(0, [confirm] {
            auto* dialog = dynamic_cast<StationTextDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            dialog->setText("G1XYZ");
            (confirm ? dialog->okButton() : dialog->cancelButton())->click();
        });
        desktop.command(4050);
        const std::string call = confirm ? "G1XYZ" : "G0ABC";
        EXPECT_EQ(station.profile.callsign, call);
        EXPECT_EQ(window.windowTitle().toStdString(), " VEREVAV v1.00  " + call);
        EXPECT_TRUE(std::filesystem::exists(station.paths.sharedFolder / ("Short." + call))) << call;
        EXPECT_TRUE(std::filesystem::exists(station.paths.sharedFolder / ("Long." + call))) << call;
    }
}

}  // namespace
}  // namespace verevav
