// The station on the desktop keyed through Hamlib, in one process: real sound
// streams on a private sound server, the window on Qt's offscreen platform,
// the rig the library's dummy in this process or rigctld on the loopback.
// Each transmission keys and unkeys the rig once; the dial is shown and noted
// for received messages; a rigctld that stops is told once while the station
// goes on receiving, and its return too.

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "app/desktop_station.h"
#include "app/radio/hamlib_dialog.h"
#include "app/radio/rig_settings_dialog.h"
#include "selcall/header_detection.h"
#include "station/call_frame.h"
#include "station/commands.h"
#include "station/own_settings.h"
#include "station/run_mode.h"
#include "tests/app/pty_pair.h"
#include "tests/app/rigctld.h"
#include "tests/app/sound_server.h"
#include "tests/read_file.h"

namespace verevav {
namespace {

const QString kHamlib = "Hamlib";

std::vector<QMessageBox*> boxes(const QString& caption) {
    std::vector<QMessageBox*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == caption)
            found.push_back(box);
    return found;
}

// Qt's events for a while, the pump turning.
void runEventsFor(int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
}

class HamlibOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::SoundServer::installed()) GTEST_SKIP() << "pulseaudio is needed";
        ASSERT_TRUE(air.start()) << air.error();
        air.route("cable");
        work = folder.path().toStdString();
        std::ofstream setup(work / "VEZIVUz100_setup.txt");
        setup << "none\n9600\nN\n8\n1\n6\n30\nG0TST\n0\n0\nCQ\nhere\n"
              << "FEFE76E01C0001FD\nFEFE76E01C0000FD\n0\n0\n943\n575\nAA99zz30\nNo message\n";
        answers.setInterval(50);
        QObject::connect(&answers, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                ++modalBoxes;
                box->accept();
            } else if (auto* dialog = qobject_cast<RigSettingsDialog*>(modal)) {
                for (KeyingMode mode : {KeyingMode::Ptt, KeyingMode::Cat, KeyingMode::CatFromFile})
                    modesShownChecked += dialog->modeButton(mode)->isChecked() ? 1 : 0;
                dialog->cancelButton()->click();
            }
        });
        answers.start();
    }
    bool startRigctld() {
        if (!testing::Rigctld::installed()) return false;
        return daemon.start();
    }
    // Started as an operator starts it with the rig chosen in the Hamlib
    // dialog before: the PTT/CAT dialog comes, shows none of its modes, and
    // is cancelled; keying stays with Hamlib.
    void start(const HamlibSettings& rig) {
        OwnSettings own;
        own.keying = KeyingMode::Hamlib;
        own.hamlib = rig;
        ASSERT_TRUE(saveOwnSettings(ownSettingsFile(work), own));
        modesShownChecked = 0;
        startAsSaved();
        EXPECT_EQ(modesShownChecked, 0);
    }
    void startAsSaved() {
        window = std::make_unique<MainWindow>();
        station = std::make_unique<DesktopStation>(work, *window);
        window->onClose = [this] { station->stop(); };
        ASSERT_EQ(station->start(), DesktopStation::StartResult::Running);
        EXPECT_EQ(station->station().flags.runMode, RunMode::Receiving);
        station->command(229);  // TX inhibit off: the silent cable must not count as a busy channel
    }
    void transmit() {
        station->station().ports.transmitWindow.replace("test de G0TST");
        station->command(309);
        ASSERT_EQ(station->station().flags.runMode, RunMode::Transmitting);
    }
    bool until(const std::function<bool()>& done) { return testing::processEventsUntil(done); }
    void TearDown() override {
        station.reset();
        window.reset();
    }

    testing::SoundServer air;
    testing::Rigctld daemon;
    QTemporaryDir folder;
    std::filesystem::path work;
    QTimer answers;
    int modalBoxes = 0;
    int modesShownChecked = 0;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DesktopStation> station;
};

// Through the dummy rig in this process and through rigctld: each
// transmission sets the PTT once and clears it once; a pause and a receive
// that end no transmission ask nothing of the rig; closing the window while
// transmitting unkeys it.
TEST_F(HamlibOnTheDesktop, EachTransmissionKeysAndUnkeysTheRigOnce) {
    for (bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "rigctld" : "dummy rig");
        if (shared && !startRigctld()) GTEST_SKIP() << "rigctld and rigctl are needed (libhamlib-utils)";
        start(shared ? HamlibSettings{kHamlibNetworkModel, daemon.address(), 0, HamlibPtt::Cat, ""}
                     : HamlibSettings{kHamlibDummyModel, "", 0, HamlibPtt::Cat, ""});
        HamlibRig& rig = station->hamlib();
        ASSERT_TRUE(until([&] { return station->dial().has_value(); }));
        for (int transmission = 1; transmission <= 3; ++transmission) {
            transmit();
            ASSERT_TRUE(until([&] { return rig.counts().keyed == transmission; }));
            if (shared) {
                EXPECT_EQ(daemon.ask("t"), "1");
            }
            station->command(transmission == 2 ? kPauseButton : kRxButton);
            ASSERT_TRUE(until([&] { return rig.counts().unkeyed == transmission; }));
            if (shared) {
                EXPECT_EQ(daemon.ask("t"), "0");
            }
            station->command(kRxButton);
            station->command(kPauseButton);
            station->command(kRxButton);
        }
        runEventsFor(300);
        EXPECT_EQ(rig.counts().keyed, 3);
        EXPECT_EQ(rig.counts().unkeyed, 3);

        transmit();
        ASSERT_TRUE(until([&] { return rig.counts().keyed == 4; }));
        window->close();  // as the operator closes it
        EXPECT_TRUE(station->stopped());
        EXPECT_EQ(rig.counts().unkeyed, 4) << "the end waits for the rig to be unkeyed";
        if (shared) {
            EXPECT_EQ(daemon.ask("t"), "0");
        }
        EXPECT_EQ(modalBoxes, 0);
        EXPECT_TRUE(boxes(kHamlib).empty());
        TearDown();
    }
}

// The dial read from the rig is shown in the menu bar and told to whoever
// listens; each received message notes it in the program's own dial log,
// and the message log keeps its records as they were.
TEST_F(HamlibOnTheDesktop, TheDialIsShownAndNotedForEachReceivedMessage) {
    if (!startRigctld()) GTEST_SKIP() << "rigctld and rigctl are needed (libhamlib-utils)";
    ASSERT_EQ(daemon.ask("F 7074000"), "");
    ASSERT_EQ(daemon.ask("M USB 2400"), "");
    start({kHamlibNetworkModel, daemon.address(), 0, HamlibPtt::Cat, ""});
    std::vector<DialReading> told;
    station->onDialChanged = [&told](const DialReading& dial) { told.push_back(dial); };
    std::vector<std::int64_t> dialEvents;  // what the local API's clients hear
    station->events().listen([&dialEvents](const StationEvent& event, std::int64_t, const QDateTime&) {
        if (event.kind == EventKind::DialFrequency) dialEvents.push_back(event.number);
    });
    ASSERT_TRUE(until([&] { return window->dialShown() == "7.074000 MHz USB"; })) << window->dialShown().toStdString();

    ASSERT_EQ(daemon.ask("F 14074000"), "");  // the operator, or a logbook program, tunes the rig
    ASSERT_TRUE(until([&] { return window->dialShown() == "14.074000 MHz USB"; })) << "read again within seconds";
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), (DialReading{14074000, "USB"}));
    ASSERT_FALSE(dialEvents.empty());
    EXPECT_EQ(dialEvents.back(), 14074000);

    const std::string framed = framedText("G0TST hello", "G0ABC", true, true);
    for (char c : std::string_view(framed).substr(0, framed.size() - 1)) {
        station->station().receiver->rxHistory.append(c);
        onDecodedCharacter(station->station().protocol, c);
    }
    const std::string dialLog = readFile(work / "Diallog.txt");
    EXPECT_NE(dialLog.find(", message, G0ABC, 14074000, USB\n"), std::string::npos) << dialLog;
    const std::string messageLog = readFile(station->station().paths.messageLog);
    ASSERT_NE(messageLog.find("G0ABC, "), std::string::npos);
    EXPECT_EQ(messageLog.find("14074000"), std::string::npos) << "the message log is as it always was";
    station->stop();
}

// rigctld goes away mid-run: said once in a box that stops nothing, the dial
// marked, the station receiving and able to transmit meanwhile; when it is
// back, said so.
TEST_F(HamlibOnTheDesktop, ARigctldThatStopsIsToldOnceAndReceivingGoesOn) {
    if (!startRigctld()) GTEST_SKIP() << "rigctld and rigctl are needed (libhamlib-utils)";
    start({kHamlibNetworkModel, daemon.address(), 0, HamlibPtt::Cat, ""});
    ASSERT_TRUE(until([&] { return station->dial().has_value(); }));

    daemon.stop();
    ASSERT_TRUE(until([] { return !boxes(kHamlib).empty(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(boxes(kHamlib).front()->text().toStdString().find("does not answer"), std::string::npos);
    EXPECT_TRUE(window->dialShown().endsWith("(no answer)")) << window->dialShown().toStdString();
    boxes(kHamlib).front()->accept();  // read and closed: were it told again, a new box would open

    const std::int64_t turns = station->pumpTiming().turns;
    const std::int64_t samples = station->station().receiver->samplesReceived;
    transmit();  // keying waits for the rig; the station does not
    runEventsFor(2000);
    station->command(kRxButton);
    runEventsFor(5000);  // more than one reading of the dial, each trying rigctld again
    EXPECT_GT(station->pumpTiming().turns - turns, 300) << "the pump stood still";
    EXPECT_GT(station->station().receiver->samplesReceived - samples, 20000) << "received audio stood still";
    EXPECT_TRUE(boxes(kHamlib).empty()) << "told once";
    EXPECT_EQ(station->hamlib().counts().keyed, 0);

    ASSERT_TRUE(daemon.start());
    ASSERT_TRUE(until([] { return !boxes(kHamlib).empty(); }));
    ASSERT_EQ(boxes(kHamlib).size(), 1u);
    EXPECT_TRUE(boxes(kHamlib).front()->text().contains("answers through Hamlib again"));
    EXPECT_FALSE(window->dialShown().endsWith("(no answer)"));
    EXPECT_EQ(daemon.ask("t"), "0");
    EXPECT_EQ(modalBoxes, 0);
    station->stop();
}

// From the menu: the dummy rig found by a search, tested (the outcome comes
// back into the open dialog while the pump turns), then applied; the next
// transmission keys it and the choice is kept. Unticked and applied, keying
// goes back to the PTT/CAT dialog's PTT.
TEST_F(HamlibOnTheDesktop, TheDialogTestsAppliesAndLeavesHamlib) {
    startAsSaved();  // a station that never used Hamlib
    enum class Step { TestThenApply, Untick } step = Step::TestThenApply;
    QString tested;
    QTimer operatorHand;
    operatorHand.setInterval(50);
    QObject::connect(&operatorHand, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<HamlibDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (step == Step::Untick) {
            dialog->useBox()->setChecked(false);
            return dialog->applyButton()->click();
        }
        if (tested.isEmpty() && dialog->resultLabel()->text().isEmpty()) {
            dialog->searchBox()->setText("hamlib dummy");
            dialog->testButton()->click();
        } else if (dialog->resultLabel()->text().startsWith("Keyed")) {
            tested = dialog->resultLabel()->text();
            dialog->useBox()->setChecked(true);
            dialog->applyButton()->click();
        }
    });
    operatorHand.start();
    station->command(kHamlibItem);
    EXPECT_TRUE(tested.startsWith("Keyed for one second and back to receive. The dial reads ")) << tested.toStdString();
    EXPECT_TRUE(station->hamlib().opened());
    EXPECT_EQ(readFile(ownSettingsFile(work)), "keying=hamlib\nhamlib_model=1\nhamlib_baud=0\nhamlib_ptt=cat\n");
    transmit();
    ASSERT_TRUE(until([&] { return station->hamlib().counts().keyed == 2; })) << "the test's keying, then this one";
    station->command(kRxButton);
    ASSERT_TRUE(until([&] { return station->hamlib().counts().unkeyed == 2; }));

    step = Step::Untick;
    station->command(kHamlibItem);
    EXPECT_FALSE(station->hamlib().opened());
    EXPECT_EQ(readFile(ownSettingsFile(work)), "keying=ptt\nhamlib_model=1\nhamlib_baud=0\nhamlib_ptt=cat\n");
    ASSERT_TRUE(until([&] { return window->dialShown().isEmpty(); }));
    transmit();
    runEventsFor(300);
    EXPECT_EQ(station->hamlib().counts().keyed, 2) << "keyed by the PTT/CAT port now";
    station->stop();
}

}  // namespace
}  // namespace verevav
