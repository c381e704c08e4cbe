#include "picture/picture_transmitter.h"

#include <algorithm>
#include <cmath>

namespace verevav {
namespace {

constexpr int kWidth = 640;
constexpr float kTwoPi = 6.28318f;     // the oscillator's own value of 2 pi
constexpr float kSampleRate = 8000.0f;
constexpr float kOffsetHz = 350.0f;    // the program's fixed frequency offset

// A dashed green line across the strip at the height of the row just sent;
// near the end the strip goes back to black instead.
void markProgress(const PictureTransmitter& tx, ProgressStrip& strip) {
    if (tx.sendRow < tx.modeStep + 2) {
        strip.clear();
        return;
    }
    const int y = 480 - tx.sendRow;
    if (y < 0 || y >= ProgressStrip::kHeight) return;
    for (int x = 0; x < ProgressStrip::kWidth; x += 2)
        strip.pixels[static_cast<std::size_t>(y * ProgressStrip::kWidth + x)] = 0x00FF00;
}

int byteOf(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// The flags after step 4: the winner stays, the others go; the line step of
// the winner (none set: the step stays as it was).
void settleMode(PictureTransmitter& tx, PictureModeFlags& modes) {
    const auto mode = winningMode(modes);
    if (!mode) return;
    modes = pictureModeFlags(*mode);
    switch (*mode) {
        case PictureMode::Hd: tx.modeStep = 1; break;
        case PictureMode::HiRes: tx.modeStep = 2; break;
        case PictureMode::LoRes: tx.modeStep = 4; break;
        case PictureMode::KapFax: tx.modeStep = 1; break;
    }
}

}  // namespace

PictureSendBuffer sendBufferFrom(const RgbPicture& picture) {
    PictureSendBuffer buffer;
    const int rows = std::min(picture.height, 480);
    const int columns = std::min(picture.width, kWidth);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            buffer.pixels[static_cast<std::size_t>((481 - y) * kWidth + x)] =
                picture.pixels[static_cast<std::size_t>(y * picture.width + x)] & 0xFFFFFFu;
    return buffer;
}

void startPicture(PictureTransmitter& tx, ProgressStrip& strip) {
    tx.pictureArmed = true;
    tx.sendRow = 480;
    tx.lineCounter = 0;
    strip.clear();
}

float pictureToneHz(int value) { return kOffsetHz + 950.0f + 1.5f * static_cast<float>(value); }

float pictureGeneratorSample(PictureTransmitter& tx, PictureModeFlags& modes, const PictureSendBuffer& picture,
                             ProgressStrip& strip, bool receiving) {
    if (receiving) {
        tx.pictureArmed = false;
        tx.lineCounter = 0;
        tx.sendRow = 480;
    }
    if (tx.sendRow == 0) tx.sendRow = 480;
    settleMode(tx, modes);

    int value = 0;
    std::int32_t h = 0;
    std::int32_t lineEnd = 0;
    if (!modes.kapFax) {
        lineEnd = 30 * kWidth;
        if (tx.lineCounter > lineEnd - 1) {
            tx.lineCounter = 0;
            tx.sendRow -= tx.modeStep;
            if (tx.sendRow < tx.modeStep) {
                strip.clear();
                tx.rxClickWanted = true;
            }
        }
        tx.lineCounter += tx.modeStep;
        h = tx.lineCounter;
        // A row already past the bottom (the window has not ended the picture
        // yet) sends black rather than reading outside the buffer.
        const int row = tx.sendRow;
        if (row >= 0 && row < PictureSendBuffer::kRows) {
            // A mode changed in the middle of a line can carry h past 19200.
            const auto pixel = [](std::int32_t index) { return std::min(index, kWidth - 1); };
            if (h < 10 * kWidth) value = byteOf(picture.at(row, pixel(h / 10)), 0);
            else if (h < 20 * kWidth) value = byteOf(picture.at(row, pixel((h - 10 * kWidth - 1) / 10)), 8);
            else value = byteOf(picture.at(row, pixel((h - 20 * kWidth - 1) / 10)), 16);
        }
    } else {
        lineEnd = 10 * kWidth;
        if (tx.lineCounter > lineEnd - 1) {
            tx.lineCounter = 0;
            tx.sendRow -= 1;
            if (tx.sendRow < 1) {
                strip.clear();
                tx.rxClickWanted = true;
            }
        }
        h = tx.lineCounter + 1;
        tx.lineCounter = h;
        // h = 6400 reads index 640 of the row: the first pixel of the row above.
        const int flat = tx.sendRow * kWidth + h / 10;
        if (flat >= 0 && flat < kWidth * PictureSendBuffer::kRows) {
            const std::uint32_t p = picture.pixels[static_cast<std::size_t>(flat)];
            const auto grey = static_cast<int>(0.3 * byteOf(p, 16) + 0.6 * byteOf(p, 8) + 0.1 * byteOf(p, 0));
            value = grey % 256;
        }
    }

    const float f = pictureToneHz(value);
    const float d = f * kTwoPi / kSampleRate;
    const float sample = std::sin(tx.picturePhase);
    tx.picturePhase += d;
    if (tx.picturePhase >= kTwoPi) tx.picturePhase -= kTwoPi;
    if (h == lineEnd) markProgress(tx, strip);
    return sample;
}

}  // namespace verevav
