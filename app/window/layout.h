#pragma once
// Where each control of the main window goes for a given client area. The
// window is laid out for a client area of 927 by 518 pixels; a larger or
// smaller one moves the bottom row and the right-hand column and shares the
// height between the upper and lower screens. Widths may come out zero or
// negative when the window is very narrow: the shell then hides the control.

#include <array>

namespace verevav {

struct ControlRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ControlRect&, const ControlRect&) = default;
};

enum class Control {
    ReceiveScreen,
    HeardList,
    WhiteStrip,
    TransmitWindow,
    MonitorScreen,
    BrightnessSlider,
    Notch1,
    Notch2,
    Notch3,
    QtcButton,
    QthButton,
    ActiveButton,
    SaveButton,
    SoundButton,
    MsgRxButton,
    PauseButton,
    TxButton,
    RxButton,
    Count
};

inline constexpr int kDesignClientWidth = 927;
inline constexpr int kDesignClientHeight = 518;

// The smallest client area the window allows: the QTC button just clears the
// notch buttons, and the transmit window keeps a few lines.
inline constexpr int kMinimumClientWidth = 913;
inline constexpr int kMinimumClientHeight = 438;

using WindowLayout = std::array<ControlRect, static_cast<std::size_t>(Control::Count)>;

WindowLayout layoutControls(int clientWidth, int clientHeight);

inline const ControlRect& rectOf(const WindowLayout& layout, Control c) { return layout[static_cast<std::size_t>(c)]; }

// The spectrum and waterfall display: what the controls leave free at the
// bottom left (x 0 to 362, from the transmit window's bottom to the buttons).
ControlRect displayArea(int clientHeight);

}  // namespace verevav
