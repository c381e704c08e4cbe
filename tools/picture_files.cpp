#include "tools/picture_files.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace verevav::tools {
namespace {

// A JPEG ends with its end-of-image marker (perhaps followed by a little
// padding); stb decodes a cut-off JPEG as if the rest were grey, so the cut
// is found here.
bool jpegEndsProperly(const std::vector<unsigned char>& bytes) {
    const std::size_t from = bytes.size() > 64 ? bytes.size() - 64 : 2;
    for (std::size_t i = bytes.size(); i-- > from + 1;)
        if (bytes[i - 1] == 0xFF && bytes[i] == 0xD9) return true;
    return false;
}

void toStdout(void*, void* data, int size) { std::fwrite(data, 1, static_cast<std::size_t>(size), stdout); }

}  // namespace

LoadedPicture StbPictureLoader::decode(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, "cannot be read"};
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return {{}, "cannot be read"};
    if (bytes.empty()) return {{}, "empty file, not a picture"};
    if (bytes.size() > static_cast<std::size_t>(1) << 30) return {{}, "too large"};
    const bool jpeg = bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
    if (jpeg && !jpegEndsProperly(bytes)) return {{}, "truncated JPEG picture"};

    int width = 0;
    int height = 0;
    int channels = 0;
    unsigned char* data =
        stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height, &channels, 3);
    if (!data) {
        const std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "unknown";
        const bool known = reason == "unknown image type";
        return {{}, known ? "not a picture (PNG, JPEG, BMP or GIF)" : "not a picture or truncated (" + reason + ")"};
    }
    LoadedPicture out;
    out.picture.width = width;
    out.picture.height = height;
    out.picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::size_t i = 0; i < out.picture.pixels.size(); ++i) {
        const unsigned char* p = data + 3 * i;
        out.picture.pixels[i] = (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
    }
    stbi_image_free(data);
    return out;
}

void writePng(const std::string& path, const RgbPicture& picture) {
    std::vector<unsigned char> rgb(picture.pixels.size() * 3);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        rgb[3 * i] = static_cast<unsigned char>(picture.pixels[i] >> 16);
        rgb[3 * i + 1] = static_cast<unsigned char>(picture.pixels[i] >> 8);
        rgb[3 * i + 2] = static_cast<unsigned char>(picture.pixels[i]);
    }
    const int stride = picture.width * 3;
    const int ok = path == "-"
                       ? stbi_write_png_to_func(toStdout, nullptr, picture.width, picture.height, 3, rgb.data(), stride)
                       : stbi_write_png(path.c_str(), picture.width, picture.height, 3, rgb.data(), stride);
    if (!ok || (path == "-" && std::fflush(stdout) != 0)) throw std::runtime_error("cannot write " + path);
}

}  // namespace verevav::tools
