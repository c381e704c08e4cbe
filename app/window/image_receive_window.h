#pragma once
// The "Image Receive" window (1000): the received picture stretched to
// 640 x 480 with area averaging, the Start/Stop, CAL CHECK, phase and slant
// buttons and "Save Pic". It draws the station's picture records on its
// 100 ms timer and hands every button, a right click and its closing to the
// owner, which calls the core.

#include <QImage>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <map>

#include "picture/picture_station.h"

namespace verevav {

class ImageReceiveWindow final : public QWidget {
public:
    static constexpr int kPictureWidth = 640;
    static constexpr int kPictureHeight = 480;

    explicit ImageReceiveWindow(const PictureRecords& records, QWidget* parent = nullptr);

    QPushButton* button(int id) const;
    // The picture as the window shows it now, 640 x 480.
    const QImage& shownPicture() const { return shown_; }
    // Draws the receiver's picture again (after a button, or when lines came).
    void refresh();

    std::function<void(int)> onButton;  // a Start/Stop, CAL CHECK, phase or slant button
    std::function<void()> onSave;       // "Save Pic" or a right click
    std::function<void()> onClosed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void tick();

    const PictureRecords& records_;
    QImage shown_;
    QTimer timer_;
    std::map<int, QPushButton*> buttons_;
    int drawnLines_ = -1;
};

}  // namespace verevav
