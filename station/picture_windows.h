#pragma once
// The station's side of the two picture windows. The shell opens a window
// when the core asks (StationUi::openPictureReceiver, openRemotePictureSend),
// draws the records in station.protocol.picture on its own repaint timer and
// hands every button and the window's closing to the procedures here. The
// send window's two timers are kept in the station's timer table
// (kPictureLoadTimer, kPictureEndTimer) and handled by onTimer.

#include <span>

namespace verevav {

struct Station;

// The send window's timer 1, a second after it opened: the picture loaded
// (with the station's picture loader), stretched and armed, then the transmit
// command; a file that is no picture sends nothing and closes the window.
void pictureLoadTimerTick(Station& station);
// The send window's timer 0: once the last line has begun the window ends
// the picture and closes.
void pictureEndTimerTick(Station& station);
// The send window closed at any time (by hand, or by the two above).
void closeRemotePictureSend(Station& station);

// A button of the "Image Receive" window: Start/Stop, CAL CHECK, phase and slant.
bool pictureReceiverButton(Station& station, int id);
// The receive window closed: its picture is cleared; a capture goes on.
void closePictureReceiveWindow(Station& station);

// The receive callback's share: every left-channel sample while capturing.
void demodulatePictureSamples(Station& station, std::span<const float> samples);
// The transmit callback's share: true when this callback's samples came
// from the picture (armed, loaded, and the transmit window empty at its start).
bool generatePictureSamples(Station& station, std::span<float> out);

}  // namespace verevav
