#pragma once
// Picture files for the offline tools, through Debian's stb image library:
// PNG, JPEG, BMP and GIF (its first frame) are read, PNG is written.

#include <string>

#include "picture/picture_loader.h"

namespace verevav::tools {

class StbPictureLoader final : public PictureLoader {
public:
    LoadedPicture decode(const std::filesystem::path& path) override;
};

// Writes the picture as 8-bit RGB PNG ("-": standard output). Throws
// std::runtime_error when it cannot be written.
void writePng(const std::string& path, const RgbPicture& picture);

}  // namespace verevav::tools
