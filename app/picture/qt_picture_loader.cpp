#include "app/picture/qt_picture_loader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>

#include "picture/picture_file_checks.h"
#include "state/regular_file.h"

namespace verevav {
namespace {

// Qt's readers fill a cut-off JPEG, GIF or BMP up with grey or black and call
// it a success, so the cut is found from the file's structure first.
std::string cutFormat(const std::string& data) {
    const std::span<const unsigned char> bytes(reinterpret_cast<const unsigned char*>(data.data()), data.size());
    const PictureFormat format = pictureFormatOf(bytes);
    if (pictureFileWhole(format, bytes)) return "";
    return format == PictureFormat::Jpeg ? "JPEG" : format == PictureFormat::Gif ? "GIF" : "BMP";
}

}  // namespace

LoadedPicture QtPictureLoader::decode(const std::filesystem::path& path) {
    // Only a regular file: a FIFO in its place must not hold the station up.
    const FileRead file = readRegularFile(path, kLargestPictureFileBytes + 1);
    if (!file.opened || file.failed) return {{}, "cannot be read"};
    if (file.content.size() > kLargestPictureFileBytes) return {{}, "too large"};
    if (file.content.empty()) return {{}, "empty file, not a picture"};

    QBuffer buffer;
    buffer.setData(QByteArray::fromRawData(file.content.data(), static_cast<qsizetype>(file.content.size())));
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty()) return {{}, "not a picture"};
    // The size the file declares, where its reader tells it before decoding;
    // the decoded picture is measured again before it is converted.
    if (const QSize declared = reader.size(); declared.isValid())
        if (std::string refusal = pictureSizeRefusal(declared.width(), declared.height()); !refusal.empty())
            return {{}, std::move(refusal)};
    if (const std::string cut = cutFormat(file.content); !cut.empty()) return {{}, "truncated " + cut + " picture"};

    const QImage image = reader.read();
    if (image.isNull()) {
        const bool cut = reader.error() == QImageReader::InvalidDataError;
        return {{}, (cut ? "truncated or damaged " : "unreadable ") + format.toUpper().toStdString() + " picture"};
    }
    if (std::string refusal = pictureSizeRefusal(image.width(), image.height()); !refusal.empty())
        return {{}, std::move(refusal)};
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
