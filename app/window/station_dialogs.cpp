/*
 * A modal dialog that edits one text of a StationProfile, chosen by ProfileText. The callsign gets
 * a one-line edit; every other text gets a multi-line edit with no scroll bars. The sounding
 * message also gets a PROP check box, which writes its flag at once. The field is shown converted
 * from Windows-1252, and OK converts it back and passes it to confirmProfileEdit before
 * onConfirmed runs and the dialog is accepted. Escape is ignored, and Enter in either edit means
 * OK.
 */
#include "app/window/station_dialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "app/window/dialog_units.h"
#include "app/window/text_widgets.h"

namespace verevav {

namespace {

// The example of the locator dialog: a six-character locator and the power in dBm.
constexpr const char* kLocatorLabel =
    "Enter locator square and radiated power in dBm, in the form eg. JO01ab37";

// The label text and the two rectangles are in dialog units; place() converts them to pixels for
// the dialog's font.
struct Look {
    const char* label;
    QRect labelAt;  // dialog units
    QRect editAt;
};

// LocatorPower, and any value outside the named cases, fall through to the locator look, whose
// label is 30 units high so it has room for two lines.
Look lookOf(ProfileText which) {
    switch (which) {
        case ProfileText::Callsign: return {"Enter callsign", {10, 5, 130, 15}, {10, 25, 100, 11}};
        case ProfileText::QtcMessage: return {"Enter message", {10, 5, 130, 15}, {12, 16, 120, 32}};
        case ProfileText::Qth: return {"Enter location", {10, 5, 130, 15}, {12, 16, 120, 32}};
        case ProfileText::SoundingMessage: return {"Enter message", {10, 5, 130, 15}, {12, 16, 120, 32}};
        case ProfileText::LocatorPower: break;
    }
    return {kLocatorLabel, {10, 5, 130, 30}, {12, 26, 120, 20}};
}

// All four members of the rectangle are converted, so the origin and the size are both scaled by
// the same units.
QRect place(const DialogUnits& u, const QRect& r) { return u.rect(r.x(), r.y(), r.width(), r.height()); }

}  // namespace

// As in lookOf, LocatorPower and any value that is not named get the locator caption after the
// switch.
QString captionOf(ProfileText which) {
    switch (which) {
        case ProfileText::Callsign: return "Callsign";
        case ProfileText::QtcMessage: return "QTC message";
        case ProfileText::Qth: return "QTH, location";
        case ProfileText::SoundingMessage: return "Sounding message";
        case ProfileText::LocatorPower: break;
    }
    return "Locator square and transmit power in dBm";
}

StationTextDialog::StationTextDialog(ProfileText which, StationProfile& profile, ShellFlags& flags)
    : which_(which), profile_(profile) {
    const QFont font = dialogFont(8);
    // The dialog is 200 by 60 dialog units in an 8-point font.
    frameDialog(*this, captionOf(which), font, 200, 60);
    const DialogUnits u(font);
    const Look look = lookOf(which);

    auto* label = new QLabel(look.label, this);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(place(u, look.labelAt));

    // The edit starts with the profile's current value for this text.
    const QString current = fromWindows1252(fieldOf(profile, which));
    if (which == ProfileText::Callsign) {
        line_ = new QLineEdit(current, this);
        line_->setObjectName("4050");
        line_->setGeometry(place(u, look.editAt));
    } else {
        lines_ = new QPlainTextEdit(current, this);
        // The object name depends on which text is edited; SoundingMessage is the case that
        // reaches "221".
        lines_->setObjectName(which == ProfileText::QtcMessage ? "4051"
                              : which == ProfileText::Qth      ? "4052"
                              : which == ProfileText::LocatorPower ? "4053"
                                                                   : "221");
        lines_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        lines_->setTabChangesFocus(true);
        lines_->setGeometry(place(u, look.editAt));
        // Only the multi-line edit is filtered, because the one-line edit already triggers the
        // default OK button on Enter.
        lines_->installEventFilter(this);
    }
    if (which == ProfileText::SoundingMessage) {
        prop_ = new QCheckBox("PROP", this);
        prop_->setObjectName("5029");
        prop_->setChecked(flags.propSounding);
        prop_->setGeometry(u.rect(150, 5, 52, 10));
        // Each click counts at once, whatever button then closes the dialog.
        connect(prop_, &QCheckBox::toggled, this, [&flags](bool on) { setPropSounding(flags, on); });
    }
    cancel_ = new QPushButton("Cancel", this);
    cancel_->setObjectName("342");
    // Cancel never becomes the default button on focus, so Enter stays with OK.
    cancel_->setAutoDefault(false);
    cancel_->setGeometry(u.rect(150, 18, 40, 14));
    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("1");
    ok_->setDefault(true);
    ok_->setGeometry(u.rect(150, 34, 40, 14));
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, [this] { confirm(); });
    setModal(true);
}

// The constructor creates exactly one of line_ and lines_, so exactly one of them is non-null
// here.
QString StationTextDialog::text() const { return line_ ? line_->text() : lines_->toPlainText(); }

void StationTextDialog::setText(const QString& text) {
    if (line_) line_->setText(text);
    else lines_->setPlainText(text);
}

QWidget* StationTextDialog::edit() const {
    if (line_) return line_;
    return lines_;
}

void StationTextDialog::confirm() {
    // The profile is written before onConfirmed runs, so the callback already sees the new value;
    // the dialog is accepted last.
    confirmProfileEdit(profile_, which_, toWindows1252(text()));
    if (onConfirmed) onConfirmed();
    accept();
}

void StationTextDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Focus is set after the base showEvent has run, so the edit holds the focus once the dialog
    // is visible; raise and activateWindow bring it to the front.
    edit()->setFocus();
    raise();
    activateWindow();
}

void StationTextDialog::keyPressEvent(QKeyEvent* event) {
    // QDialog's own handling would reject on Escape; returning before it keeps the dialog open.
    if (event->key() == Qt::Key_Escape) return;  // Escape closes nothing here
    QDialog::keyPressEvent(event);
}

// Enter in a multi-line edit is OK, as in the one-line edit; Ctrl+Enter
// breaks the line.
bool StationTextDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lines_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Ctrl+Enter inserts a line break at the cursor, while plain Enter clicks OK and so
            // runs confirm(). Either way, returning true keeps the key from reaching the edit.
            if (key->modifiers() & Qt::ControlModifier) lines_->textCursor().insertText("\n");
            else ok_->click();
            return true;
        }
    }
    // Every other event, and every key but Enter, takes QDialog's normal path.
    return QDialog::eventFilter(watched, event);
}

}  // namespace verevav
