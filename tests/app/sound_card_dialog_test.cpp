/*
 * Tests SoundCardDialog both as a plain widget and through selectSoundCard, which runs it modally
 * and returns the chosen indexes or nothing. Each list and button is found by an object name that
 * is its numeric id constant written in decimal. runDialog queues a zero-delay timer before the
 * blocking call. The timer fires inside the dialog's own event loop, finds the active modal widget
 * and lets the test operate it. OK, Cancel or close then ends the loop. A choice is a pair of
 * indexes into kEntries, input first.
 */
#include "app/sound/sound_card_dialog.h"

#include <functional>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace verevav {
namespace {

// The entries are deliberately out of alphabetical order, so the checks can tell a kept order from
// a sorted one.
const std::vector<std::string> kEntries{"System default", "zeta", "alpha", "Mikrofon (USB Audio CODEC)"};

// Looks the child up by its object name, the id in decimal.
QComboBox* list(QWidget* dialog, int id) { return dialog->findChild<QComboBox*>(QString::number(id)); }
QPushButton* button(QWidget* dialog, int id) { return dialog->findChild<QPushButton*>(QString::number(id)); }

// Runs the dialog as the menu does; `operate` acts on it once it is open.
std::optional<SoundCardChoice> runDialog(SoundCardChoice current, std::function<void(QWidget*)> operate) {
    // Stays false if no modal widget was active when the timer fired, which the check after the
    // call reports.
    bool operated = false;
    // Queued before selectSoundCard blocks, so it runs from within the dialog's event loop once
    // that loop starts.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        operated = true;
        operate(dialog);
    });
    auto result = selectSoundCard(kEntries, current);
    EXPECT_TRUE(operated);
    return result;
}

TEST(SoundCardDialog, ListsEveryEntryUnsortedWithTheStoredOnesSelected) {
    // Index 2 selects "alpha" for input and index 3 the USB codec entry for output.
    SoundCardDialog dialog(kEntries, {2, 3});
    for (int id : {SoundCardDialog::kInputList, SoundCardDialog::kOutputList}) {
        QComboBox* combo = list(&dialog, id);
        ASSERT_NE(combo, nullptr);
        ASSERT_EQ(combo->count(), 4);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(combo->itemText(i).toStdString(), kEntries[static_cast<std::size_t>(i)]);
        EXPECT_FALSE(combo->isEditable());
    }
    EXPECT_EQ(list(&dialog, SoundCardDialog::kInputList)->currentIndex(), 2);
    EXPECT_EQ(list(&dialog, SoundCardDialog::kOutputList)->currentIndex(), 3);
    EXPECT_EQ(dialog.windowTitle(), "SELECT SOUNDCARD");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(button(&dialog, SoundCardDialog::kOkButton)->text(), "OK");
    EXPECT_EQ(button(&dialog, SoundCardDialog::kCancelButton)->text(), "Cancel");
}

TEST(SoundCardDialog, OkReturnsTheChoice) {
    const auto choice = runDialog({0, 0}, [](QWidget* d) {
        list(d, SoundCardDialog::kInputList)->setCurrentIndex(3);
        list(d, SoundCardDialog::kOutputList)->setCurrentIndex(1);
        button(d, SoundCardDialog::kOkButton)->click();
    });
    ASSERT_TRUE(choice);
    EXPECT_EQ(*choice, (SoundCardChoice{3, 1}));

    // Unchanged, OK still answers (the caller reopens the streams all the same).
    const auto same = runDialog({2, 1}, [](QWidget* d) { button(d, SoundCardDialog::kOkButton)->click(); });
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, (SoundCardChoice{2, 1}));
}

TEST(SoundCardDialog, CancelOrClosingReturnsNothing) {
    EXPECT_FALSE(runDialog({1, 1}, [](QWidget* d) {
        list(d, SoundCardDialog::kInputList)->setCurrentIndex(3);
        button(d, SoundCardDialog::kCancelButton)->click();
    }));
    // Closing the window counts the same as Cancel, even after a list was changed.
    EXPECT_FALSE(runDialog({1, 1}, [](QWidget* d) {
        list(d, SoundCardDialog::kOutputList)->setCurrentIndex(2);
        d->close();
    }));
}

TEST(SoundCardDialog, AStoredEntryNoLongerListedSelectsNothingAndStaysOnOk) {
    // A device unplugged since the setup file was written.
    const auto choice = runDialog({7, 2}, [](QWidget* d) {
        EXPECT_EQ(list(d, SoundCardDialog::kInputList)->currentIndex(), -1);
        button(d, SoundCardDialog::kOkButton)->click();
    });
    ASSERT_TRUE(choice);
    EXPECT_EQ(*choice, (SoundCardChoice{7, 2}));
}

}  // namespace
}  // namespace verevav
