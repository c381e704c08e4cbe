#pragma once
// The five dialogs that edit the station's texts: callsign (1006), QTC
// message (1007), QTH (1008), sounding message with its "PROP" box (1010),
// locator and power (1012). Each is run modally; OK stores the text by the
// core's rule (station/profile_edits.h), Cancel and the close box leave the
// field as it was, and Escape closes nothing.

#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <functional>

#include "station/profile_edits.h"

class QLineEdit;
class QPlainTextEdit;

namespace verevav {

class StationTextDialog final : public QDialog {
public:
    StationTextDialog(ProfileText which, StationProfile& profile, ShellFlags& flags);

    // The edit's text as shown, and typed in as an operator would.
    QString text() const;
    void setText(const QString& text);
    QWidget* edit() const;
    QCheckBox* propBox() const { return prop_; }  // dialog 1010 only
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    std::function<void()> onConfirmed;  // after OK has stored the text: focus to the transmit window

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void confirm();

    ProfileText which_;
    StationProfile& profile_;
    QLineEdit* line_ = nullptr;       // 1006
    QPlainTextEdit* lines_ = nullptr;  // the others
    QCheckBox* prop_ = nullptr;
    QPushButton* ok_;
    QPushButton* cancel_;
};

// The caption of each dialog.
QString captionOf(ProfileText which);

}  // namespace verevav
