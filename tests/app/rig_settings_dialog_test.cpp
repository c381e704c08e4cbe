// The PTT/CAT dialog as the operator uses it, on a pseudo-terminal pair: the
// port and rig it shows, the mode buttons, Apply that fails and Apply that
// opens the port.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/radio/qt_serial_port.h"
#include "app/radio/rig_settings_dialog.h"
#include "pty_pair.h"
#include "rig/rig_commands.h"
#include "rig/rig_port.h"

namespace verevav {
namespace {

using testing::PtyPair;
using testing::settle;

struct Shown {
    std::string text, caption, detail;
    bool operator==(const Shown&) const = default;
};

class RigDialogWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pty.started()) GTEST_SKIP() << "socat is needed for a pseudo-terminal pair";
        settings = {pty.programEnd(), 9600, "N", 8, 1, 6, "FEFE76E01C0001FD", "FEFE76E01C0000FD"};
    }
    // The dialog on screen with the given port list; its messages recorded.
    std::unique_ptr<RigSettingsDialog> open(std::optional<std::vector<std::string>> ports,
                                            std::optional<KeyingMode> offered = std::nullopt) {
        auto dialog = std::make_unique<RigSettingsDialog>(nullptr, settings, rig, port, std::move(ports), offered);
        dialog->setMessageShow([this](QWidget*, const RigMessage& m) {
            shown.push_back({std::string(m.text), std::string(m.caption), m.detail});
        });
        dialog->show();
        settle();
        return dialog;
    }

    PtyPair pty;
    RigSettings settings;
    RigState rig;
    QtSerialPort port;
    std::vector<Shown> shown;
};

TEST_F(RigDialogWindow, ShowsTheHeldPortTheRigAndTheMode) {
    rig.keyingMode = KeyingMode::CatFromFile;
    auto dialog = open(std::vector<std::string>{"/dev/ttyS0", pty.programEnd(), "/dev/ttyS1"});
    EXPECT_EQ(dialog->windowTitle(), "PTT/CAT settings");
    EXPECT_TRUE(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->portBox()->count(), 3);
    EXPECT_EQ(dialog->portBox()->currentText().toStdString(), pty.programEnd());
    EXPECT_EQ(dialog->rigBox()->count(), 17);
    EXPECT_EQ(dialog->rigBox()->currentText(), "76,ICOM 7200");
    EXPECT_TRUE(dialog->modeButton(KeyingMode::CatFromFile)->isChecked());
    EXPECT_FALSE(dialog->modeButton(KeyingMode::Ptt)->isChecked());
    EXPECT_TRUE(shown.empty());

    // A device set up by hand, such as this pty, is in the system's list only
    // because it is the held port; a held port that is gone is not offered.
    const auto ports = rigDialogPorts(settings);
    ASSERT_TRUE(ports.has_value());
    EXPECT_EQ(std::count(ports->begin(), ports->end(), pty.programEnd()), 1);
    EXPECT_EQ(std::set<std::string>(ports->begin(), ports->end()).size(), ports->size());  // each once
    RigSettings gone = settings;
    gone.portName += "-gone";
    const auto without = rigDialogPorts(gone);
    EXPECT_EQ(std::count(without->begin(), without->end(), gone.portName), 0);
}

TEST_F(RigDialogWindow, NoPortListIsReportedOnceWhenShown) {
    auto dialog = open(std::nullopt);
    EXPECT_EQ(dialog->portBox()->count(), 0);
    dialog->hide();
    dialog->show();
    settle();
    EXPECT_EQ(shown, (std::vector<Shown>{{"No comports", "Comport error", ""}}));
}

// The mode buttons act at once; Cancel keeps the mode and touches neither
// the port, the settings nor the commands.
TEST_F(RigDialogWindow, ModeButtonsActAtOnceAndHoldAfterCancel) {
    auto dialog = open(std::vector<std::string>{pty.programEnd()});
    dialog->modeButton(KeyingMode::Cat)->click();
    EXPECT_EQ(rig.keyingMode, KeyingMode::Cat);
    dialog->modeButton(KeyingMode::CatFromFile)->click();
    EXPECT_EQ(rig.keyingMode, KeyingMode::CatFromFile);
    dialog->rigBox()->setCurrentIndex(12);
    const RigSettings before = settings;
    dialog->cancelButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(rig.keyingMode, KeyingMode::CatFromFile);
    EXPECT_EQ(rig.commandForm, CommandForm::None);
    EXPECT_EQ(settings.rigIndex, before.rigIndex);
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(shown.empty());
}

// A port that does not open: the message (with the system's reason beside
// it), no port open any more, the dialog still open, the rig unchanged.
TEST_F(RigDialogWindow, ApplyWithAPortThatDoesNotOpenStaysOpen) {
    ASSERT_TRUE(port.open(pty.programEnd(), {}).opened);  // the port applied before
    auto dialog = open(std::vector<std::string>{pty.programEnd()});
    for (const std::string& typed : {pty.programEnd() + "-gone", std::string()}) {
        SCOPED_TRACE(typed);
        shown.clear();
        dialog->portBox()->setEditText(QString::fromStdString(typed));
        dialog->rigBox()->setCurrentIndex(12);
        dialog->applyButton()->click();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Comport already open or no comport available");
        EXPECT_EQ(shown[0].caption, "Comport Error");
        EXPECT_FALSE(shown[0].detail.empty());
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(port.isOpen());
        EXPECT_EQ(settings.rigIndex, 6);
        EXPECT_EQ(rig.commandForm, CommandForm::None);
    }
}

// Apply opens the chosen port (typed by hand here) and selects the rig; a pty
// cannot drop its modem lines, so both line messages come, and Apply goes on.
TEST_F(RigDialogWindow, ApplyOpensThePortAndSelectsTheRig) {
    auto dialog = open(std::vector<std::string>{"/dev/ttyS0"});
    dialog->portBox()->setEditText(QString::fromStdString(pty.programEnd()));
    dialog->rigBox()->setCurrentIndex(12);
    dialog->modeButton(KeyingMode::Cat)->click();
    dialog->applyButton()->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(shown, (std::vector<Shown>{{"Error Clearing DTR", "Comport Error", ""},
                                         {"Error Clearing CTS", "Comport Error", ""}}));
    ASSERT_TRUE(port.isOpen());
    EXPECT_EQ(settings.portName, pty.programEnd());
    EXPECT_EQ(settings.rigIndex, 12);
    keyRadio(rig, port);
    EXPECT_EQ(pty.read(3), "TX;");
}

// At start the dialog offers the keying mode applied last time: shown
// checked, in use only once applied. Enter applies it wherever the focus
// is, the port box in particular; Cancel keeps the mode in use.
TEST_F(RigDialogWindow, TheOfferedModeIsCheckedAndEnterAppliesIt) {
    using Focus = std::function<QWidget*(RigSettingsDialog&)>;
    const std::pair<const char*, Focus> focusCases[] = {
        {"where it opens", [](RigSettingsDialog& d) { return d.focusWidget(); }},
        {"port box", [](RigSettingsDialog& d) { return d.portBox()->lineEdit(); }},
        {"rig box", [](RigSettingsDialog& d) { return static_cast<QWidget*>(d.rigBox()); }},
        {"the offered button", [](RigSettingsDialog& d) { return static_cast<QWidget*>(d.modeButton(KeyingMode::CatFromFile)); }},
    };
    for (const auto& [where, focus] : focusCases) {
        SCOPED_TRACE(where);
        rig = RigState{};
        port.close();
        auto dialog = open(std::vector<std::string>{pty.programEnd()}, KeyingMode::CatFromFile);
        EXPECT_TRUE(dialog->modeButton(KeyingMode::CatFromFile)->isChecked());
        EXPECT_FALSE(dialog->modeButton(KeyingMode::Ptt)->isChecked());
        EXPECT_EQ(rig.keyingMode, KeyingMode::Ptt);  // not in use before Apply
        QWidget* target = focus(*dialog);
        ASSERT_NE(target, nullptr);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_EQ(rig.keyingMode, KeyingMode::CatFromFile);
        EXPECT_TRUE(port.isOpen());
    }

    // Cancel: the mode in use stays, whatever was offered.
    auto dialog = open(std::vector<std::string>{pty.programEnd()}, KeyingMode::Cat);
    dialog->cancelButton()->click();
    EXPECT_EQ(rig.keyingMode, KeyingMode::CatFromFile);

    // Another mode chosen replaces the offer.
    port.close();
    dialog = open(std::vector<std::string>{pty.programEnd()}, KeyingMode::Cat);
    dialog->modeButton(KeyingMode::Ptt)->click();
    dialog->applyButton()->click();
    EXPECT_EQ(rig.keyingMode, KeyingMode::Ptt);
}

}  // namespace
}  // namespace verevav
