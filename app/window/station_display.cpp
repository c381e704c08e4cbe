/*
 * Binds the window's display and mouse callbacks to lambdas that capture the station and the
 * window by reference, and unbinding clears all six again. Those captured references mean
 * unbindSpectrumDisplay has to run before the station or the window goes away.
 */
#include "app/window/station_display.h"

#include "station/spectrum_display.h"

namespace verevav {

void bindSpectrumDisplay(MainWindow& window, Station& station, std::function<void()> openNotchDialog) {
    // The offset is computed on each call from the current client height, so a resize after
    // binding is taken into account.
    auto dy = [&window] { return displayOffset(window.clientArea().height()); };
    // Whichever receiver decodes, the band is filled for the waterfall.
    station.receiver->bandShown = true;
    window.displayFrame = [&station] { return spectrumFrame(station); };
    window.onLeftButtonDown = [&station, dy](int x, int y) { displayLeftButtonDown(station, x, y, dy()); };
    window.onMouseMove = [&station](int x, int) { displayMouseMove(station, x); };
    window.onLeftButtonUp = [&station] { displayLeftButtonUp(station); };
    window.onRightButtonDown = [dy, openNotchDialog](int x, int y) {
        if (rightClickOpensNotchDialog(x, y, dy())) openNotchDialog();
    };
    window.onButtonRightClick = [openNotchDialog](int id) {
        // Only ids 4701 through 4703 inclusive open the dialog; any other id is ignored.
        if (id >= 4701 && id <= 4703) openNotchDialog();
    };
}

void unbindSpectrumDisplay(MainWindow& window) {
    window.displayFrame = nullptr;
    window.onLeftButtonDown = nullptr;
    window.onMouseMove = nullptr;
    window.onLeftButtonUp = nullptr;
    window.onRightButtonDown = nullptr;
    window.onButtonRightClick = nullptr;
}

}  // namespace verevav
