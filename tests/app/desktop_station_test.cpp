// The station on the desktop, in one process: real sound streams on a
// private sound server, the radio on a pseudo-terminal, the window on Qt's
// offscreen platform. Whatever goes wrong (the operator closing while
// transmitting, the sound server dying, a lost or refusing serial port, a
// stranger's request the station cannot serve), the radio hears the receive
// command, the station goes on, and the setup file keeps what it held.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QRadioButton>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <memory>
#include <vector>
#include <sys/stat.h>

#include "app/desktop_station.h"
#include "app/radio/rig_settings_dialog.h"
#include "app/window/text_window.h"
#include "modal_answers.h"
#include "pty_pair.h"
#include "rig/port_name.h"
#include "rig/rig_state.h"
#include "selcall/header_detection.h"
#include "station/call_frame.h"
#include "station/run_mode.h"
#include "sound_server.h"
#include "tests/read_file.h"

namespace verevav {
namespace {

using namespace std::string_literals;

std::string zeroPadded(std::string bytes) {
    bytes.resize(kRigCommandBytes, '\0');
    return bytes;
}

// Answers the dialogs of the start-up as an operator would: the keying mode
// and Apply in the PTT/CAT dialog, OK in any modal message box (a pty refuses
// the modem lines, which the dialog reports).
class Operator {
public:
    explicit Operator(KeyingMode mode = KeyingMode::Cat) : mode_(mode) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] { act(); });
        timer_.start();
    }
    int messages = 0;

private:
    void act() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            ++messages;
            box->accept();
        } else if (auto* rig = qobject_cast<RigSettingsDialog*>(modal)) {
            rig->modeButton(mode_)->click();
            // Apply opens message boxes of its own: clicked from the event loop, so this returns first.
            QMetaObject::invokeMethod(rig->applyButton(), &QPushButton::click, Qt::QueuedConnection);
        }
    }
    KeyingMode mode_;
    QTimer timer_;
};

// The message boxes on screen with this caption.
std::vector<QMessageBox*> boxes(const QString& caption) {
    std::vector<QMessageBox*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowTitle() == caption)
            found.push_back(box);
    return found;
}

// A station with its radio on a pseudo-terminal (the port and "76,ICOM 7200"
// chosen before) and its sound on a private sound server.
class OnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::SoundServer::installed()) GTEST_SKIP() << "pulseaudio is needed";
        ASSERT_TRUE(air.start()) << air.error();
        air.route("cable");
        if (!pty.started()) GTEST_SKIP() << "socat is needed";
        work = folder.path().toStdString();
        std::ofstream setup(work / "VEZIVUz100_setup.txt");
        setup << pty.programEnd() << "\n9600\nN\n8\n1\n6\n30\nG0TST\n0\n0\nCQ\nhere\n"
              << "FEFE76E01C0001FD\nFEFE76E01C0000FD\n0\n0\n943\n575\nAA99zz30\nNo message\n";
    }
    // Started as an operator starts it, keying by mode.
    void start(KeyingMode mode = KeyingMode::Cat) {
        window = std::make_unique<MainWindow>();
        station = std::make_unique<DesktopStation>(work, *window);
        // Closing stops the station as in the program, which then also ends
        // its event loop: Qt would keep that request in this process and end
        // the next test's dialogs at once. The desktop scripts see the exit.
        window->onClose = [this] { station->stop(); };
        op = std::make_unique<Operator>(mode);
        ASSERT_EQ(station->start(), DesktopStation::StartResult::Running);
        modalBoxesAtStart = op->messages;
        EXPECT_EQ(window->windowTitle(), " VEREVAV v1.00  G0TST");
        EXPECT_TRUE(pty.drain().empty());  // Apply keys nothing
        station->command(229);  // TX inhibit off: the silent cable must not count as a busy channel
    }
    void transmit(const std::string& text) {
        station->station().ports.transmitWindow.replace(text);
        station->command(309);
        EXPECT_EQ(station->station().flags.runMode, RunMode::Transmitting);
    }
    // Closes the window as the operator does; the setup file must keep the callsign.
    void closeAndCheckTheSetup() {
        EXPECT_EQ(op->messages, modalBoxesAtStart) << "a modal box stopped the station";
        window->close();
        EXPECT_TRUE(station->stopped());
        EXPECT_NE(readFile(work / "VEZIVUz100_setup.txt").find("\nG0TST\n"), std::string::npos);
    }
    void TearDown() override {
        station.reset();
        window.reset();
        op.reset();
    }

    testing::SoundServer air;
    testing::PtyPair pty;
    QTemporaryDir folder;
    std::filesystem::path work;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<DesktopStation> station;
    std::unique_ptr<Operator> op;  // answers modal boxes, which none of these should open
    int modalBoxesAtStart = 0;
};

const std::string kTransmitFrame = zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x01\xFD"s);
const std::string kReceiveFrame = zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x00\xFD"s);

TEST_F(OnTheDesktop, ClosingWhileTransmittingUnkeysTheRadioAndSavesTheSetup) {
    start();
    transmit("test de G0TST");
    EXPECT_EQ(pty.read(kRigCommandBytes), kTransmitFrame);

    window->close();  // as the operator closes it
    EXPECT_TRUE(station->stopped());
    EXPECT_EQ(pty.read(kRigCommandBytes), kReceiveFrame);
    const std::string saved = readFile(work / "VEZIVUz100_setup.txt");
    // The port is kept by a name that opens the same device again.
    struct stat kept {}, used {};
    ASSERT_EQ(::stat(portDevicePath(saved.substr(0, saved.find('\n'))).c_str(), &kept), 0);
    ASSERT_EQ(::stat(pty.programEnd().c_str(), &used), 0);
    EXPECT_EQ(kept.st_rdev, used.st_rdev);
    EXPECT_NE(saved.find("\nG0TST\n"), std::string::npos);
}

using testing::ModalAnswers;

class DesktopStarts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::SoundServer::installed()) GTEST_SKIP() << "pulseaudio is needed";
        ASSERT_TRUE(air.start()) << air.error();
        air.route("cable");
        if (!pty.started()) GTEST_SKIP() << "socat is needed";
        work = folder.path().toStdString();
        std::ofstream setup(work / "VEZIVUz100_setup.txt");
        setup << pty.programEnd() << "\n9600\nN\n8\n1\n6\n30\nG0TST\n0\n0\nCQ\nhere\n"
              << "FEFE76E01C0001FD\nFEFE76E01C0000FD\n0\n0\n943\n575\nAA99zz30\nNo message\n";
    }

    testing::SoundServer air;
    testing::PtyPair pty;
    QTemporaryDir folder;
    std::filesystem::path work;
};

// The PTT/CAT dialog at start offers the keying mode applied last time, so
// that Enter restores it; Cancel leaves the radio unkeyed as ever, and the
// mode stays remembered.
TEST_F(DesktopStarts, TheKeyingModeAppliedLastIsOfferedAtTheNextStart) {
    enum class Answer { ChooseCatThenEnter, Enter, Cancel };
    struct Start {
        Answer answer;
        KeyingMode shownChecked;
        std::string keyedWith;  // what the radio's port hears on TX
    };
    const std::string catTransmit = zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x01\xFD"s);
    const Start starts[] = {
        {Answer::ChooseCatThenEnter, KeyingMode::Ptt, catTransmit},  // a new station offers PTT
        {Answer::Enter, KeyingMode::Cat, catTransmit},
        {Answer::Cancel, KeyingMode::Cat, ""},
        {Answer::Enter, KeyingMode::Cat, catTransmit},
    };
    for (const Start& start : starts) {
        SCOPED_TRACE(static_cast<int>(&start - starts));
        std::optional<KeyingMode> shown;
        QPointer<QWidget> answered;
        ModalAnswers answers([&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) box->accept();  // the pty's modem lines
            auto* rig = qobject_cast<RigSettingsDialog*>(modal);
            if (!rig || answered == rig) return;
            answered = rig;
            for (KeyingMode mode : {KeyingMode::Ptt, KeyingMode::Cat, KeyingMode::CatFromFile})
                if (rig->modeButton(mode)->isChecked()) shown = mode;
            if (start.answer == Answer::Cancel) return rig->cancelButton()->click();
            if (start.answer == Answer::ChooseCatThenEnter) rig->modeButton(KeyingMode::Cat)->click();
            // Apply opens message boxes of its own: pressed from the event loop, so this returns first.
            QTimer::singleShot(0, rig, [rig] {
                QWidget* focus = rig->focusWidget() ? rig->focusWidget() : rig;
                QTest::keyClick(focus, Qt::Key_Return);
            });
        });
        MainWindow window;
        DesktopStation station(work, window);
        ASSERT_EQ(station.start(), DesktopStation::StartResult::Running);
        EXPECT_EQ(shown, start.shownChecked);

        station.command(229);  // TX inhibit off: the silent cable must not count as a busy channel
        station.station().ports.transmitWindow.replace("test");
        station.command(309);
        EXPECT_EQ(start.keyedWith.empty() ? pty.drain() : pty.read(kRigCommandBytes), start.keyedWith);
        // As closing the window does, but leaving the event loops of the next start running.
        station.stop();
        pty.drain();
        EXPECT_EQ(readFile(work / "verevav.ini"), "keying=cat\n");
    }
}

// File > Open Heard station log shows the log in the program's own viewer,
// and says so when there is none yet; Soundcard > Audio devices says so when
// no mixer program is installed.
TEST_F(DesktopStarts, MenuItemsAnswerWithoutADesktopOpener) {
    std::vector<QString> boxes;
    ModalAnswers answers([&boxes](QWidget* modal) {
        if (auto* rig = qobject_cast<RigSettingsDialog*>(modal)) return rig->cancelButton()->click();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            boxes.push_back(box->windowTitle());
            box->accept();
        }
    });
    MainWindow window;
    DesktopStation station(work, window);
    ASSERT_EQ(station.start(), DesktopStation::StartResult::Running);

    auto shownLog = [&station] {
        station.command(201);
        QApplication::processEvents();
        std::vector<QString> texts;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* log = dynamic_cast<TextWindow*>(top);
            if (!log || !log->isVisible()) continue;
            texts.push_back(log->windowTitle() + "|" + log->findChild<QTextBrowser*>()->toPlainText());
            log->close();
        }
        return texts;
    };
    const std::vector<QString> none = shownLog();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(none[0].startsWith("Heardlog.txt|No station has been heard yet.")) << none[0].toStdString();
    std::ofstream(station.station().paths.heardLog, std::ios::binary) << "DL1XYZ 14:02 snr=-17 \xe9\n";
    EXPECT_EQ(shownLog(), (std::vector<QString>{QString::fromUtf8("Heardlog.txt|DL1XYZ 14:02 snr=-17 \u00e9\n")}));
    // A FIFO in the log's place (nothing writes to it) is not waited for.
    std::filesystem::remove(station.station().paths.heardLog);
    ASSERT_EQ(::mkfifo(station.station().paths.heardLog.c_str(), 0600), 0);
    const std::vector<QString> fifo = shownLog();
    ASSERT_EQ(fifo.size(), 1u);
    EXPECT_TRUE(fifo[0].startsWith("Heardlog.txt|No station has been heard yet.")) << fifo[0].toStdString();

    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", folder.path().toUtf8());  // no mixer program on it
    station.command(212);
    qputenv("PATH", path);
    EXPECT_EQ(boxes, (std::vector<QString>{"Audio devices"}));
    station.stop();
}

// The sound server dies in the middle of a transmission: the station goes to
// receive and unkeys the radio at once, says so once in a box that stops
// nothing, and goes on; when the server is back it says so and receives.
TEST_F(OnTheDesktop, ASoundServerLostWhileTransmittingUnkeysAndComesBack) {
    start();
    transmit("a long text that the lost sound server cuts short de G0TST");
    EXPECT_EQ(pty.read(kRigCommandBytes), kTransmitFrame);
    ASSERT_TRUE(testing::processEventsUntil([&] { return station->sound().isActive(StreamKind::Transmit); }));

    air.stop();
    EXPECT_EQ(pty.read(kRigCommandBytes), kReceiveFrame);
    EXPECT_FALSE(station->stopped());
    EXPECT_EQ(station->station().flags.runMode, RunMode::Receiving);
    ASSERT_TRUE(testing::processEventsUntil([] { return !boxes("Portaudio output error").empty(); }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_NE(boxes("Portaudio output error").front()->text().toStdString().find("Tried the system's default device"),
              std::string::npos);
    testing::settle();
    EXPECT_EQ(boxes("Portaudio output error").size() + boxes("Portaudio input error").size(), 1u) << "said once";

    ASSERT_TRUE(air.start()) << air.error();
    air.route("cable");
    ASSERT_TRUE(testing::processEventsUntil([] { return !boxes("Sound").empty(); }));
    EXPECT_TRUE(boxes("Portaudio output error").empty());
    EXPECT_TRUE(station->sound().isActive(StreamKind::Receive));
    const std::int64_t calls = station->sound().callbackTimes(StreamKind::Receive).calls();
    EXPECT_TRUE(testing::processEventsUntil(
        [&] { return station->sound().callbackTimes(StreamKind::Receive).calls() > calls + 10; }));
    EXPECT_EQ(pty.drain(), "");  // nothing keyed meanwhile
    closeAndCheckTheSetup();
}

// A stranger asks for a file of Shared/ as a picture: the station cannot send
// it and says so in a box. While the box is open the pump goes on turning and
// the station on receiving; the same request again leaves one box.
TEST_F(OnTheDesktop, AWarningFromARequestStopsNothing) {
    start();
    const auto request = [&] {
        const std::string framed = framedText("G0TST+[%SShort.G0TST]", "G0ABC", true, true);
        for (char c : std::string_view(framed).substr(0, framed.size() - 1)) {
            station->station().receiver->rxHistory.append(c);
            onDecodedCharacter(station->station().protocol, c);
        }
    };
    // Watches for the box from inside any event loop: the turns and the
    // received audio while it has been open for a second, then closes it.
    std::int64_t turnsOpen = -1, samplesOpen = -1, turnsAfter = -1, samplesAfter = -1;
    bool modal = false;
    QElapsedTimer open;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const auto found = boxes("Warning!");
        if (found.empty() || turnsAfter >= 0) return;
        if (turnsOpen < 0) {
            turnsOpen = station->pumpTiming().turns;
            samplesOpen = station->station().receiver->samplesReceived;
            modal = QApplication::activeModalWidget() != nullptr;
            open.start();
        } else if (open.elapsed() >= 1000) {
            turnsAfter = station->pumpTiming().turns;
            samplesAfter = station->station().receiver->samplesReceived;
            if (modal) found.front()->accept();  // lets a modal box's loop end
        }
    });
    watch.start();
    request();
    ASSERT_TRUE(testing::processEventsUntil([&] { return turnsAfter >= 0; }));
    EXPECT_FALSE(modal);
    EXPECT_GT(turnsAfter - turnsOpen, 20) << "the pump stood still while the box was open";
    EXPECT_GT(samplesAfter - samplesOpen, 2000) << "received audio stood still while the box was open";
    ASSERT_EQ(boxes("Warning!").size(), 1u);
    const QString text = boxes("Warning!").front()->text();
    EXPECT_TRUE(text.startsWith("Short.G0TST: ")) << text.toStdString();

    for (int i = 0; i < 3; ++i) {
        request();
        testing::processEventsUntil([&] { return !station->station().protocol.picture.send.sendWindowOpen; });
    }
    testing::settle();
    EXPECT_EQ(boxes("Warning!").size(), 1u) << "one box for one text";
    closeAndCheckTheSetup();
}

// Keying by PTT on a port without modem lines fails: said once, and the
// station goes on transmitting and receiving.
TEST_F(OnTheDesktop, KeyingThatFailsIsToldOnce) {
    start(KeyingMode::Ptt);
    for (int i = 0; i < 2; ++i) {
        transmit("test");
        station->command(308);
        testing::settle();
    }
    ASSERT_EQ(boxes("Comport Error").size(), 1u);
    EXPECT_NE(boxes("Comport Error").front()->text().toStdString().find("DTR and RTS"), std::string::npos);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(station->station().flags.runMode, RunMode::Receiving);
    closeAndCheckTheSetup();
}

// The far end of the serial line goes away (socat ends, as an adapter pulled
// out): said once, in a box that stops nothing; keying then does nothing.
TEST_F(OnTheDesktop, ALostSerialPortIsToldAndTheStationGoesOn) {
    start();
    pty.stop();
    ASSERT_TRUE(testing::processEventsUntil([] { return !boxes("Comport Error").empty(); }));
    EXPECT_NE(boxes("Comport Error").front()->text().toStdString().find("gone"), std::string::npos);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    transmit("test");
    station->command(308);
    testing::settle();
    EXPECT_EQ(boxes("Comport Error").size(), 1u);
    closeAndCheckTheSetup();
}

}  // namespace
}  // namespace verevav
