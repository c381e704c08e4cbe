/*
 * Places the main window's controls for any client size, starting from the 927 x 518 design.
 * Horizontal growth dx widens the screens and shifts the right column and buttons. Vertical growth
 * dy moves the bottom row by all of dy and splits it between the upper and lower screens. For
 * example, height 528 gives dy 10 and half 5: the receive screen is 295 high and the transmit
 * window spans 295 to 370.
 */
#include "app/window/layout.h"

namespace verevav {

WindowLayout layoutControls(int clientWidth, int clientHeight) {
    const int dy = clientHeight - kDesignClientHeight;
    const int dx = clientWidth - kDesignClientWidth;
    // For an odd dy such as 11, half is 5, so the screens gain 10 between them while the bottom
    // row moves by 11.
    const int half = dy / 2;  // toward zero, as C division does
    WindowLayout l;
    auto set = [&l](Control c, int x, int y, int w, int h) { l[static_cast<std::size_t>(c)] = ControlRect{x, y, w, h}; };
    set(Control::ReceiveScreen, 0, 0, dx + 823, half + 290);
    set(Control::HeardList, dx + 823, 0, 103, half + 288);
    set(Control::WhiteStrip, dx + 823, half + 273, 103, 16);
    set(Control::TransmitWindow, 0, half + 290, 369, half + 70);
    set(Control::MonitorScreen, 370, half + 290, dx + 556, half + 196);
    set(Control::BrightnessSlider, 10, dy + 492, 80, 20);
    set(Control::Notch1, 143, dy + 493, 65, 18);
    set(Control::Notch2, 220, dy + 493, 65, 18);
    set(Control::Notch3, 297, dy + 493, 65, 18);
    set(Control::QtcButton, dx + 376, dy + 490, 58, 24);
    set(Control::QthButton, dx + 435, dy + 490, 58, 24);
    set(Control::ActiveButton, dx + 494, dy + 490, 58, 24);
    set(Control::SaveButton, dx + 555, dy + 490, 58, 24);
    set(Control::SoundButton, dx + 616, dy + 490, 58, 24);
    set(Control::MsgRxButton, dx + 677, dy + 490, 58, 24);
    set(Control::PauseButton, dx + 737, dy + 490, 58, 24);
    set(Control::TxButton, dx + 798, dy + 490, 58, 24);
    set(Control::RxButton, dx + 858, dy + 490, 58, 24);
    return l;
}

ControlRect displayArea(int clientHeight) {
    const int dy = clientHeight - kDesignClientHeight;
    // The transmit window's bottom is (half + 290) + (half + 70). With dy 0 the area is x 0, y
    // 360, 362 wide and 130 high, ending at the button row's y of 490.
    const int top = 2 * (dy / 2) + 360;
    return ControlRect{0, top, 362, dy + 490 - top};
}

}  // namespace verevav
