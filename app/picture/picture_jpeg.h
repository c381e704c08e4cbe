#pragma once
// The received picture saved as a JPEG file: its own size (W x H, not the
// window's 640 x 480), quality 100, ".jpg" appended to the chosen name.

#include <QImage>
#include <QString>
#include <optional>

#include "picture/picture_receiver.h"

namespace verevav {

// The picture as an image of its own size.
QImage receivedPictureImage(const PictureReceiver& rx);

// The path written, or none when the file could not be written.
std::optional<QString> savePictureJpeg(const PictureReceiver& rx, const QString& chosenName);

}  // namespace verevav
