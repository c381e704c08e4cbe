#pragma once
// The messages the station gives while it runs (a stranger's request it
// cannot serve, a lost serial port or sound device, the transmit limit): each
// in a message box that stops nothing. The boxes are not modal and run no
// event loop of their own, so the station's pump goes on turning, receiving
// and transmitting while they are open; nor do they take the keyboard from
// the transmit window when they appear.
//
// A box whose caption and text are already on screen is not opened again,
// and only a few are open at once (the oldest goes for a new one), so a
// stranger who sends the same request a hundred times leaves one box.

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <deque>

namespace verevav {

class NoticeBoxes {
public:
    explicit NoticeBoxes(QWidget* owner, int maxOpen = 5) : owner_(owner), maxOpen_(maxOpen) {}
    ~NoticeBoxes();
    NoticeBoxes(const NoticeBoxes&) = delete;
    NoticeBoxes& operator=(const NoticeBoxes&) = delete;

    void show(const QString& caption, const QString& text, QMessageBox::Icon icon = QMessageBox::Warning);
    // Closes the open boxes with this caption.
    void close(const QString& caption);
    // The boxes open now, oldest first.
    std::deque<QMessageBox*> open();

private:
    QWidget* owner_;
    int maxOpen_;
    std::deque<QPointer<QMessageBox>> boxes_;
};

}  // namespace verevav
