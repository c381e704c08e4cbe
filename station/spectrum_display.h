#pragma once
// The spectrum display at the bottom left of the main window, as the station
// sees it: what one paint shows of the receiver (a new waterfall row, the
// squelch bar and line, the notch markers) and what the mouse does there.
// Positions are client pixels; dy is the client height minus 518, so the
// display keeps its distance from the window's bottom edge.

#include "modem/notch.h"
#include "modem/waterfall.h"

namespace verevav {

struct Station;

inline int displayOffset(int clientHeight) { return clientHeight - 518; }

// Everything one paint of the display needs, taken from the station at once.
struct SpectrumFrame {
    WaterfallRow row{};          // the row this paint adds on top of the waterfall
    int squelchLevel = 512;
    int squelchThreshold = 440;
    // With the deep receiver: the row it starts the line at for the speed in
    // use, just above its noise, marked left of the bar so that a line moved
    // elsewhere is found again; 0 with the standard receiver (no mark).
    int deepReachRow = 0;
    NotchBank notches = defaultNotches();  // markers of those that are on
};

SpectrumFrame spectrumFrame(const Station& station);

// The signal-to-noise bar is green from row dy + L down to its foot at
// dy + 460, L being the squelch level limited to 366 (full bar) to 460 (none).
int squelchBarTop(int squelchLevel);

// The squelch line to a row, for the receiver (and, for the deep receiver,
// the speed) in use; the deep receiver's is also kept in verevav.ini.
void setSquelchLine(Station& station, int row);

// Left button down at (x, y): on the squelch bar (x 6 to 29, y dy + 367 to
// dy + 459) the squelch threshold becomes y - dy; in the waterfall (x 61 to
// 599, the same rows) every notch, on or off, whose grab columns hold x
// starts being dragged; several may start together. The squelch row is kept
// as setSquelchLine keeps it.
void displayLeftButtonDown(Station& station, int x, int y, int dy);
// Mouse move to column x: the first notch being dragged, in the order 1, 2,
// 3, goes to x limited to 60 to 355; the others stay. True if one moved.
bool displayMouseMove(Station& station, int x);
// Left button up: no notch is dragged any more.
void displayLeftButtonUp(Station& station);
// Whether a right click here opens dialog 1013: between the notch buttons
// (x 144 to 362, y dy + 494 to dy + 509) or in the waterfall (x 61 to 362,
// y dy + 371 to dy + 459).
bool rightClickOpensNotchDialog(int x, int y, int dy);

}  // namespace verevav
