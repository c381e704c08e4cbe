/*
 * Reads picture files into RgbPicture through stb_image and writes RgbPicture as PNG through
 * stb_image_write. The loader checks in a fixed order: it reads up to a byte limit, then checks
 * that the file is not empty and not too large, recognises the format from the bytes, reads the
 * header dimensions, applies the size refusal and the whole-file check, and only then decodes to
 * three channels. stb therefore decodes only files that passed every earlier check. In both
 * directions pixels are packed as 0xRRGGBB in a uint32.
 */
#include "tools/picture_files.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "picture/picture_file_checks.h"

namespace verevav::tools {
namespace {

// Other gives an empty name; decode returns before a file of that format reaches this call.
const char* formatName(PictureFormat format) {
    switch (format) {
        case PictureFormat::Png: return "PNG";
        case PictureFormat::Jpeg: return "JPEG";
        case PictureFormat::Bmp: return "BMP";
        case PictureFormat::Gif: return "GIF";
        case PictureFormat::Other: break;
    }
    return "";
}

// The file's bytes, up to one more than the largest file taken (so that an
// endless stream ends too); nothing when it cannot be read.
std::optional<std::vector<unsigned char>> readUpTo(const std::filesystem::path& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<unsigned char> bytes;
    std::vector<char> piece(1 << 16);
    // Reading stops once more than limit bytes are held, so at most limit plus one 65536-byte
    // piece is kept. The final partial read still counts, because its gcount is above 0.
    while (bytes.size() <= limit && in.read(piece.data(), static_cast<std::streamsize>(piece.size())).gcount() > 0)
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + in.gcount());
    // Only bad() means failure: eof and fail are the normal end of a read that runs past the end
    // of the file.
    if (in.bad()) return std::nullopt;
    return bytes;
}

// This matches the callback stbi_write_png_to_func expects; the context pointer is unused.
void toStdout(void*, void* data, int size) { std::fwrite(data, 1, static_cast<std::size_t>(size), stdout); }

}  // namespace

// Only the four formats the program names are read: stb_image also takes
// others, and some of those it reads on past a cut end without noticing, or
// never finishes (a cut Radiance HDR file).
LoadedPicture StbPictureLoader::decode(const std::filesystem::path& path) {
    const std::optional<std::vector<unsigned char>> read = readUpTo(path, kLargestPictureFileBytes);
    if (!read) return {{}, "cannot be read"};
    const std::vector<unsigned char>& bytes = *read;
    if (bytes.empty()) return {{}, "empty file, not a picture"};
    // A size above the limit means readUpTo stopped early, so the file is larger than any that is
    // taken.
    if (bytes.size() > kLargestPictureFileBytes) return {{}, "too large"};
    const PictureFormat format = pictureFormatOf(bytes);
    if (format == PictureFormat::Other) return {{}, "not a picture (PNG, JPEG, BMP or GIF)"};

    int width = 0;
    int height = 0;
    int channels = 0;
    const int length = static_cast<int>(bytes.size());
    // stbi_info_from_memory reads only the header, so the size refusal runs before any pixel
    // memory is allocated.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels))
        return {{}, std::string("not a picture or truncated (") + (stbi_failure_reason() ? stbi_failure_reason() : "unknown") + ")"};
    // An empty refusal means the width and height are accepted.
    if (std::string refusal = pictureSizeRefusal(width, height); !refusal.empty()) return {{}, std::move(refusal)};
    if (!pictureFileWhole(format, bytes)) return {{}, std::string("truncated ") + formatName(format) + " picture"};

    // Asking for 3 channels makes stb turn grey and alpha pictures into RGB; channels still
    // reports what the file held.
    unsigned char* data = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 3);
    if (!data) {
        const std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "unknown";
        return {{}, "not a picture or truncated (" + reason + ")"};
    }
    LoadedPicture out;
    out.picture.width = width;
    out.picture.height = height;
    out.picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < out.picture.pixels.size(); ++i) {
        const unsigned char* p = data + 3 * i;
        // For example, bytes 0x12, 0x34, 0x56 pack to 0x123456.
        out.picture.pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    stbi_image_free(data);
    return out;
}

void writePng(const std::string& path, const RgbPicture& picture) {
    std::vector<unsigned char> rgb(picture.pixels.size() * 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // The casts to unsigned char keep only the low byte of each shift, so the top byte of the
        // pixel is ignored.
        rgb[3 * i] = static_cast<unsigned char>(picture.pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(picture.pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(picture.pixels[i]);
    }
    // The stride is the number of bytes in one row: a 640-pixel row takes 1920.
    const int stride = picture.width * 3;
    const int ok = path == "-"
                       ? stbi_write_png_to_func(toStdout, nullptr, picture.width, picture.height, 3, rgb.data(), stride)
                       : stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), stride);
    // Standard output is flushed here so that a failed write there is reported too.
    if (!ok || (path == "-" && std::fflush(stdout) != 0)) throw std::runtime_error("cannot write " + path);
}

}  // namespace verevav::tools
