#pragma once
// The picture transmitter: one continuous tone whose frequency follows the
// brightness of the picture, sample by sample, line by line, bottom-up rows
// from the top of the picture down. Its state carries over between pictures;
// the oscillator phase is never reset.

#include <array>
#include <cstdint>
#include <vector>

#include "picture/picture_loader.h"
#include "picture/picture_mode.h"

namespace verevav {

// The picture being sent: 640 pixels by 482 rows of 0x00RRGGBB, stored
// bottom-up (row 0 is the bottom row). The picture fills rows 481 down to 2;
// rows 1 and 0 stay black.
struct PictureSendBuffer {
    static constexpr int kWidth = 640;
    static constexpr int kRows = 482;
    std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kWidth * kRows, 0);

    std::uint32_t at(int row, int index) const { return pixels[static_cast<std::size_t>(row * kWidth + index)]; }
};

// A new, black send buffer with a 640 x 480 picture in its top 480 rows.
PictureSendBuffer sendBufferFrom(const RgbPicture& picture);

// The progress marks shown over the right-most 10 columns of the picture in
// the send window: black at the start, a dashed green line per line sent.
struct ProgressStrip {
    static constexpr int kWidth = 10;
    static constexpr int kHeight = 480;
    std::array<std::uint32_t, kWidth * kHeight> pixels{};

    void clear() { pixels.fill(0); }
};

struct PictureTransmitter {
    std::int32_t modeStep = 1;       // 1, 2 or 4
    std::int32_t lineCounter = 0;    // tenths of a pixel time into the line
    std::int32_t sendRow = 480;      // buffer row being sent, counting down
    float picturePhase = 0.0f;       // radians
    bool pictureArmed = false;       // the transmit callback takes its samples from here
    // Set by the generator when the last line is over: the owner clicks RX
    // (posted, never waited for) and clears it.
    bool rxClickWanted = false;
};

// Arms the transmitter for a new picture from its first line (the send
// window's StartPicture, after it has issued the transmit command).
void startPicture(PictureTransmitter& tx, ProgressStrip& strip);

// One output sample, -1 to 1. receiving: the run mode is already back to
// receive (the moment between the receive command and the stream's stop).
// Keeps one mode flag set and clears the others, draws a progress mark at
// the end of each line.
float pictureGeneratorSample(PictureTransmitter& tx, PictureModeFlags& modes, const PictureSendBuffer& picture,
                             ProgressStrip& strip, bool receiving);

// The tone for a pixel value 0 to 255: 1300 Hz to 1682.5 Hz.
float pictureToneHz(int value);

// The send window's 100 ms check: true once the last line has begun, when
// the window ends the picture.
inline bool pictureLastLineBegun(const PictureTransmitter& tx) { return tx.sendRow < tx.modeStep + 1; }

}  // namespace verevav
