/*
 * Checks a decoded picture's size and shape and stretches it to 640 × 480 by area averaging. spans
 * works out, for each output column or row, which source cells it covers and with what weight, and
 * stretchAreaAverage multiplies the two axes' weights for each pixel.
 */
#include "picture/picture_loader.h"

#include <algorithm>
#include <cmath>

namespace verevav {
namespace {

// For each output cell along one axis, the source cells it covers with the
// share of each.
struct Span {
    int first = 0;
    std::vector<double> weights;
};

// Output cell i covers source positions i·scale to (i+1)·scale, and each weight is the overlap
// divided by scale, so a cell's weights add up to 1. From 3 to 2 (scale 1.5), cell 0 takes source
// 0 and 1 with weights 0.667 and 0.333, and cell 1 takes source 1 and 2 with weights 0.333 and
// 0.667. From 2 to 4, each cell takes one source cell at weight 1.
std::vector<Span> spans(int from, int to) {
    std::vector<Span> out(static_cast<std::size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        const double a = i * scale;
        const double b = (i + 1) * scale;
        Span& s = out[static_cast<std::size_t>(i)];
        s.first = static_cast<int>(std::floor(a));
        // The bound on from − 1 keeps a rounded-up b from reaching past the last source cell.
        const int last = std::min(from - 1, static_cast<int>(std::ceil(b)) - 1);
        for (int j = s.first; j <= last; ++j)
            s.weights.push_back((std::min<double>(b, j + 1) - std::max<double>(a, j)) / scale);
    }
    return out;
}

}  // namespace

std::string pictureSizeRefusal(std::int64_t width, std::int64_t height) {
    // Both sides are checked first, so the product (at most 16384²) cannot overflow. 6000 × 4000
    // passes, while 16384 × 16384 fails on its area.
    if (width <= kLargestPictureSide && height <= kLargestPictureSide && width * height <= kLargestPictureArea)
        return "";
    return "too large a picture (" + std::to_string(width) + " x " + std::to_string(height) + " pixels; at most " +
           std::to_string(kLargestPictureArea / 1000000) + " million, and " + std::to_string(kLargestPictureSide) +
           " a side)";
}

RgbPicture stretchAreaAverage(const RgbPicture& source, int width, int height) {
    // A size of zero gives an empty picture, and an empty source gives a black one of the asked
    // size.
    if (width <= 0 || height <= 0) return {};
    const auto outWidth = static_cast<std::size_t>(width);
    const auto sourceWidth = static_cast<std::size_t>(source.width);
    RgbPicture out{width, height, std::vector<std::uint32_t>(outWidth * static_cast<std::size_t>(height), 0)};
    if (source.width <= 0 || source.height <= 0) return out;
    const std::vector<Span> xs = spans(source.width, width);
    const std::vector<Span> ys = spans(source.height, height);
    for (int y = 0; y < height; ++y) {
        const Span& sy = ys[static_cast<std::size_t>(y)];
        for (int x = 0; x < width; ++x) {
            const Span& sx = xs[static_cast<std::size_t>(x)];
            double sum[3] = {0, 0, 0};
            for (std::size_t j = 0; j < sy.weights.size(); ++j) {
                const std::uint32_t* row =
                    source.pixels.data() + (static_cast<std::size_t>(sy.first) + j) * sourceWidth;
                for (std::size_t i = 0; i < sx.weights.size(); ++i) {
                    const std::uint32_t p = row[static_cast<std::size_t>(sx.first) + i];
                    const double w = sy.weights[j] * sx.weights[i];
                    sum[0] += w * ((p >> 16) & 0xFF);
                    sum[1] += w * ((p >> 8) & 0xFF);
                    sum[2] += w * (p & 0xFF);
                }
            }
            // Each weighted channel sum is rounded to the nearest integer and kept within 0..255.
            auto channel = [](double v) { return static_cast<std::uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
            out.pixels[static_cast<std::size_t>(y) * outWidth + static_cast<std::size_t>(x)] =
                (channel(sum[0]) << 16) | (channel(sum[1]) << 8) | channel(sum[2]);
        }
    }
    return out;
}

LoadedPicture loadPicture(PictureLoader& loader, const std::filesystem::path& path) {
    LoadedPicture loaded = loader.decode(path);
    if (!loaded.ok()) return loaded;
    // A size refusal is returned before the shape check, and the picture is dropped in both cases.
    if (std::string refusal = pictureSizeRefusal(loaded.picture.width, loaded.picture.height); !refusal.empty())
        return {{}, std::move(refusal)};
    // Stretching reads width × height pixels, so a pixel count that does not match is refused
    // here.
    if (loaded.picture.width <= 0 || loaded.picture.height <= 0 ||
        loaded.picture.pixels.size() !=
            static_cast<std::size_t>(loaded.picture.width) * static_cast<std::size_t>(loaded.picture.height))
        return {{}, "not a picture"};
    loaded.picture = stretchAreaAverage(loaded.picture, 640, 480);
    return loaded;
}

}  // namespace verevav
