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

// The largest picture that is decoded; every picture is stretched to 640 x 480
// anyway. 25 million pixels hold a 24-megapixel camera's 6000 x 4000 and keep a
// decoded picture to about 100 MB; a file that declares more (a few bytes of
// header can declare 26000 x 26000) is refused before it is decoded.
inline constexpr std::int64_t kLargestPictureSide = 16384;
inline constexpr std::int64_t kLargestPictureArea = 25'000'000;
// Larger files are not read at all: even uncompressed, a picture of the
// largest size takes less.
inline constexpr std::size_t kLargestPictureFileBytes = std::size_t{256} << 20;

// Empty when a picture of this size may be decoded, else why not, in words
// for the operator.
std::string pictureSizeRefusal(std::int64_t width, std::int64_t height);

// Area averaging: every output pixel is the mean of the source area it
// covers, weighted by how much of each source pixel lies inside it; works
// for shrinking and stretching alike, whatever the aspect ratio.
RgbPicture stretchAreaAverage(const RgbPicture& source, int width, int height);

// LoadPicture: the file decoded by the loader and stretched to 640 x 480.
// Loaders refuse too large a picture before decoding it; one that comes back
// larger all the same is refused here.
LoadedPicture loadPicture(PictureLoader& loader, const std::filesystem::path& path);

}  // namespace verevav
