#pragma once
// Pictures from files. Decoding picture files needs an image library, which
// the core does not link: the desktop program and the offline tools each
// give the core a PictureLoader. Stretching to the send size is the core's.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace verevav {

// Pixels of 0x00RRGGBB, top row first.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

// A decoded picture, or the reason there is none ("not a picture",
// "truncated", "cannot be read") in words for the operator.
struct LoadedPicture {
    RgbPicture picture;
    std::string error;
    bool ok() const { return error.empty(); }
};

class PictureLoader {
public:
    virtual ~PictureLoader() = default;
    // The picture in its own size.
    virtual LoadedPicture decode(const std::filesystem::path& path) = 0;
};

// Area averaging: every output pixel is the mean of the source area it
// covers, weighted by how much of each source pixel lies inside it; works
// for shrinking and stretching alike, whatever the aspect ratio.
RgbPicture stretchAreaAverage(const RgbPicture& source, int width, int height);

// LoadPicture: the file decoded by the loader and stretched to 640 x 480.
LoadedPicture loadPicture(PictureLoader& loader, const std::filesystem::path& path);

}  // namespace verevav
