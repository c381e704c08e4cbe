/*
 * Builds the SELECT SOUNDCARD dialog from two combo boxes over the same entry list, placed in
 * Tahoma 8 pixel units, and runs it modally. The constructor preselects the stored entries;
 * choice() reads the selections back, keeping the stored entry for a box with nothing selected;
 * selectSoundCard returns that choice only when the dialog was accepted.
 */
#include "app/sound/sound_card_dialog.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "app/window/dialog_units.h"

namespace verevav {

namespace {

QComboBox* deviceCombo(QWidget* parent, int id, const std::vector<std::string>& entries, int selected) {
    auto* combo = new QComboBox(parent);
    // The object name carries the control id, so each list and button can be looked up by its id.
    combo->setObjectName(QString::number(id));
    combo->setEditable(false);
    for (const std::string& entry : entries) combo->addItem(QString::fromStdString(entry));
    // A stored entry out of range, such as -1, or 5 with three entries, leaves the box with
    // nothing selected rather than showing the first entry, so choice() keeps the stored value.
    combo->setCurrentIndex(selected >= 0 && selected < combo->count() ? selected : -1);
    // Device names can be long: the open list is as wide as the longest.
    combo->view()->setMinimumWidth(combo->view()->sizeHintForColumn(0) + 24);
    return combo;
}

}  // namespace

SoundCardDialog::SoundCardDialog(const std::vector<std::string>& entries, SoundCardChoice current, QWidget* parent)
    : QDialog(parent), current_(current) {
    setObjectName(QString::number(kDialogId));
    setWindowTitle("SELECT SOUNDCARD");
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(kTahoma8Units.x(274), kTahoma8Units.y(60));

    input_ = deviceCombo(this, kInputList, entries, current.inputEntry);
    output_ = deviceCombo(this, kOutputList, entries, current.outputEntry);
    // The closed list is as tall as the style wants it; the drop-down holds the rest.
    const int comboHeight = input_->sizeHint().height();
    input_->setGeometry(kTahoma8Units.x(8), kTahoma8Units.y(8), kTahoma8Units.x(150), comboHeight);
    output_->setGeometry(kTahoma8Units.x(10), kTahoma8Units.y(36), kTahoma8Units.x(150), comboHeight);

    auto* inputLabel = new QLabel("Input", this);
    inputLabel->setGeometry(kTahoma8Units.rect(176, 12, 36, 10));
    inputLabel->setBuddy(input_);
    auto* outputLabel = new QLabel("Output", this);
    outputLabel->setGeometry(kTahoma8Units.rect(176, 36, 36, 10));
    outputLabel->setBuddy(output_);

    auto* cancel = new QPushButton("Cancel", this);
    cancel->setObjectName(QString::number(kCancelButton));
    cancel->setGeometry(kTahoma8Units.rect(216, 8, 40, 14));
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName(QString::number(kOkButton));
    ok->setGeometry(kTahoma8Units.rect(216, 32, 40, 14));
    ok->setDefault(true);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // Placed 150, 150 Tahoma 8 units from the parent's top-left corner, mapped to screen
    // coordinates; without a parent the window system chooses the place.
    if (parent) move(parent->mapToGlobal(QPoint(kTahoma8Units.x(150), kTahoma8Units.y(150))));
}

SoundCardChoice SoundCardDialog::choice() const {
    SoundCardChoice c = current_;
    if (input_->currentIndex() >= 0) c.inputEntry = input_->currentIndex();
    if (output_->currentIndex() >= 0) c.outputEntry = output_->currentIndex();
    return c;
}

std::optional<SoundCardChoice> selectSoundCard(const std::vector<std::string>& entries, SoundCardChoice current,
                                               QWidget* parent) {
    SoundCardDialog dialog(entries, current, parent);
    // Cancel, the close box and Escape all end with a result other than Accepted, so each of them
    // returns nothing.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.choice();
}

}  // namespace verevav
