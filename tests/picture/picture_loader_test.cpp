// Stretching to the send size by area averaging, and a loader's failures.

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace verevav
