#pragma once
// The picture receiver: every raw input sample is mixed down, low-pass
// filtered and turned into a brightness byte by a quadrature frequency
// demodulator; the bytes are gathered into lines (the LineStore), and the
// received picture is drawn from them. The window that shows the picture
// only reads receivedPicture and forwards its buttons to the procedures here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_mode.h"

namespace verevav {

// The receiver's low-pass: 257 taps, a Blackman-windowed sinc with its cut-off
// at 1/24 of the sample rate, rounded to six significant digits.
using PictureFilter = std::array<float, 257>;
const PictureFilter& pictureFilter();

struct PictureDemodulator {
    double mixPhase = 0.0;
    // The in-phase and quadrature products, newest last, kept twice over so
    // that the 257 latest are always one run: [head, head + 257).
    std::array<double, 2 * 257> inPhase{};
    std::array<double, 2 * 257> quadrature{};
    int head = 0;
    float previousI = 0.0f;
    float previousQ = 0.0f;
};

// One raw sample (8000 samples per second) to a brightness byte 0 to 255.
std::uint8_t demodulatePicture(PictureDemodulator& demod, float x);

// Button ids of the "Image Receive" window.
enum ImageReceiveButton : int {
    kSavePicButton = 3208,
    kHiResStartStop = 320,
    kHdStartStop = 3215,
    kLoResStartStop = 3217,
    kKapFaxStartStop = 3218,
    kCalCheck = 3219,
    kFirstPhaseButton = 5000,  // 5000..5005 phase, 5006..5011 slant
    kLastSlantButton = 5011,
};

struct PictureReceiver {
    static constexpr int kMaxLine = 19200;
    static constexpr int kMaxRows = 481;
    static constexpr int kPictureBufferPixels = 640 * 482;

    PictureDemodulator demod;
    bool pictureCapture = false;
    std::int32_t pictureRow = 0;
    std::int32_t pictureColumn = 0;
    int pictureWidth = 160;   // W
    int pictureHeight = 120;  // H
    int samplesPerLine = 4800;
    std::int32_t phaseShift = 0;
    std::int32_t slant = 0;
    std::vector<std::uint8_t> line = std::vector<std::uint8_t>(kMaxLine, 0);  // the line being collected
    std::vector<std::uint8_t> lineStore = std::vector<std::uint8_t>(kMaxLine * kMaxRows, 0);
    // W x H pixels of 0x00RRGGBB, top row first, W to a row.
    std::vector<std::uint32_t> receivedPicture = std::vector<std::uint32_t>(kPictureBufferPixels, 0);
    int completedLines = 0;  // counts the rows drawn, so a window can tell that something changed
};

// The "Image Receive" window opens on an announcement (or anew on the next):
// the picture cleared, the geometry of the winning mode flag, capture on from
// row 0, phase and slant 0.
void openPictureReceiver(PictureReceiver& rx, const PictureModeFlags& modes);
// The window closes: its picture is cleared; the capture goes on regardless.
void closePictureReceiver(PictureReceiver& rx);

// The receive callback's part, for every left-channel input sample before
// any level control while pictureCapture is set.
void demodulatePictureSample(PictureReceiver& rx, const PictureModeFlags& modes, float x);

// The picture drawn again from the LineStore with phaseShift and slant.
void renderPicture(PictureReceiver& rx, const PictureModeFlags& modes);

// The window's buttons: Start/Stop and CAL CHECK (which set the geometry and
// may change the mode flags), phase and slant (5000..5011, then a render).
// Returns false for an id that is none of these.
bool pressPictureButton(PictureReceiver& rx, PictureModeFlags& modes, int id);

// The picture in its own size, W x H, for saving.
std::vector<std::uint32_t> receivedPictureRows(const PictureReceiver& rx);
// The name a saved picture gets: ".jpg" appended, whatever the name ends with.
inline std::string savedPictureName(const std::string& chosen) { return chosen + ".jpg"; }

}  // namespace verevav
