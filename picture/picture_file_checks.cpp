#include "picture/picture_file_checks.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace verevav {
namespace {

using Bytes = std::span<const unsigned char>;

bool startsWith(Bytes bytes, std::initializer_list<unsigned char> start) {
    return bytes.size() >= start.size() && std::equal(start.begin(), start.end(), bytes.begin());
}

std::uint32_t little16(Bytes b, std::size_t at) { return b[at] | std::uint32_t{b[at + 1]} << 8; }
std::uint32_t little32(Bytes b, std::size_t at) { return little16(b, at) | little16(b, at + 2) << 16; }

// Segments from the start-of-image marker to the end-of-image marker; a scan's
// coded data runs to the next marker that is neither a stuffed 0xFF nor a
// restart. Stray bytes between segments are skipped, as decoders do.
bool jpegWhole(Bytes b) {
    const std::size_t n = b.size();
    std::size_t i = 2;
    while (true) {
        while (i < n && b[i] != 0xFF) ++i;
        while (i < n && b[i] == 0xFF) ++i;  // fill bytes before a marker
        if (i >= n) return false;
        const unsigned char marker = b[i++];
        if (marker == 0xD9) return true;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // markers without a segment
        if (i + 2 > n) return false;
        const std::size_t length = std::size_t{b[i]} << 8 | b[i + 1];
        if (length < 2 || i + length > n) return false;
        i += length;
        if (marker != 0xDA) continue;
        while (true) {
            if (i + 1 >= n) return false;
            const unsigned char next = b[i + 1];
            if (b[i] == 0xFF && next != 0x00 && !(next >= 0xD0 && next <= 0xD7)) break;
            ++i;
        }
    }
}

// Data sub-blocks, each a length byte and that many bytes, ended by an empty one.
bool skipSubBlocks(Bytes b, std::size_t& i) {
    while (i < b.size()) {
        const std::size_t length = b[i++];
        if (length == 0) return true;
        i += length;
    }
    return false;
}

std::size_t colourTableBytes(unsigned char flags) {
    return (flags & 0x80) ? 3 * (std::size_t{2} << (flags & 7)) : 0;
}

// Header, screen descriptor and its colour table, then extensions and images
// up to the trailer byte.
bool gifWhole(Bytes b) {
    if (b.size() < 13) return false;
    std::size_t i = 13 + colourTableBytes(b[10]);
    while (i < b.size()) {
        const unsigned char block = b[i++];
        if (block == 0x3B) return true;
        if (block == 0x21) {
            ++i;  // the extension's label
        } else if (block == 0x2C) {
            if (i + 9 > b.size()) return false;
            i += 9 + colourTableBytes(b[i + 8]);
            ++i;  // the smallest code size of the image data
        } else {
            return false;
        }
        if (!skipSubBlocks(b, i)) return false;
    }
    return false;
}

// An uncompressed BMP (or one with bit fields) holds its rows, each padded to
// four bytes, from the offset its file header gives. Run-length coded rows
// are left to the decoder.
bool bmpWhole(Bytes b) {
    if (b.size() < 26) return false;
    const std::uint64_t offset = little32(b, 10);
    const std::uint32_t headerSize = little32(b, 14);
    std::uint64_t width = 0, height = 0, bitsPerPixel = 0, compression = 0;
    if (headerSize == 12) {
        width = little16(b, 18);
        height = little16(b, 20);
        bitsPerPixel = little16(b, 24);
    } else {
        if (b.size() < 34) return false;
        width = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(little32(b, 18))));
        height = static_cast<std::uint64_t>(std::llabs(static_cast<std::int32_t>(little32(b, 22))));
        bitsPerPixel = little16(b, 28);
        compression = little32(b, 30);
    }
    const bool plainRows = compression == 0 || compression == 3 || compression == 6;
    if (!plainRows) return true;
    const std::uint64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
    if (rowBytes != 0 && height > (std::numeric_limits<std::uint64_t>::max() - offset) / rowBytes) return false;
    return b.size() >= offset + rowBytes * height;
}

}  // namespace

PictureFormat pictureFormatOf(Bytes bytes) {
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A})) return PictureFormat::Png;
    if (startsWith(bytes, {0xFF, 0xD8, 0xFF})) return PictureFormat::Jpeg;
    if (startsWith(bytes, {'G', 'I', 'F', '8', '7', 'a'}) || startsWith(bytes, {'G', 'I', 'F', '8', '9', 'a'}))
        return PictureFormat::Gif;
    if (startsWith(bytes, {'B', 'M'})) return PictureFormat::Bmp;
    return PictureFormat::Other;
}

bool pictureFileWhole(PictureFormat format, Bytes bytes) {
    switch (format) {
        case PictureFormat::Jpeg: return jpegWhole(bytes);
        case PictureFormat::Gif: return gifWhole(bytes);
        case PictureFormat::Bmp: return bmpWhole(bytes);
        case PictureFormat::Png:
        case PictureFormat::Other: return true;
    }
    return true;
}

}  // namespace verevav
