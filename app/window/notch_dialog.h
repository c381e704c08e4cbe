#pragma once
// Dialog 1013 "Notch Width": a width trackbar per notch (1 to 30 bins) and a
// depth trackbar per notch (divisor 1 to 20), beside the notches' pictures.
// The notches follow the trackbars live, by the rules of modem/notch_dialog.h;
// the caption shows widths and depths. There is no OK or Cancel: closing
// the window ends it.

#include <QDialog>
#include <QSlider>
#include <array>

#include "modem/notch_dialog.h"

namespace verevav {

// The scroll code a trackbar reports for a slider's action.
TrackbarCode trackbarCode(int sliderAction);

class NotchDialog final : public QDialog {
public:
    enum : int {
        kDialogId = 1013,
        kWidthGroup = 4021,
        kDepthGroup = 4019,
    };
    static constexpr std::array<int, 3> kWidthTrackbars = {4611, 4612, 4613};
    static constexpr std::array<int, 3> kDepthTrackbars = {4614, 4615, 4616};
    static constexpr std::array<int, 3> kWidthPictures = {4001, 4013, 4014};
    static constexpr std::array<int, 3> kDepthPictures = {4002, 4009, 4015};

    // Without a parent the dialog stands alone, on top of other windows.
    explicit NotchDialog(NotchBank& notches, QWidget* parent = nullptr);

    QSlider& widthTrackbar(int notch) { return *widths_[static_cast<std::size_t>(notch)]; }
    QSlider& depthTrackbar(int notch) { return *depths_[static_cast<std::size_t>(notch)]; }

private:
    void widthsScrolled(int action);
    void depthsScrolled(int action);
    std::array<int, 3> positions(const std::array<QSlider*, 3>& trackbars) const;

    NotchBank& notches_;
    std::array<QSlider*, 3> widths_{};
    std::array<QSlider*, 3> depths_{};
};

// Runs the dialog modally, in its own loop, until it is closed.
void runNotchDialog(NotchBank& notches);

}  // namespace verevav
