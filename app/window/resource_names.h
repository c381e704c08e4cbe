#pragma once
// The pictures and help pages compiled into the program, by the names the
// window uses for them, and where each lies among the resources. The picture
// buttons have fixed sizes: the layout places them by these.

#include <array>
#include <string>
#include <string_view>

namespace verevav {

inline constexpr int kButtonWidth = 58;
inline constexpr int kButtonHeight = 24;
inline constexpr int kNotchButtonWidth = 65;
inline constexpr int kNotchButtonHeight = 18;
inline constexpr int kNotchPictureWidth = 48;  // the notch dialog's pictures
inline constexpr int kNotchPictureHeight = 32;
inline constexpr int kMenuPictureSize = 16;

struct ButtonPicture {
    std::string_view name;
    int width;
    int height;
};

// Every picture a picture button shows: an off and an on picture per button,
// and the Active button's green one while a recognised message comes in.
inline constexpr std::array<ButtonPicture, 25> kButtonPictures = {{
    {"IMG_BITMAP_TX_OFF", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_TX_ON", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_RX_OFF", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_RX_ON", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_PAUSE_OFF", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_PAUSE_ON", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_QTC_OFF", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_QTC_ON", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_QTH_OFF", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_QTH_ON", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_SELCAL_OFF", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_SELCAL_ON", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_SELCAL_GREEN", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_SAVE_OFF", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_SAVE_ON", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_SOUND_OFF", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_SOUND_ON", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_MSGRX_OFF", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_MSGRX_ON", kButtonWidth, kButtonHeight},
    {"IMG_BITMAP_GREEN_NOTCH_OFF", kNotchButtonWidth, kNotchButtonHeight},
    {"IMG_BITMAP_GREEN_NOTCH_ON", kNotchButtonWidth, kNotchButtonHeight},
    {"IMG_BITMAP_BLUE_NOTCH_OFF", kNotchButtonWidth, kNotchButtonHeight},
    {"IMG_BITMAP_BLUE_NOTCH_ON", kNotchButtonWidth, kNotchButtonHeight},
    {"IMG_BITMAP_RED_NOTCH_OFF", kNotchButtonWidth, kNotchButtonHeight},
    {"IMG_BITMAP_RED_NOTCH_ON", kNotchButtonWidth, kNotchButtonHeight},
}};

// The pictures beside the items of the heard list's command menu, in menu order.
inline constexpr std::array<std::string_view, 14> kMenuPictures = {
    "QUERY",   "HEARD",      "@",        "STATION_MESSAGE", "SOFTWARE_VERSION", "SQUELCH",  "SLOW_DOWN",
    "SPEED_UP", "ACTIVE",    "PUT_FILE", "GET_FILE",        "SEND_ALERT",       "RELAY",    "RELAY_LATER",
};

// The notch dialog's pictures of notches 1 to 3.
inline constexpr std::array<std::string_view, 3> kNotchPictures = {"GREEN_NOTCH", "BLUE_NOTCH", "RED_NOTCH"};

// The program icon, drawn at each of these sizes.
inline constexpr std::array<int, 6> kIconSizes = {256, 128, 64, 48, 32, 16};

// The help pages, in the order of the Help menu's items; the shell copies
// them into the working folder's Help folder when they are missing there.
inline constexpr std::array<std::string_view, 5> kHelpPages = {
    "VIDeraz.htm", "Tour.htm", "RIDAzavi.htm", "Syntax.htm", "Rules.htm",
};

inline std::string buttonPicturePath(std::string_view name) { return ":/buttons/" + std::string(name) + ".png"; }
inline std::string menuPicturePath(std::string_view name) { return ":/menu/" + std::string(name) + ".png"; }
inline std::string notchPicturePath(std::string_view name) { return ":/notch/" + std::string(name) + ".png"; }
inline std::string iconPath(int size) { return ":/icon/PROGRAM_ICON_" + std::to_string(size) + ".png"; }
inline std::string helpPagePath(std::string_view page) { return ":/help/" + std::string(page); }

}  // namespace verevav
