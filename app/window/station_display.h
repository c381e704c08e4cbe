#pragma once
// Binds the main window's spectrum display to a station: each paint takes
// its frame from the station, and the mouse on the client area and the
// notch buttons' right clicks go to the station's rules. Opening dialog 1013
// is handed in, so that a test can see it asked for without a modal loop.

#include <functional>

#include "app/window/main_window.h"
#include "station/station.h"

namespace verevav {

void bindSpectrumDisplay(MainWindow& window, Station& station, std::function<void()> openNotchDialog);
// Before the station goes: the window paints an empty display and ignores the mouse.
void unbindSpectrumDisplay(MainWindow& window);

}  // namespace verevav
