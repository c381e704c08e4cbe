/*
 * Builds each waterfall frame from the receiver's state and turns mouse actions on the display
 * into squelch and notch changes. Presses count only in a band of rows offset by dy: the left
 * columns set the squelch line, and the waterfall columns start a notch drag that mouse moves
 * carry and button-up ends.
 */
#include "station/spectrum_display.h"

#include <algorithm>

#include "station/own_settings.h"
#include "station/station.h"

namespace verevav {

namespace {

bool onDisplayRows(int y, int dy) { return y >= dy + 367 && y <= dy + 459; }

}  // namespace

SpectrumFrame spectrumFrame(const Station& station) {
    SpectrumFrame frame;
    const WaterfallLook look{station.brightness, station.flags.symbolMarker, station.flags.waterfallBlue};
    computeWaterfallRow(station.receiver->decoder, look, frame.row);
    frame.squelchLevel = station.receiver->decoder.squelchLevel;
    frame.squelchThreshold = station.modem.squelchThreshold;
    // Only the deep receiver gets a reach row, looked up by the current speed's index; otherwise
    // the frame keeps its default.
    if (station.modem.receiver == ReceiverKind::Deep)
        frame.deepReachRow = kDeepSquelchRows[static_cast<std::size_t>(speedIndex(station.modem.symbolLengthFactor))];
    frame.notches = station.receiver->notches;
    return frame;
}

void setSquelchLine(Station& station, int row) {
    placeSquelchLine(station);  // a speed changed since the last audio is followed first
    station.modem.squelchThreshold = row;
    // Only the deep receiver's line is kept per speed, both in memory and in the own-settings
    // file.
    if (station.modem.receiver == ReceiverKind::Standard) return;
    // The deep receiver's line at this speed is kept for the next start.
    const int speed = speedIndex(station.modem.symbolLengthFactor);
    station.squelchLines.deep[static_cast<std::size_t>(speed)] = row;
    changeOwnSettings(ownSettingsFile(station.paths.workingFolder),
                      [speed, row](OwnSettings& own) { own.squelchDeep[static_cast<std::size_t>(speed)] = row; });
}

int squelchBarTop(int squelchLevel) { return std::clamp(squelchLevel, 366, 460); }

void displayLeftButtonDown(Station& station, int x, int y, int dy) {
    if (!onDisplayRows(y, dy)) return;
    // The row is stored relative to dy, so the same threshold holds wherever the display is
    // offset.
    if (x >= 6 && x <= 29) setSquelchLine(station, y - dy);
    if (x >= 61 && x <= 599) {
        for (NotchFilter& notch : station.receiver->notches) {
            const ColumnSpan grab = notchGrabColumns(notch);
            // Every notch whose grab span holds x is marked, so overlapping notches all start
            // dragging together.
            if (x >= grab.first && x <= grab.last) notch.notchDragging = true;
        }
    }
}

bool displayMouseMove(Station& station, int x) {
    for (NotchFilter& notch : station.receiver->notches) {
        if (!notch.notchDragging) continue;
        notch.notchPosition = std::clamp(x, kNotchFirstColumn, kNotchLastColumn);
        // Only the first dragging notch moves; true reports that a notch was moved.
        return true;
    }
    return false;
}

void displayLeftButtonUp(Station& station) {
    for (NotchFilter& notch : station.receiver->notches) notch.notchDragging = false;
}

bool rightClickOpensNotchDialog(int x, int y, int dy) {
    const bool betweenNotchButtons = x >= 144 && x <= 362 && y >= dy + 494 && y <= dy + 509;
    const bool inWaterfall = x >= 61 && x <= 362 && y >= dy + 371 && y <= dy + 459;
    return betweenNotchButtons || inWaterfall;
}

}  // namespace verevav
