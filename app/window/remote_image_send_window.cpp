/*
 * A fixed 640 by 480 window that shows the picture in a PictureSendWindow's buffer, repainted
 * every 100 ms by its timer. The loaded picture is cached in an RGB32 image and recopied only when
 * the buffer pointer changes. On each paint, the progress strip's pixels are copied into the
 * right-most columns of a copy of that cache, starting at the top row. Closing the window stops
 * the timer and calls onClosed.
 */
#include "app/window/remote_image_send_window.h"

#include <QCloseEvent>
#include <QPainter>

namespace verevav {

RemoteImageSendWindow::RemoteImageSendWindow(const PictureSendWindow& send, QWidget* parent)
    : QWidget(parent, Qt::Window), send_(send), picture_(kWidth, kHeight, QImage::Format_RGB32) {
    setWindowTitle("Remote Image Send");
    setFixedSize(kWidth, kHeight);
    picture_.fill(Qt::black);
    connect(&timer_, &QTimer::timeout, this, [this] { update(); });
    timer_.start(100);
}

QImage RemoteImageSendWindow::shownPicture() {
    // The picture is copied once per loaded buffer; the marks every time.
    const PictureSendBuffer* buffer = send_.buffer.get();
    // The comparison is by pointer. When the buffer becomes null, the whole cache is refilled with
    // black.
    if (buffer != drawnBuffer_) {
        drawnBuffer_ = buffer;
        for (int y = 0; y < kHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture_.scanLine(y));
            // The OR sets the alpha byte to 0xFF, as Format_RGB32 expects.
            for (int x = 0; x < kWidth; ++x) line[x] = 0xFF000000u | (buffer ? buffer->at(y, x) : 0u);
        }
    }
    // Writing through scanLine() detaches this copy from picture_, so the progress marks never
    // reach the cache.
    QImage shown = picture_;
    if (buffer) {
        for (int y = 0; y < ProgressStrip::kHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(shown.scanLine(y));
            for (int x = 0; x < ProgressStrip::kWidth; ++x)
                line[kWidth - ProgressStrip::kWidth + x] =
                    0xFF000000u | send_.strip.pixels[static_cast<std::size_t>(y * ProgressStrip::kWidth + x)];
        }
    }
    return shown;
}

void RemoteImageSendWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, shownPicture());
}

void RemoteImageSendWindow::closeEvent(QCloseEvent* event) {
    // The timer is stopped before the owner is told, so no repaint is queued after onClosed.
    timer_.stop();
    if (onClosed) onClosed();
    QWidget::closeEvent(event);
}

}  // namespace verevav
