// Stretching to the send size by area averaging, and a loader's failures.

#include <gtest/gtest.h>

#include "picture/picture_file_checks.h"
#include "picture/picture_loader.h"

namespace verevav {
namespace {

TEST(StretchAreaAverage, AveragesWhatEachPixelCovers) {
    struct Case {
        RgbPicture source;
        int w, h;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        // Halving: each output pixel the mean of two.
        {{2, 1, {0x000000, 0xFEFEFE}}, 1, 1, {0x7F7F7F}},
        // Stretching: each source pixel spread over two.
        {{2, 1, {0x000000, 0xFFFFFF}}, 4, 1, {0x000000, 0x000000, 0xFFFFFF, 0xFFFFFF}},
        // Three into two: the middle pixel shared half and half.
        {{3, 1, {0x000000, 0x0000FF, 0x0000FF}}, 2, 1, {0x000055, 0x0000FF}},
        // Channels are averaged apart.
        {{1, 2, {0xFF0000, 0x0000FF}}, 1, 1, {0x800080}},
    };
    for (const Case& c : cases) {
        const RgbPicture out = stretchAreaAverage(c.source, c.w, c.h);
        EXPECT_EQ(out.pixels, c.expected);
    }
}

TEST(StretchAreaAverage, AnySizeBecomes640By480) {
    RgbPicture big{1280, 960, std::vector<std::uint32_t>(1280 * 960)};
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 1280; ++x) big.pixels[static_cast<std::size_t>(y * 1280 + x)] = (x + y) % 2 ? 0xFFFFFF : 0;
    const RgbPicture a = stretchAreaAverage(big, 640, 480);
    ASSERT_EQ(a.pixels.size(), 640u * 480u);
    EXPECT_EQ(a.pixels[12345], 0x808080u);  // a 2 x 2 checker averages to grey

    const RgbPicture small{100, 50, std::vector<std::uint32_t>(100 * 50, 0x102030)};
    const RgbPicture b = stretchAreaAverage(small, 640, 480);
    ASSERT_EQ(b.pixels.size(), 640u * 480u);
    for (std::uint32_t p : b.pixels) ASSERT_EQ(p, 0x102030u);
}

class FixedLoader : public PictureLoader {
public:
    explicit FixedLoader(LoadedPicture p) : p_(std::move(p)) {}
    LoadedPicture decode(const std::filesystem::path&) override { return p_; }

private:
    LoadedPicture p_;
};

TEST(LoadPicture, PassesErrorsOnAndRefusesAnEmptyOrMisshapenPicture) {
    FixedLoader failing({{}, "truncated"});
    EXPECT_EQ(loadPicture(failing, "x.png").error, "truncated");
    FixedLoader empty({{0, 0, {}}, ""});
    EXPECT_FALSE(loadPicture(empty, "x.png").ok());
    FixedLoader misshapen({{10, 10, std::vector<std::uint32_t>(5)}, ""});
    EXPECT_FALSE(loadPicture(misshapen, "x.png").ok());
    FixedLoader fine({{1, 1, {0xABCDEF}}, ""});
    const LoadedPicture p = loadPicture(fine, "x.png");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p.picture.width, 640);
    EXPECT_EQ(p.picture.pixels[640 * 480 - 1], 0xABCDEFu);
}

TEST(LoadPicture, RefusesWhatIsLargerThanTheLimits) {
    struct Case {
        std::int64_t width, height;
        bool refused;
    };
    const Case cases[] = {
        {6000, 4000, false},  {5000, 5000, false}, {5000, 5001, true}, {16384, 1525, false},
        {16385, 1, true},     {1, 16385, true},    {26000, 26000, true}, {65535, 65535, true},
    };
    for (const Case& c : cases) {
        const std::string refusal = pictureSizeRefusal(c.width, c.height);
        EXPECT_EQ(!refusal.empty(), c.refused) << c.width << " x " << c.height;
        if (c.refused) {
            EXPECT_EQ(refusal.rfind("too large a picture (" + std::to_string(c.width) + " x", 0), 0u) << refusal;
        }
    }
    // A loader that decodes without looking first is caught all the same.
    FixedLoader tall({{1, 16385, std::vector<std::uint32_t>(16385)}, ""});
    EXPECT_NE(loadPicture(tall, "x.png").error.find("too large"), std::string::npos);
}

std::vector<unsigned char> bytes(std::initializer_list<int> values) {
    std::vector<unsigned char> out;
    for (int v : values) out.push_back(static_cast<unsigned char>(v));
    return out;
}

// A JPEG is whole when its segments and scans run up to the end-of-image
// marker; what decoders take in their stride (fill bytes, restart markers,
// stray bytes between segments, padding after the end) does not make it cut.
TEST(PictureFileWhole, JpegSegmentsAndScansToTheEnd) {
    const std::vector<unsigned char> start = bytes({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x4A, 0x46});
    const std::vector<unsigned char> scan = bytes({0xFF, 0xDA, 0x00, 0x03, 0x01, 0x12, 0xFF, 0x00, 0x34});
    const auto jpeg = [&](std::initializer_list<int> rest) {
        std::vector<unsigned char> file = start;
        file.insert(file.end(), scan.begin(), scan.end());
        const std::vector<unsigned char> tail = bytes(rest);
        file.insert(file.end(), tail.begin(), tail.end());
        return file;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> file;
        bool whole;
    };
    const Case cases[] = {
        {"to its end", jpeg({0xFF, 0xD9}), true},
        {"restarts and fill bytes", jpeg({0xFF, 0xD0, 0x56, 0xFF, 0xFF, 0xD9}), true},
        {"padding after the end", jpeg({0xFF, 0xD9, 0x00, 0x00}), true},
        {"stray bytes before a marker", jpeg({0xFF, 0xFE, 0x00, 0x02, 0x00, 0x00, 0xFF, 0xD9}), true},
        {"cut in the scan", jpeg({0x56, 0x78}), false},
        {"cut in a segment", jpeg({0xFF, 0xFE, 0x00, 0x10, 0xFF, 0xD9}), false},
        {"no scan, no end", start, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(pictureFormatOf(c.file), PictureFormat::Jpeg) << c.what;
        EXPECT_EQ(pictureFileWhole(PictureFormat::Jpeg, c.file), c.whole) << c.what;
    }
}

}  // namespace
}  // namespace verevav
