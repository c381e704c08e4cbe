#pragma once
// The "Remote Image Send" window (1011): a 640 x 480 picture and nothing
// else. It shows the picture the station loaded for sending (black until
// then) with the progress marks down its right edge, redrawn on a 100 ms
// timer; closing it by hand is handed to the owner, which calls the core.

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "picture/picture_station.h"

namespace verevav {

class RemoteImageSendWindow final : public QWidget {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    explicit RemoteImageSendWindow(const PictureSendWindow& send, QWidget* parent = nullptr);

    // The window's picture as it is drawn now: the loaded picture with the
    // progress marks over its right-most columns.
    QImage shownPicture();

    std::function<void()> onClosed;

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    const PictureSendWindow& send_;
    const PictureSendBuffer* drawnBuffer_ = nullptr;
    QImage picture_;
    QTimer timer_;
};

}  // namespace verevav
