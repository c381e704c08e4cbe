// The picture transmitter to the sample: which byte of which pixel each part
// of a line sends, the tone for it, the rows in their order and the length
// of each mode's picture.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "picture/picture_transmitter.h"

namespace verevav {
namespace {

PictureSendBuffer filled(std::uint32_t pixel) {
    PictureSendBuffer buffer;
    for (int row = 2; row < PictureSendBuffer::kRows; ++row)
        for (int x = 0; x < PictureSendBuffer::kWidth; ++x)
            buffer.pixels[static_cast<std::size_t>(row * PictureSendBuffer::kWidth + x)] = pixel;
    return buffer;
}

// The tone of each sample, read back from the phase step it made.
std::vector<float> sentTones(PictureMode mode, const PictureSendBuffer& picture, int samples) {
    PictureTransmitter tx;
    ProgressStrip strip;
    PictureModeFlags modes = pictureModeFlags(mode);
    startPicture(tx, strip);
    std::vector<float> tones;
    for (int i = 0; i < samples; ++i) {
        const float before = tx.picturePhase;
        pictureGeneratorSample(tx, modes, picture, strip, false);
        float step = tx.picturePhase - before;
        if (step < 0) step += 6.28318f;
        tones.push_back(step * 8000.0f / 6.28318f);
    }
    return tones;
}

TEST(PictureTransmitter, ExamplePixelGivesItsThreeSegmentsAndItsGrey) {
    const PictureSendBuffer picture = filled(0xFF8000);  // red 255, green 128, blue 0
    struct Case {
        PictureMode mode;
        int sample;  // in the first line
        float hz;
    };
    const Case cases[] = {
        {PictureMode::Hd, 0, 1300.0f},          {PictureMode::Hd, 6398, 1300.0f},
        {PictureMode::Hd, 6400, 1492.0f},       {PictureMode::Hd, 12798, 1492.0f},
        {PictureMode::Hd, 12800, 1682.5f},      {PictureMode::Hd, 19199, 1682.5f},
        {PictureMode::LoRes, 1598, 1300.0f},    {PictureMode::LoRes, 1600, 1492.0f},
        {PictureMode::LoRes, 3200, 1682.5f},    {PictureMode::KapFax, 0, 1529.5f},
        {PictureMode::KapFax, 6399, 1529.5f},
    };
    for (const Case& c : cases) {
        const std::vector<float> tones = sentTones(c.mode, picture, c.sample + 1);
        EXPECT_NEAR(tones.back(), c.hz, 0.05f) << pictureModeLetter(c.mode) << " sample " << c.sample;
    }
}

TEST(PictureTransmitter, LineSendsBlueThenGreenThenRedOfEachPixel) {
    // Pixel x of every row carries blue = x / 3, green = x / 3 + 1, red = x / 3 + 2
    // (x < 640 gives at most 215): each third of the line reads its own byte.
    PictureSendBuffer picture;
    for (int row = 2; row < PictureSendBuffer::kRows; ++row)
        for (int x = 0; x < 640; ++x) {
            const std::uint32_t v = static_cast<std::uint32_t>(x / 3);
            picture.pixels[static_cast<std::size_t>(row * 640 + x)] = ((v + 2) << 16) | ((v + 1) << 8) | v;
        }
    const std::vector<float> tones = sentTones(PictureMode::Hd, picture, 19200);
    struct Case {
        int sample;  // h = sample + 1
        int value;
    };
    // h below 6400: pixel h / 10; from 6400: pixel (h - 6401) / 10, and so on.
    const Case cases[] = {{0, 0}, {9, 0}, {35, 1}, {6398, 639 / 3}, {6399, 0 + 1}, {6409, 0 + 1},
                          {6439, 1 + 1}, {12799, 0 + 2}, {19199, 639 / 3 + 2}};
    for (const Case& c : cases)
        EXPECT_NEAR(tones[static_cast<std::size_t>(c.sample)], pictureToneHz(c.value), 0.05f) << "sample " << c.sample;
}

TEST(PictureTransmitter, PhaseStepAndContinuity) {
    PictureTransmitter tx;
    ProgressStrip strip;
    PictureModeFlags modes = pictureModeFlags(PictureMode::Hd);
    const PictureSendBuffer black;
    startPicture(tx, strip);
    EXPECT_EQ(pictureGeneratorSample(tx, modes, black, strip, false), 0.0f);  // the sine before the step
    EXPECT_FLOAT_EQ(tx.picturePhase, 1.0210167f);
    // The phase keeps running, wrapped below 2 pi, into the next picture.
    for (int i = 0; i < 100000; ++i) pictureGeneratorSample(tx, modes, black, strip, false);
    EXPECT_GE(tx.picturePhase, 0.0f);
    EXPECT_LT(tx.picturePhase, 6.28318f);
    const float carried = tx.picturePhase;
    startPicture(tx, strip);
    EXPECT_EQ(tx.picturePhase, carried);
    EXPECT_FLOAT_EQ(pictureGeneratorSample(tx, modes, black, strip, false), std::sin(carried));
}

TEST(PictureTransmitter, FirstSetFlagWinsAndClearsTheOthers) {
    struct Case {
        PictureModeFlags set;
        PictureModeFlags left;
        int step;
    };
    const Case cases[] = {
        {{true, false, false, true}, {true, false, false, false}, 1},
        {{false, true, true, true}, {false, true, false, false}, 2},
        {{false, false, true, true}, {false, false, true, false}, 4},
        {{false, false, false, true}, {false, false, false, true}, 1},
    };
    const PictureSendBuffer black;
    for (const Case& c : cases) {
        PictureTransmitter tx;
        ProgressStrip strip;
        PictureModeFlags modes = c.set;
        pictureGeneratorSample(tx, modes, black, strip, false);
        EXPECT_EQ(modes.hd, c.left.hd);
        EXPECT_EQ(modes.hiRes, c.left.hiRes);
        EXPECT_EQ(modes.loRes, c.left.loRes);
        EXPECT_EQ(modes.kapFax, c.left.kapFax);
        EXPECT_EQ(tx.modeStep, c.step);
    }
}

// The whole picture as the send window ends it: samples until the last line
// has begun, and the buffer rows in the order they were sent.
TEST(PictureTransmitter, EachModeSendsItsLinesBottomUpFromRow480) {
    struct Case {
        PictureMode mode;
        int lines;
        int samplesPerLine;
        int rowStep;
    };
    const Case cases[] = {{PictureMode::Hd, 479, 19200, 1},
                          {PictureMode::HiRes, 239, 9600, 2},
                          {PictureMode::LoRes, 119, 4800, 4},
                          {PictureMode::KapFax, 479, 6400, 1}};
    const PictureSendBuffer black;
    for (const Case& c : cases) {
        PictureTransmitter tx;
        ProgressStrip strip;
        PictureModeFlags modes = pictureModeFlags(c.mode);
        startPicture(tx, strip);
        std::vector<int> rows;
        long samples = 0;
        while (!pictureLastLineBegun(tx)) {
            pictureGeneratorSample(tx, modes, black, strip, false);
            if (rows.empty() || rows.back() != tx.sendRow) rows.push_back(tx.sendRow);
            ++samples;
        }
        EXPECT_EQ(samples, static_cast<long>(c.lines) * c.samplesPerLine + 1) << pictureModeLetter(c.mode);
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(c.lines + 1));
        EXPECT_EQ(rows.front(), 480);
        EXPECT_EQ(rows[1], 480 - c.rowStep);
        EXPECT_EQ(rows.back(), 480 - c.lines * c.rowStep);
        EXPECT_FALSE(tx.rxClickWanted);  // the window ends it before the generator would
        // Left running, the generator ends the picture itself at the next line.
        for (int i = 0; i < c.samplesPerLine && !tx.rxClickWanted; ++i)
            pictureGeneratorSample(tx, modes, black, strip, false);
        EXPECT_TRUE(tx.rxClickWanted) << pictureModeLetter(c.mode);
    }
}

TEST(PictureTransmitter, TopRowIsNeverSentAndKapFaxLineEndReadsTheRowAbove) {
    PictureSendBuffer picture;
    for (int x = 0; x < 640; ++x) {
        picture.pixels[static_cast<std::size_t>(481 * 640 + x)] = 0xFF8000;  // top row: grey 153
        picture.pixels[static_cast<std::size_t>(480 * 640 + x)] = 0x000000;  // next black
    }
    const std::vector<float> hd = sentTones(PictureMode::Hd, picture, 19200);
    for (float hz : hd) ASSERT_NEAR(hz, 1300.0f, 0.05f);
    // KapFax h = 6400 is index 640 of row 480: pixel 0 of the top row.
    const std::vector<float> fax = sentTones(PictureMode::KapFax, picture, 6400);
    EXPECT_NEAR(fax[6398], 1300.0f, 0.05f);
    EXPECT_NEAR(fax[6399], 1529.5f, 0.05f);
}

// The mode flags are shared with the receive window's buttons: a mode changed
// in the middle of a line or near the end of a picture reads nothing outside
// the picture, and the window still ends it.
TEST(PictureTransmitter, ModeChangedMidwayStaysInsideThePicture) {
    PictureTransmitter tx;
    ProgressStrip strip;
    PictureModeFlags modes = pictureModeFlags(PictureMode::Hd);
    const PictureSendBuffer white = filled(0xFFFFFF);
    startPicture(tx, strip);
    for (int i = 0; i < 19199; ++i) pictureGeneratorSample(tx, modes, white, strip, false);
    modes = pictureModeFlags(PictureMode::LoRes);  // h jumps from 19199 to 19203
    pictureGeneratorSample(tx, modes, white, strip, false);
    EXPECT_EQ(tx.lineCounter, 19203);
    tx.sendRow = 3;  // Hd near the end, then LoRes: the row would go below 0
    for (int i = 0; i < 3 * 4800; ++i) pictureGeneratorSample(tx, modes, white, strip, false);
    EXPECT_LT(tx.sendRow, 0);
    EXPECT_TRUE(pictureLastLineBegun(tx));
}

TEST(PictureTransmitter, ReceiveModeDisarmsAndRestartsThePicture) {
    PictureTransmitter tx;
    ProgressStrip strip;
    PictureModeFlags modes = pictureModeFlags(PictureMode::Hd);
    const PictureSendBuffer black;
    startPicture(tx, strip);
    for (int i = 0; i < 30000; ++i) pictureGeneratorSample(tx, modes, black, strip, false);
    EXPECT_EQ(tx.sendRow, 479);
    pictureGeneratorSample(tx, modes, black, strip, true);
    EXPECT_FALSE(tx.pictureArmed);
    EXPECT_EQ(tx.sendRow, 480);
    EXPECT_EQ(tx.lineCounter, 1);
}

TEST(PictureTransmitter, ProgressMarksGrowFromTheTop) {
    PictureTransmitter tx;
    ProgressStrip strip;
    PictureModeFlags modes = pictureModeFlags(PictureMode::LoRes);
    const PictureSendBuffer black;
    startPicture(tx, strip);
    for (int i = 0; i < 2 * 4800; ++i) pictureGeneratorSample(tx, modes, black, strip, false);
    auto marked = [&](int y) { return strip.pixels[static_cast<std::size_t>(y * 10)] == 0x00FF00u; };
    EXPECT_TRUE(marked(0));   // row 480 sent
    EXPECT_TRUE(marked(4));   // row 476 sent
    EXPECT_FALSE(marked(8));
    EXPECT_EQ(strip.pixels[1], 0u);  // dashed
}

TEST(PictureTransmitter, SendBufferHoldsThePictureInItsTopRows) {
    RgbPicture p{640, 480, std::vector<std::uint32_t>(640 * 480, 0)};
    p.pixels[0] = 0x123456;              // top left
    p.pixels[479 * 640 + 639] = 0xABCDEF;  // bottom right
    const PictureSendBuffer b = sendBufferFrom(p);
    EXPECT_EQ(b.at(481, 0), 0x123456u);
    EXPECT_EQ(b.at(2, 639), 0xABCDEFu);
    for (int x = 0; x < 640; ++x) {
        EXPECT_EQ(b.at(1, x), 0u);
        EXPECT_EQ(b.at(0, x), 0u);
    }
}

}  // namespace
}  // namespace verevav
