/*
 * Builds the ALERT window in the shared dialog frame: a centred plain-text box and an OK button.
 * OK calls onOk before accepting, and the finished signal calls onClosed however the dialog ended;
 * Return or Enter in the text box clicks OK, and Escape is swallowed.
 */
#include "app/window/alert_dialog.h"

#include <QKeyEvent>

#include "app/window/dialog_units.h"

namespace verevav {

AlertDialog::AlertDialog(const QString& text) {
    const QFont font = dialogFont(12);
    frameDialog(*this, "ALERT", font, 300, 120);
    setAttribute(Qt::WA_DeleteOnClose);
    const DialogUnits u(font);

    edit_ = new QTextEdit(this);
    edit_->setObjectName("340");
    edit_->setAcceptRichText(false);
    edit_->setPlainText(text);
    // The whole document is selected so that the centred alignment reaches every paragraph of the
    // text, not only the first.
    QTextCursor all(edit_->document());
    all.select(QTextCursor::Document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    all.mergeBlockFormat(centred);
    edit_->setGeometry(u.rect(8, 36, 280, 28));
    edit_->installEventFilter(this);

    ok_ = new QPushButton("OK", this);
    ok_->setObjectName("1");
    ok_->setDefault(true);
    ok_->setGeometry(u.rect(108, 100, 88, 14));
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (onOk) onOk();
        accept();
    });
    connect(this, &QDialog::finished, this, [this] {
        if (onClosed) onClosed();
    });
}

void AlertDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    edit_->setFocus();
    raise();
    activateWindow();
}

// Enter in the text is OK, as everywhere in the dialog.
bool AlertDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AlertDialog::keyPressEvent(QKeyEvent* event) {
    // Without this return QDialog would reject on Escape; swallowing it leaves OK and the close
    // box as the ways to end the alert.
    if (event->key() == Qt::Key_Escape) return;  // the alert stays until it is closed
    QDialog::keyPressEvent(event);
}

}  // namespace verevav
