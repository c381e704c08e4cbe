/*
 * Builds a dialog with one horizontal width trackbar and one vertical depth trackbar for each of
 * the three notches of a NotchBank, each beside its notch picture, and keeps the bank in step with
 * them. The constructor fits the bank to the dialog's ranges and sets each trackbar from its
 * notch. It then passes every trackbar's position back through takeNotchWidths and
 * takeNotchDepths, so the bank and the trackbars start out agreeing. After that, every slider
 * action is turned into a TrackbarCode and handed over with all three positions of its row. The
 * caption is rebuilt only when that call reports a change.
 */
#include "app/window/notch_dialog.h"

#include <QGroupBox>
#include <QLabel>

#include "app/window/dialog_units.h"
#include "app/window/resource_names.h"

namespace verevav {

namespace {

QSlider* trackbar(QWidget* parent, int id, Qt::Orientation orientation, int min, int max, int position, QRect at) {
    auto* slider = new QSlider(orientation, parent);
    slider->setObjectName(QString::number(id));
    slider->setRange(min, max);
    // A page step and a line step both move the slider by one position.
    slider->setPageStep(1);
    slider->setSingleStep(1);
    if (orientation == Qt::Vertical) {
        // Lowest at the top, and Up lowers the position.
        slider->setInvertedAppearance(true);
        slider->setInvertedControls(true);
    }
    // The value is set after the range, so a position outside min to max is clamped by QSlider.
    slider->setValue(position);
    slider->setGeometry(at);
    return slider;
}

void picture(QWidget* parent, int id, std::string_view name, QRect at) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::number(id));
    label->setPixmap(QPixmap(QString::fromStdString(notchPicturePath(name))));
    label->setScaledContents(true);
    label->setGeometry(at);
}

}  // namespace

// Actions toward the minimum (Sub) become the Up codes and actions toward the maximum (Add) become
// the Down codes. Any other action, such as SliderNoAction, becomes EndTrack.
TrackbarCode trackbarCode(int sliderAction) {
    switch (sliderAction) {
        case QAbstractSlider::SliderSingleStepSub: return TrackbarCode::LineUp;
        case QAbstractSlider::SliderSingleStepAdd: return TrackbarCode::LineDown;
        case QAbstractSlider::SliderPageStepSub: return TrackbarCode::PageUp;
        case QAbstractSlider::SliderPageStepAdd: return TrackbarCode::PageDown;
        case QAbstractSlider::SliderMove: return TrackbarCode::ThumbTrack;
        case QAbstractSlider::SliderToMinimum: return TrackbarCode::Top;
        case QAbstractSlider::SliderToMaximum: return TrackbarCode::Bottom;
        default: return TrackbarCode::EndTrack;
    }
}

NotchDialog::NotchDialog(NotchBank& notches, QWidget* parent) : QDialog(parent), notches_(notches) {
    setObjectName(QString::number(kDialogId));
    // Keeps the dialog above other windows and drops the title bar's context-help button.
    setWindowFlags((windowFlags() | Qt::WindowStaysOnTopHint) & ~Qt::WindowContextHelpButtonHint);
    QFont dialogFont("Tahoma");
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    // Sizes and positions are in the dialog units of 8-point Tahoma, converted to pixels; the
    // fixed size is 276 by 100 units.
    setFixedSize(kTahoma8Units.x(276), kTahoma8Units.y(100));
    // Only a dialog without a parent is moved to 200, 200 units; with a parent, Qt's own placement
    // is left alone.
    if (!parent) move(kTahoma8Units.x(200), kTahoma8Units.y(200));

    auto* widthGroup = new QGroupBox("Notch width", this);
    widthGroup->setObjectName(QString::number(kWidthGroup));
    widthGroup->setGeometry(kTahoma8Units.rect(0, 0, 168, 96));
    auto* depthGroup = new QGroupBox("Notch depth", this);
    depthGroup->setObjectName(QString::number(kDepthGroup));
    depthGroup->setGeometry(kTahoma8Units.rect(176, 0, 92, 96));

    // Called before any trackbar exists, so each starting position is read from the bank after
    // this call.
    limitToDialogRanges(notches_);
    for (std::size_t i = 0; i < 3; ++i) {
        // For i = 0, 1 and 2, the width rows are at y 16, 44 and 72, and the depth columns are at
        // x 180, 212 and 244. Each depth picture sits above its trackbar at y 12.
        const int row = 16 + 28 * static_cast<int>(i);
        const int column = 180 + 32 * static_cast<int>(i);
        widths_[i] = trackbar(this, kWidthTrackbars[i], Qt::Horizontal, kNotchWidthMin, kNotchWidthMax,
                              notches_[i].notchWidth, kTahoma8Units.rect(24, row, 136, 14));
        depths_[i] = trackbar(this, kDepthTrackbars[i], Qt::Vertical, kNotchDepthMin, kNotchDepthMax,
                              notches_[i].notchDepth, kTahoma8Units.rect(column, 28, 20, 64));
        picture(this, kWidthPictures[i], kNotchPictures[i], kTahoma8Units.rect(4, row, 20, 12));
        picture(this, kDepthPictures[i], kNotchPictures[i], kTahoma8Units.rect(column, 12, 20, 12));
        // All three sliders of a row share one handler, and the handler is not told which slider
        // moved: it reads all three positions.
        connect(widths_[i], &QAbstractSlider::actionTriggered, this, [this](int action) { widthsScrolled(action); });
        connect(depths_[i], &QAbstractSlider::actionTriggered, this, [this](int action) { depthsScrolled(action); });
    }
    // The notches read back what the trackbars hold.
    takeNotchWidths(notches_, TrackbarCode::ThumbTrack, positions(widths_));
    takeNotchDepths(notches_, TrackbarCode::ThumbTrack, positions(depths_));
    setWindowTitle(QString::fromStdString(notchDialogCaption(notches_)));
}

// A slider reports its action before its value follows: the position is the one to read.
std::array<int, 3> NotchDialog::positions(const std::array<QSlider*, 3>& trackbars) const {
    return {trackbars[0]->sliderPosition(), trackbars[1]->sliderPosition(), trackbars[2]->sliderPosition()};
}

void NotchDialog::widthsScrolled(int action) {
    // A false result, meaning the bank was left unchanged, keeps the caption as it is.
    if (takeNotchWidths(notches_, trackbarCode(action), positions(widths_)))
        setWindowTitle(QString::fromStdString(notchDialogCaption(notches_)));
}

void NotchDialog::depthsScrolled(int action) {
    if (takeNotchDepths(notches_, trackbarCode(action), positions(depths_)))
        setWindowTitle(QString::fromStdString(notchDialogCaption(notches_)));
}

void runNotchDialog(NotchBank& notches) {
    // The dialog has no parent, so it stands alone on top and is placed at 200, 200 units. exec()
    // blocks until it is closed.
    NotchDialog dialog(notches);
    dialog.exec();
}

}  // namespace verevav
