/*
 * Turns picture audio into pixels one sample at a time. demodulatePicture mixes each sample down,
 * low-pass filters it and turns its frequency into a byte. demodulatePictureSample gathers these
 * bytes into lines, keeps each finished line in lineStore and draws it into receivedPicture. The
 * geometry written by setGeometry is shared by every step, so openPictureReceiver or a start/stop
 * button sets it before samples arrive. renderPicture redraws from lineStore whenever phase or
 * slant change.
 */
#include "picture/picture_receiver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace verevav {
namespace {

constexpr int kTaps = 257;

// A 257-tap low-pass filter: sinc(n/12) around the centre tap under a Blackman window. Each tap is
// rounded to six significant digits through text before it is stored.
PictureFilter makeFilter() {
    PictureFilter h{};
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < kTaps; ++i) {
        const double x = (i - 128) / 12.0;
        const double sinc = i == 128 ? 1.0 : std::sin(pi * x) / (pi * x);
        const double window = 0.42 - 0.5 * std::cos(2 * pi * i / 256) + 0.08 * std::cos(4 * pi * i / 256);
        char text[32];
        std::snprintf(text, sizeof text, "%.6g", sinc * window);
        h[static_cast<std::size_t>(i)] = std::strtof(text, nullptr);
    }
    // The ends are zero but for rounding; the table has always carried this value.
    h[0] = h[256] = -3.58651e-19f;
    return h;
}

struct Geometry {
    int width, height;
};

Geometry geometryOf(PictureMode mode) {
    switch (mode) {
        case PictureMode::Hd: return {640, 480};
        case PictureMode::HiRes: return {320, 240};
        case PictureMode::LoRes: return {160, 120};
        case PictureMode::KapFax: return {640, 480};
    }
    return {160, 120};
}

void setGeometry(PictureReceiver& rx, const PictureModeFlags& modes, int width, int height) {
    rx.pictureWidth = width;
    rx.pictureHeight = height;
    // Each pixel takes ten samples, in one pass for KapFax and in three passes for colour. HiRes
    // thus takes 30 × 320 = 9600 samples a line.
    rx.samplesPerLine = (modes.kapFax ? 10 : 30) * width;
}

std::uint32_t grey(std::uint8_t v) { return 0x010101u * v; }

// Row r of the picture from the LineStore, phase and slant taken as 0.
void drawRow(PictureReceiver& rx, const PictureModeFlags& modes, int r) {
    // Each pixel takes the last of its ten samples. A colour line holds its blue, green and red
    // passes one after another, each 10 × width samples long.
    const int w = rx.pictureWidth;
    if (r < 0 || r >= rx.pictureHeight) return;
    const std::uint8_t* line = rx.lineStore.data() + static_cast<std::ptrdiff_t>(r) * rx.samplesPerLine;
    std::uint32_t* out = rx.receivedPicture.data() + static_cast<std::ptrdiff_t>(r) * w;
    for (int k = 0; k < w; ++k) {
        if (modes.kapFax) {
            out[k] = grey(line[10 * k + 9]);
        } else {
            const std::uint32_t b = line[10 * k + 9];
            const std::uint32_t g = line[10 * w + 10 * k + 9];
            const std::uint32_t red = line[20 * w + 10 * k + 9];
            out[k] = (red << 16) | (g << 8) | b;
        }
    }
}

}  // namespace

const PictureFilter& pictureFilter() {
    static const PictureFilter filter = makeFilter();
    return filter;
}

std::uint8_t demodulatePicture(PictureDemodulator& demod, float x) {
    const PictureFilter& h = pictureFilter();
    // The mixer advances by 2π × 1495 / 8000 ≈ 1.174 rad per sample and is wrapped to stay below
    // 2π.
    demod.mixPhase += (350 + 1145) * 6.28318 / 8000;
    if (demod.mixPhase >= 6.283185307) demod.mixPhase -= 6.283185307;

    // Shift by one: the oldest drops out, the newest goes in at both copies.
    const auto slot = static_cast<std::size_t>(demod.head);
    const double i = static_cast<double>(x) * std::sin(demod.mixPhase);
    const double q = static_cast<double>(x) * std::cos(demod.mixPhase);
    // Each value is written at slot and at slot + 257, so that once head moves on, the 257 values
    // from head are contiguous and oldest first.
    demod.inPhase[slot] = demod.inPhase[slot + kTaps] = i;
    demod.quadrature[slot] = demod.quadrature[slot + kTaps] = q;
    demod.head = (demod.head + 1) % kTaps;

    const double* in = demod.inPhase.data() + demod.head;
    const double* quad = demod.quadrature.data() + demod.head;
    double sumI = 0.0;
    double sumQ = 0.0;
    for (std::size_t k = 0; k < kTaps; ++k) {
        sumQ += quad[k] * static_cast<double>(h[k]);
        sumI += in[k] * static_cast<double>(h[k]);
    }
    const auto fi = static_cast<float>(sumI);
    const auto fq = static_cast<float>(sumQ);
    // The phase step is the cross product of the previous and present filtered values over the
    // present power. The floor of 1e-10 keeps silence from dividing by zero.
    float p = fi * fi + fq * fq;
    if (p < 1e-10f) p = 1e-10f;
    const float d = (fq * demod.previousI - fi * demod.previousQ) / p;
    demod.previousI = fi;
    demod.previousQ = fq;

    // The step is scaled by 2.1 × 2.3 × 256 ≈ 1236.5 around 128 and clamped: no step gives 128,
    // and 0.05 rad gives 189.
    float v = static_cast<float>(d * 2.1 * 2.3 * 256 + 128);
    if (v > 255.0f) v = 255.0f;
    if (v < 0.0f) v = 0.0f;
    return static_cast<std::uint8_t>(v);
}

void openPictureReceiver(PictureReceiver& rx, const PictureModeFlags& modes) {
    std::fill(rx.receivedPicture.begin(), rx.receivedPicture.end(), 0u);
    rx.pictureCapture = true;
    rx.pictureRow = 0;
    // With no flag set, KapFax's 640 × 480 is used. Phase and slant start at zero, as drawRow
    // assumes.
    const Geometry g = geometryOf(winningMode(modes).value_or(PictureMode::KapFax));
    setGeometry(rx, modes, g.width, g.height);
    rx.phaseShift = 0;
    rx.slant = 0;
}

void closePictureReceiver(PictureReceiver& rx) {
    std::fill(rx.receivedPicture.begin(), rx.receivedPicture.end(), 0u);
}

void demodulatePictureSample(PictureReceiver& rx, const PictureModeFlags& modes, float x) {
    const std::uint8_t byte = demodulatePicture(rx.demod, x);
    const int lineLength = rx.samplesPerLine;
    // A full line wraps on the next sample: the column returns to 0 and the row advances. Row H is
    // still stored, though drawRow skips it. At the wrap after it, capture stops and the row
    // becomes 1, so a height of H stores H + 1 lines.
    if (rx.pictureColumn > lineLength - 1) {
        rx.pictureColumn = 0;
        if (rx.pictureRow >= rx.pictureHeight) {
            rx.pictureRow = 0;
            rx.pictureCapture = false;
        }
        rx.pictureRow += 1;
    }
    rx.line[static_cast<std::size_t>(rx.pictureColumn)] = byte;
    // Only a line finished while capturing is copied into lineStore and drawn.
    if (rx.pictureCapture && rx.pictureColumn == lineLength - 1) {
        std::copy_n(rx.line.begin(), lineLength,
                    rx.lineStore.begin() + static_cast<std::ptrdiff_t>(rx.pictureRow) * lineLength);
        drawRow(rx, modes, rx.pictureRow);
        ++rx.completedLines;
    }
    rx.pictureColumn += 1;
}

void renderPicture(PictureReceiver& rx, const PictureModeFlags& modes) {
    const std::int64_t w = rx.pictureWidth;
    const std::int64_t l = rx.samplesPerLine;
    const std::int64_t end = (rx.pictureHeight + 1) * l;  // the end of row H
    const int colours = modes.kapFax ? 1 : 3;
    // x counts tenths of a sample. With slant and phase at 0, x = 100(cw + k) + 99 gives q = r·L +
    // 10(cw + k) + 9, the same sample drawRow takes. One phase step moves the read by 10 samples,
    // one pixel. Slant moves x by slant tenths per row, in steps of 2 samples. Positions outside
    // the store read as 0.
    auto byteAt = [&](std::int64_t r, std::int64_t k, std::int64_t c) -> std::uint32_t {
        const std::int64_t x = 100 * (c * w + k) + 99 + static_cast<std::int64_t>(rx.slant) * r;
        if (x < -10 * l || x >= 20 * l) return 0;
        const std::int64_t q = r * l + 10 * static_cast<std::int64_t>(rx.phaseShift) +
                               2 * static_cast<std::int64_t>(std::floor(static_cast<double>(x) / 20)) + 1;
        if (q < 0 || q >= end) return 0;
        return rx.lineStore[static_cast<std::size_t>(q)];
    };
    for (std::int64_t r = 0; r < rx.pictureHeight; ++r) {
        for (std::int64_t k = 0; k < w; ++k) {
            std::uint32_t pixel = 0;
            if (colours == 1) pixel = 0x010101u * byteAt(r, k, 0);
            else pixel = (byteAt(r, k, 2) << 16) | (byteAt(r, k, 1) << 8) | byteAt(r, k, 0);
            rx.receivedPicture[static_cast<std::size_t>(r * w + k)] = pixel;
        }
    }
}

bool pressPictureButton(PictureReceiver& rx, PictureModeFlags& modes, int id) {
    // The first six ids are phase buttons, and the ids after them are slant buttons with the same
    // steps.
    static constexpr int kPhaseSteps[] = {1, 10, 100, -1, -10, -100};
    if (id >= kFirstPhaseButton && id <= kLastSlantButton) {
        const int n = id - kFirstPhaseButton;
        if (n < 6) rx.phaseShift += kPhaseSteps[n];
        else rx.slant += kPhaseSteps[n - 6];
        renderPicture(rx, modes);
        return true;
    }
    Geometry g{};
    switch (id) {
        // Every mode button sets its geometry, restarts at row 0 and toggles capture, so a second
        // press stops what the first started.
        case kHiResStartStop:
            modes = pictureModeFlags(PictureMode::HiRes);
            g = geometryOf(PictureMode::HiRes);
            break;
        case kHdStartStop:
            modes = pictureModeFlags(PictureMode::Hd);
            g = geometryOf(PictureMode::Hd);
            break;
        case kLoResStartStop:  // leaves Hd as it was
            modes.loRes = true;
            modes.kapFax = modes.hiRes = false;
            g = geometryOf(PictureMode::LoRes);
            break;
        case kKapFaxStartStop:  // leaves Hd as it was
            modes.kapFax = true;
            modes.loRes = modes.hiRes = false;
            g = geometryOf(PictureMode::KapFax);
            break;
        case kCalCheck: g = {600, 400}; break;
        default: return false;
    }
    setGeometry(rx, modes, g.width, g.height);
    rx.pictureRow = 0;
    rx.pictureCapture = !rx.pictureCapture;
    return true;
}

std::vector<std::uint32_t> receivedPictureRows(const PictureReceiver& rx) {
    // These are the first width × height pixels, top row first.
    const auto n = static_cast<std::ptrdiff_t>(rx.pictureWidth) * rx.pictureHeight;
    return {rx.receivedPicture.begin(), rx.receivedPicture.begin() + n};
}

}  // namespace verevav
