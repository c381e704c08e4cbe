/*
 * Shows the receiver's picture stretched to 640 x 480 above two rows of buttons. A 100 ms timer
 * compares the receiver's completed-line count with the count last drawn, and calls refresh only
 * when the two differ. refresh rebuilds the image through stretchAreaAverage and repaints only the
 * picture area. Each button click goes to onButton with its id, except "Save Pic", which goes to
 * onSave, as a right click does. Closing stops the timer, blacks the picture and calls onClosed.
 */
#include "app/window/image_receive_window.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>

namespace verevav {
namespace {

struct ButtonPlace {
    int id;
    const char* label;
};

// First row: the Start/Stop buttons, CAL CHECK and "Save Pic"; their
// labels need two thirds of the picture's width, so the first four get
// a third more room than the last two.
constexpr ButtonPlace kFirstRow[] = {
    {kLoResStartStop, "Lo-res pic Start/Stop"}, {kHiResStartStop, "Hi-res pic Start/Stop"},
    {kHdStartStop, "HD pic Start/Stop"},        {kKapFaxStartStop, "KAP-FAX Start/Stop"},
    {kCalCheck, "CAL CHECK"},                   {kSavePicButton, "Save Pic"},
};
// These add up to 640, the picture's width. Each button is drawn 2 px narrower than its slot to
// leave a gap.
constexpr int kFirstRowWidths[] = {122, 122, 122, 122, 76, 76};
// Second row: phase 5000..5005, then slant 5006..5011.
constexpr const char* kSecondRow[] = {"<", "<<", "<<<", ">", ">>", ">>>", "/", "//", "///", "\\", "\\\\", "\\\\\\"};

constexpr int kRowHeight = 28;
// The first row starts 4 px below the picture, at y 484; the second row is at 512, and the client
// area is 540 high.
constexpr int kFirstRowY = ImageReceiveWindow::kPictureHeight + 4;
constexpr int kSecondRowY = kFirstRowY + kRowHeight;
constexpr int kClientHeight = kSecondRowY + kRowHeight;

}  // namespace

ImageReceiveWindow::ImageReceiveWindow(const PictureRecords& records, QWidget* parent)
    : QWidget(parent, Qt::Window), records_(records), shown_(kPictureWidth, kPictureHeight, QImage::Format_RGB32) {
    setWindowTitle("Image Receive");
    setFixedSize(kPictureWidth, kClientHeight);
    shown_.fill(Qt::black);

    int x = 0;
    for (std::size_t i = 0; i < std::size(kFirstRow); ++i) {
        auto* b = new QPushButton(kFirstRow[i].label, this);
        b->setGeometry(x, kFirstRowY, kFirstRowWidths[i] - 2, kRowHeight - 4);
        QFont small = b->font();
        small.setPointSizeF(small.pointSizeF() * 0.85);
        b->setFont(small);
        x += kFirstRowWidths[i];
        buttons_[kFirstRow[i].id] = b;
    }
    // 640 / 12 = 53 in integer division, so the twelve buttons cover 636 px and leave 4 px at the
    // right.
    const int secondWidth = kPictureWidth / static_cast<int>(std::size(kSecondRow));
    for (std::size_t i = 0; i < std::size(kSecondRow); ++i) {
        auto* b = new QPushButton(kSecondRow[i], this);
        b->setGeometry(static_cast<int>(i) * secondWidth, kSecondRowY, secondWidth - 2, kRowHeight - 4);
        // The ids follow the table's order, from kFirstPhaseButton to kFirstPhaseButton + 11.
        buttons_[kFirstPhaseButton + static_cast<int>(i)] = b;
    }
    for (const auto& [id, b] : buttons_) {
        b->setFocusPolicy(Qt::NoFocus);
        // The init-capture copies the id, because the lambda outlives the loop's structured
        // binding.
        connect(b, &QPushButton::clicked, this, [this, id = id] {
            if (id == kSavePicButton) {
                if (onSave) onSave();
            } else if (onButton) {
                onButton(id);
            }
        });
    }
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    timer_.start(100);
}

QPushButton* ImageReceiveWindow::button(int id) const {
    const auto it = buttons_.find(id);
    return it == buttons_.end() ? nullptr : it->second;
}

void ImageReceiveWindow::tick() {
    const PictureReceiver* rx = records_.receiver.get();
    // drawnLines_ starts at -1, so the first tick that finds a receiver redraws even at 0 lines.
    // Without a receiver, tick does nothing and leaves the last image on screen.
    if (rx && rx->completedLines != drawnLines_) refresh();
}

void ImageReceiveWindow::refresh() {
    const PictureReceiver* rx = records_.receiver.get();
    if (!rx) {
        shown_.fill(Qt::black);
    } else {
        // The count is stored before drawing so that tick skips redraws until more lines complete.
        drawnLines_ = rx->completedLines;
        RgbPicture own{rx->pictureWidth, rx->pictureHeight, receivedPictureRows(*rx)};
        const RgbPicture stretched = stretchAreaAverage(own, kPictureWidth, kPictureHeight);
        // The loop indexes stretched as 640-wide row-major data. OR-ing in 0xFF000000 makes each
        // pixel opaque in the RGB32 image.
        for (int y = 0; y < kPictureHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(shown_.scanLine(y));
            for (int x = 0; x < kPictureWidth; ++x)
                line[x] = 0xFF000000u | stretched.pixels[static_cast<std::size_t>(y * kPictureWidth + x)];
        }
    }
    update(0, 0, kPictureWidth, kPictureHeight);
}

void ImageReceiveWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, shown_);
}

void ImageReceiveWindow::mousePressEvent(QMouseEvent* event) {
    // A right click is consumed only when onSave is set; otherwise the base class sees it.
    if (event->button() == Qt::RightButton && onSave) {
        onSave();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ImageReceiveWindow::closeEvent(QCloseEvent* event) {
    timer_.stop();
    shown_.fill(Qt::black);
    if (onClosed) onClosed();
    QWidget::closeEvent(event);
}

}  // namespace verevav
