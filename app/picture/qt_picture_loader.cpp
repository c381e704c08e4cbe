#include "app/picture/qt_picture_loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>

namespace verevav {
namespace {

constexpr qint64 kLargestFile = qint64{1} << 30;

// Qt's readers fill a cut-off JPEG or GIF up with grey and call it a success,
// so the cut is found from the file's last bytes: a JPEG ends with its
// end-of-image marker (perhaps with a little padding after it), a GIF with
// its trailer byte.
bool jpegEndsProperly(const QByteArray& bytes) {
    const qsizetype from = bytes.size() > 64 ? bytes.size() - 64 : 2;
    for (qsizetype i = bytes.size() - 1; i > from; --i)
        if (static_cast<unsigned char>(bytes[i - 1]) == 0xFF && static_cast<unsigned char>(bytes[i]) == 0xD9)
            return true;
    return false;
}

bool gifEndsProperly(const QByteArray& bytes) {
    const qsizetype from = bytes.size() > 16 ? bytes.size() - 16 : 6;
    for (qsizetype i = bytes.size() - 1; i >= from; --i)
        if (bytes[i] == 0x3B) return true;
    return false;
}

}  // namespace

LoadedPicture QtPictureLoader::decode(const std::filesystem::path& path) {
    QFile file(QString::fromStdString(path.string()));
    if (!file.open(QIODevice::ReadOnly)) return {{}, "cannot be read"};
    if (file.size() > kLargestFile) return {{}, "too large"};
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return {{}, "empty file, not a picture"};

    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty()) return {{}, "not a picture"};
    if ((format == "jpeg" || format == "jpg") && !jpegEndsProperly(bytes)) return {{}, "truncated JPEG picture"};
    if (format == "gif" && !gifEndsProperly(bytes)) return {{}, "truncated GIF picture"};

    const QImage image = reader.read();
    if (image.isNull()) {
        const bool cut = reader.error() == QImageReader::InvalidDataError;
        return {{}, (cut ? "truncated or damaged " : "unreadable ") + format.toUpper().toStdString() + " picture"};
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    LoadedPicture out;
    out.picture.width = rgb.width();
    out.picture.height = rgb.height();
    out.picture.pixels.resize(static_cast<std::size_t>(rgb.width()) * static_cast<std::size_t>(rgb.height()));
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x)
            out.picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(rgb.width()) +
                               static_cast<std::size_t>(x)] = row[x] & 0x00FFFFFFu;
    }
    return out;
}

}  // namespace verevav
