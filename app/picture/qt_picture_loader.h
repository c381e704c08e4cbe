#pragma once
// Picture files decoded by Qt's image readers: every format this Qt reads
// (PNG, JPEG, BMP, GIF and what its plug-ins add). The core stretches.

#include "picture/picture_loader.h"

namespace verevav {

class QtPictureLoader final : public PictureLoader {
public:
    LoadedPicture decode(const std::filesystem::path& path) override;
};

}  // namespace verevav
