// The picture receiver: its filter, the grey level each tone comes back as,
// how lines are gathered and when a capture ends, and the picture drawn
// again with phase and slant.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "picture/picture_receiver.h"
#include "picture/picture_transmitter.h"

namespace verevav {
namespace {

TEST(PictureReceiver, FilterHasItsTellingRows) {
    const PictureFilter& h = pictureFilter();
    struct Row {
        int i;
        float value;
    };
    const Row rows[] = {{0, -3.58651e-19f}, {256, -3.58651e-19f}, {1, 1.57539e-6f}, {64, -0.0175736f},
                        {96, 0.0799654f},  {120, 0.407006f},     {127, 0.988372f}, {128, 1.0f}};
    for (const Row& r : rows) EXPECT_EQ(h[static_cast<std::size_t>(r.i)], r.value) << "h[" << r.i << "]";
    double gain = 0;
    for (int i = 0; i < 257; ++i) {
        EXPECT_EQ(h[static_cast<std::size_t>(i)], h[static_cast<std::size_t>(256 - i)]) << i;
        gain += h[static_cast<std::size_t>(i)];
    }
    EXPECT_NEAR(gain, 12.0, 0.01);
}

// The byte a steady tone settles to.
int settledGrey(double hz, float amplitude = 0.5f) {
    PictureDemodulator demod;
    double phase = 0;
    std::uint8_t v = 0;
    for (int i = 0; i < 2000; ++i) {
        v = demodulatePicture(demod, amplitude * static_cast<float>(std::sin(phase)));
        phase += 2 * M_PI * hz / 8000;
    }
    return v;
}

TEST(PictureReceiver, GreyLevelsOfTones) {
    struct Case {
        double hz;
        int grey;
    };
    // A sent value p (1300 + 1.5 p Hz) comes back as about 1.457 p - 61.
    const Case cases[] = {{1495.0, 128}, {1300.0, 0}, {1682.5, 255}, {1300.0 + 1.5 * 128, 125},
                          {1300.0 + 1.5 * 42, 0}, {1300.0 + 1.5 * 100, 84}, {1300.0 + 1.5 * 218, 255}};
    for (const Case& c : cases) EXPECT_NEAR(settledGrey(c.hz), c.grey, 1) << c.hz << " Hz";
    // The level of the input does not matter; silence is mid grey.
    EXPECT_NEAR(settledGrey(1300.0 + 1.5 * 128, 0.01f), 125, 1);
    EXPECT_EQ(settledGrey(1000.0, 0.0f), 128);
}

// A capture stores rows 0 to H and ends by itself at the next sample (an Hd
// capture the same way after 481 lines of 19200; LoRes keeps the test short).
TEST(PictureReceiver, CaptureEndsAfterHPlusOneLines) {
    PictureReceiver rx;
    const PictureModeFlags modes = pictureModeFlags(PictureMode::LoRes);
    openPictureReceiver(rx, modes);
    for (long i = 0; i < 121L * 4800; ++i) demodulatePictureSample(rx, modes, 0.0f);
    EXPECT_EQ(rx.completedLines, 121);
    EXPECT_TRUE(rx.pictureCapture);
    demodulatePictureSample(rx, modes, 0.0f);
    EXPECT_FALSE(rx.pictureCapture);
    EXPECT_EQ(rx.completedLines, 121);
}

TEST(PictureReceiver, GeometryOfEachOpening) {
    struct Case {
        PictureModeFlags modes;
        int w, h, line;
    };
    const Case cases[] = {{pictureModeFlags(PictureMode::LoRes), 160, 120, 4800},
                          {pictureModeFlags(PictureMode::HiRes), 320, 240, 9600},
                          {pictureModeFlags(PictureMode::KapFax), 640, 480, 6400},
                          {{true, false, false, true}, 640, 480, 6400},  // Hd's size, KapFax's line
                          {{false, true, true, false}, 320, 240, 9600}};
    for (const Case& c : cases) {
        PictureReceiver rx;
        openPictureReceiver(rx, c.modes);
        EXPECT_EQ(rx.pictureWidth, c.w);
        EXPECT_EQ(rx.pictureHeight, c.h);
        EXPECT_EQ(rx.samplesPerLine, c.line);
    }
}

// A LineStore whose byte at each position is known, the receiver's picture
// drawn from it with the window's buttons.
struct RenderFixture : ::testing::Test {
    PictureReceiver rx;
    PictureModeFlags modes = pictureModeFlags(PictureMode::LoRes);
    void SetUp() override {
        openPictureReceiver(rx, modes);
        for (std::size_t q = 0; q < static_cast<std::size_t>(121 * 4800); ++q)
            rx.lineStore[q] = static_cast<std::uint8_t>((q / 10) % 251 + 1);
    }
    std::uint8_t blue(int r, int k) const { return rx.receivedPicture[static_cast<std::size_t>(r * 160 + k)] & 0xFF; }
    static std::uint8_t at(long q) { return static_cast<std::uint8_t>((q / 10) % 251 + 1); }
};

TEST_F(RenderFixture, ZeroPhaseAndSlantReadTheLastSampleOfEachPixel) {
    renderPicture(rx, modes);
    for (int r : {0, 7, 119})
        for (int k : {0, 1, 159}) {
            const std::uint32_t p = rx.receivedPicture[static_cast<std::size_t>(r * 160 + k)];
            EXPECT_EQ(p & 0xFF, at(r * 4800L + 10 * k + 9));
            EXPECT_EQ((p >> 8) & 0xFF, at(r * 4800L + 1600 + 10 * k + 9));
            EXPECT_EQ(p >> 16, at(r * 4800L + 3200 + 10 * k + 9));
        }
}

TEST_F(RenderFixture, PhaseAndSlantButtons) {
    renderPicture(rx, modes);
    const std::uint8_t before = blue(5, 20);
    ASSERT_TRUE(pressPictureButton(rx, modes, 5000));  // "<": one pixel to the left
    EXPECT_EQ(rx.phaseShift, 1);
    EXPECT_EQ(blue(5, 19), before);
    pressPictureButton(rx, modes, 5003);  // ">" undoes it
    EXPECT_EQ(blue(5, 20), before);

    pressPictureButton(rx, modes, 5007);  // "//": slant 10
    EXPECT_EQ(rx.slant, 10);
    // Row 100 moves by 100 samples, ten pixels; row 0 stays.
    EXPECT_EQ(blue(100, 5), at(100 * 4800L + 10 * 5 + 9 + 100));
    EXPECT_EQ(blue(0, 5), at(10 * 5 + 9));

    struct Press {
        int id;
        int phase, slant;
    };
    const Press presses[] = {{5001, 10, 10}, {5002, 110, 10}, {5004, 100, 10}, {5005, 0, 10},
                             {5006, 0, 11},  {5008, 0, 111},  {5009, 0, 110},  {5010, 0, 100}, {5011, 0, 0}};
    for (const Press& p : presses) {
        pressPictureButton(rx, modes, p.id);
        EXPECT_EQ(rx.phaseShift, p.phase) << p.id;
        EXPECT_EQ(rx.slant, p.slant) << p.id;
    }
}

TEST_F(RenderFixture, PositionsOutsideTheStoreAreBlack) {
    rx.phaseShift = -20;  // 200 samples before the start of row 0
    renderPicture(rx, modes);
    EXPECT_EQ(blue(0, 0), 0);
    EXPECT_EQ(blue(0, 19), 0);
    EXPECT_EQ(blue(0, 20), at(9));
    rx.phaseShift = 1000;  // the last row runs past the end of row H
    renderPicture(rx, modes);
    EXPECT_EQ(blue(119, 159) , 0);
    // A slant so large that x leaves its window gives black too.
    rx.phaseShift = 0;
    rx.slant = -100000;
    renderPicture(rx, modes);
    EXPECT_EQ(blue(50, 3), 0);
}

TEST(PictureReceiver, StartStopTogglesWithoutClearingAndSetsGeometry) {
    PictureReceiver rx;
    PictureModeFlags modes = pictureModeFlags(PictureMode::Hd);
    openPictureReceiver(rx, modes);
    for (int i = 0; i < 3 * 19200; ++i) demodulatePictureSample(rx, modes, 0.0f);
    rx.receivedPicture[0] = 0x123456;
    pressPictureButton(rx, modes, kHdStartStop);
    EXPECT_FALSE(rx.pictureCapture);
    pressPictureButton(rx, modes, kHdStartStop);
    EXPECT_TRUE(rx.pictureCapture);
    EXPECT_EQ(rx.pictureRow, 0);
    EXPECT_EQ(rx.receivedPicture[0], 0x123456u);

    struct Case {
        int id;
        PictureModeFlags before, after;
        int w, h, line;
    };
    const Case cases[] = {
        {kHiResStartStop, {true, false, true, true}, {false, true, false, false}, 320, 240, 9600},
        {kHdStartStop, {false, true, true, true}, {true, false, false, false}, 640, 480, 19200},
        {kLoResStartStop, {true, true, false, true}, {true, false, true, false}, 160, 120, 4800},  // Hd stays
        {kKapFaxStartStop, {false, true, true, false}, {false, false, false, true}, 640, 480, 6400},
        {kCalCheck, {false, false, false, true}, {false, false, false, true}, 600, 400, 6000},
        {kCalCheck, {false, true, false, false}, {false, true, false, false}, 600, 400, 18000},
    };
    for (const Case& c : cases) {
        PictureModeFlags m = c.before;
        ASSERT_TRUE(pressPictureButton(rx, m, c.id));
        EXPECT_EQ(m.hd, c.after.hd) << c.id;
        EXPECT_EQ(m.hiRes, c.after.hiRes) << c.id;
        EXPECT_EQ(m.loRes, c.after.loRes) << c.id;
        EXPECT_EQ(m.kapFax, c.after.kapFax) << c.id;
        EXPECT_EQ(rx.pictureWidth, c.w) << c.id;
        EXPECT_EQ(rx.pictureHeight, c.h) << c.id;
        EXPECT_EQ(rx.samplesPerLine, c.line) << c.id;
    }
    EXPECT_FALSE(pressPictureButton(rx, modes, 4999));
}

TEST(PictureReceiver, SavedNameAlwaysGetsJpg) {
    EXPECT_EQ(savedPictureName("photo"), "photo.jpg");
    EXPECT_EQ(savedPictureName("photo.jpg"), "photo.jpg.jpg");
}

// Transmitter into receiver without a channel: a picture of colour bars comes
// back in its colours once the filter's delay is taken out with the phase.
TEST(PictureRoundTrip, LoResColourBarsComeBack) {
    const std::uint32_t bars[] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF};  // 128 pixels each
    RgbPicture picture{640, 480, std::vector<std::uint32_t>(640 * 480)};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) picture.pixels[static_cast<std::size_t>(y * 640 + x)] = bars[x / 128];
    const PictureSendBuffer buffer = sendBufferFrom(picture);

    PictureTransmitter tx;
    ProgressStrip strip;
    PictureModeFlags sendModes = pictureModeFlags(PictureMode::LoRes);
    PictureReceiver rx;
    PictureModeFlags receiveModes = pictureModeFlags(PictureMode::LoRes);
    openPictureReceiver(rx, receiveModes);
    startPicture(tx, strip);
    while (!pictureLastLineBegun(tx)) {
        const float s = pictureGeneratorSample(tx, sendModes, buffer, strip, false);
        demodulatePictureSample(rx, receiveModes, s);
    }
    EXPECT_EQ(rx.completedLines, 119);
    pressPictureButton(rx, receiveModes, 5001);  // the filter's delay: 128 samples
    pressPictureButton(rx, receiveModes, 5000);
    pressPictureButton(rx, receiveModes, 5000);
    pressPictureButton(rx, receiveModes, 5000);
    for (int bar = 0; bar < 5; ++bar) {
        const std::uint32_t p = rx.receivedPicture[static_cast<std::size_t>(60 * 160 + bar * 32 + 16)];
        for (int shift : {0, 8, 16}) {
            const int sent = static_cast<int>((bars[bar] >> shift) & 0xFF);
            EXPECT_NEAR(static_cast<int>((p >> shift) & 0xFF), sent, 3) << "bar " << bar << " shift " << shift;
        }
    }
    // Row 119 never came: it stays black.
    EXPECT_EQ(rx.receivedPicture[static_cast<std::size_t>(119 * 160 + 16)], 0u);
}

}  // namespace
}  // namespace verevav
