// The station on the desktop, in one process: real sound streams on a
// private sound server, the radio on a pseudo-terminal, the window on Qt's
// offscreen platform. An operator keys the radio by CAT and closes the
// program while transmitting: the radio must hear the receive command, and
// the setup file must keep the port.

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTextBrowser>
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
#include <sys/stat.h>

#include "app/desktop_station.h"
#include "app/radio/rig_settings_dialog.h"
#include "app/window/text_window.h"
#include "pty_pair.h"
#include "rig/port_name.h"
#include "rig/rig_state.h"
#include "sound_server.h"
#include "tests/read_file.h"

namespace verevav {
namespace {

using namespace std::string_literals;

std::string zeroPadded(std::string bytes) {
    bytes.resize(kRigCommandBytes, '\0');
    return bytes;
}

// Answers the dialogs of the start-up as an operator would: "Use CAT" and
// Apply in the PTT/CAT dialog, OK in any message box (a pty refuses the
// modem lines, which the dialog reports).
class Operator {
public:
    Operator() {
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
            rig->modeButton(KeyingMode::Cat)->click();
            // Apply opens message boxes of its own: clicked from the event loop, so this returns first.
            QMetaObject::invokeMethod(rig->applyButton(), &QPushButton::click, Qt::QueuedConnection);
        }
    }
    QTimer timer_;
};

TEST(DesktopStation, ClosingWhileTransmittingUnkeysTheRadioAndSavesTheSetup) {
    testing::SoundServer air;
    if (!testing::SoundServer::installed()) GTEST_SKIP() << "pulseaudio is needed";
    ASSERT_TRUE(air.start()) << air.error();
    air.route("cable");
    testing::PtyPair pty;
    if (!pty.started()) GTEST_SKIP() << "socat is needed";

    QTemporaryDir folder;
    const std::filesystem::path work = folder.path().toStdString();
    {
        // The radio's port and "76,ICOM 7200" chosen before; everything else as new.
        std::ofstream setup(work / "VEZIVUz100_setup.txt");
        setup << pty.programEnd() << "\n9600\nN\n8\n1\n6\n30\nG0TST\n0\n0\nCQ\nhere\n"
              << "FEFE76E01C0001FD\nFEFE76E01C0000FD\n0\n0\n943\n575\nAA99zz30\nNo message\n";
    }
    MainWindow window;
    DesktopStation station(work, window);
    Operator op;
    ASSERT_EQ(station.start(), DesktopStation::StartResult::Running);
    EXPECT_EQ(window.windowTitle(), " VEREVAV v1.00  G0TST");
    EXPECT_TRUE(pty.drain().empty());  // Apply keys nothing

    station.command(229);  // TX inhibit off: the silent cable must not count as a busy channel
    station.station().ports.transmitWindow.replace("test de G0TST");
    station.command(309);
    EXPECT_EQ(pty.read(kRigCommandBytes), zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x01\xFD"s));
    EXPECT_EQ(station.station().flags.runMode, RunMode::Transmitting);

    window.close();  // as the operator closes it
    EXPECT_TRUE(station.stopped());
    EXPECT_EQ(pty.read(kRigCommandBytes), zeroPadded("\xFE\xFE\x76\xE0\x1C\x00\x00\xFD"s));
    const std::string saved = readFile(work / "VEZIVUz100_setup.txt");
    // The port is kept by a name that opens the same device again.
    struct stat kept {}, used {};
    ASSERT_EQ(::stat(portDevicePath(saved.substr(0, saved.find('\n'))).c_str(), &kept), 0);
    ASSERT_EQ(::stat(pty.programEnd().c_str(), &used), 0);
    EXPECT_EQ(kept.st_rdev, used.st_rdev);
    EXPECT_NE(saved.find("\nG0TST\n"), std::string::npos);
}

// Whatever modal window comes up, answered by act every 50 ms.
class ModalAnswers {
public:
    explicit ModalAnswers(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) act_(modal);
        });
        timer_.start();
    }

private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
};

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

}  // namespace
}  // namespace verevav
