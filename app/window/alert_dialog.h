#pragma once
// The ALERT window (1009): what another station alerted this one with, and
// when. It blocks nothing: several may be open at once, each until the
// operator closes it. It deletes itself once closed.

#include <QDialog>
#include <QPushButton>
#include <QTextEdit>
#include <functional>

namespace verevav {

class AlertDialog final : public QDialog {
public:
    // text: "At DD/MM/YYYY, hh:mm, CALL sent:text", as the station builds it.
    explicit AlertDialog(const QString& text);

    QTextEdit* textEdit() const { return edit_; }
    QPushButton* okButton() const { return ok_; }

    std::function<void()> onOk;      // focus to the transmit window
    std::function<void()> onClosed;  // however it was closed: the acknowledgement

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTextEdit* edit_;
    QPushButton* ok_;
};

}  // namespace verevav
