/*
 * Turns the received picture into an RGB32 image of its own size and writes it through Qt's JPEG
 * writer at quality 100, giving back the path written.
 */
#include "app/picture/picture_jpeg.h"

#include <QImageWriter>
#include <cstring>

namespace verevav {

QImage receivedPictureImage(const PictureReceiver& rx) {
    const std::vector<std::uint32_t> rows = receivedPictureRows(rx);
    QImage image(rx.pictureWidth, rx.pictureHeight, QImage::Format_RGB32);
    for (int y = 0; y < rx.pictureHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Rows holds pictureWidth values per row and each value gets full alpha, so pixel (x, y)
        // is entry y * W + x; for example (3, 2) in a 640-wide picture is entry 1283.
        for (int x = 0; x < rx.pictureWidth; ++x)
            line[x] = 0xFF000000u | rows[static_cast<std::size_t>(y * rx.pictureWidth + x)];
    }
    return image;
}

std::optional<QString> savePictureJpeg(const PictureReceiver& rx, const QString& chosenName) {
    const QString path = QString::fromStdString(savedPictureName(chosenName.toStdString()));
    QImageWriter writer(path, "jpeg");
    writer.setQuality(100);
    // A failed write gives no path.
    if (!writer.write(receivedPictureImage(rx))) return std::nullopt;
    return path;
}

}  // namespace verevav
