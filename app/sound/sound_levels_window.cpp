/*
 * Shows the transmit drive as a spin box and the receive level as a meter with a verdict line
 * below it. Changing the spin box passes the new value in dB to onDriveChanged when it is set.
 * Each showLevel call gives the level to the LevelIndicator member for the verdict, and paints the
 * meter from the level's RMS and peak.
 */
#include "app/sound/sound_levels_window.h"

#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <algorithm>
#include <cmath>

#include "station/own_settings.h"

namespace verevav {

namespace {
// The bottom of the meter: an RMS at or below -60 dBFS shows as an empty bar.
constexpr int kMeterFloorDb = -60;
}

QString levelVerdictText(LevelVerdict verdict) {
    switch (verdict) {
        case LevelVerdict::NoInput: return "No input: the station transmits or pauses.";
        case LevelVerdict::TooLow:
            return "Too low: raise the radio's audio output or the card's capture level.";
        case LevelVerdict::Clipping:
            return "Clipping: lower the radio's audio output or the card's capture level.";
        case LevelVerdict::Good: break;
    }
    return "Good.";
}

SoundLevelsWindow::SoundLevelsWindow(int driveDb, QWidget* parent) : QDialog(parent) {
    setWindowTitle("Sound levels");
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(false);

    drive_ = new QSpinBox(this);
    drive_->setObjectName("transmitDrive");
    drive_->setRange(kMinTransmitDriveDb, 0);
    drive_->setSuffix(" dB");
    drive_->setValue(driveDb);
    drive_->setToolTip("The transmit audio's level below full scale. Set it so that the rig's ALC barely moves.");
    meter_ = new QProgressBar(this);
    meter_->setObjectName("receiveLevel");
    meter_->setRange(kMeterFloorDb, 0);
    meter_->setValue(kMeterFloorDb);
    meter_->setFormat("—");
    meter_->setMinimumWidth(260);
    verdict_ = new QLabel(levelVerdictText(LevelVerdict::NoInput), this);
    verdict_->setObjectName("levelVerdict");
    verdict_->setWordWrap(true);
    verdict_->setMinimumHeight(verdict_->fontMetrics().height() * 2);

    auto* form = new QFormLayout(this);
    form->addRow("Transmit drive", drive_);
    form->addRow("Receive level", meter_);
    form->addRow("", verdict_);

    // The callback is checked at each change, so it may be set after construction; the setValue
    // above runs before this connection and reports nothing.
    connect(drive_, &QSpinBox::valueChanged, this, [this](int value) {
        if (onDriveChanged) onDriveChanged(value);
    });
}

void SoundLevelsWindow::showLevel(const InputLevel& level, std::int64_t nowMs) {
    const LevelVerdict verdict = indicator_.show(level, nowMs);
    // A level with no samples has no RMS to show, so the meter goes back to its floor and a dash,
    // as it stands before the first level arrives.
    if (level.samples > 0) {
        const double rms = level.rmsDb();
        // Rounded to the nearest dB and clamped to the bar's range: an RMS of -72.4 dBFS fills the
        // bar to -60, while the text still reads -72.
        meter_->setValue(std::clamp(static_cast<int>(std::lround(rms)), kMeterFloorDb, 0));
        meter_->setFormat(QString("%1 dBFS, peak %2 dBFS")
                              .arg(static_cast<int>(std::lround(rms)))
                              .arg(static_cast<int>(std::lround(level.peakDb()))));
    } else {
        meter_->setValue(kMeterFloorDb);
        meter_->setFormat("—");
    }
    verdict_->setText(levelVerdictText(verdict));
    // Only Clipping and TooLow get a colour; for the other verdicts the empty string clears the
    // style sheet back to the default look.
    const char* colour = verdict == LevelVerdict::Clipping ? "#c00000"
                         : verdict == LevelVerdict::TooLow ? "#b06000"
                                                           : "";
    verdict_->setStyleSheet(*colour ? QString("color: %1; font-weight: bold;").arg(colour) : QString());
}

}  // namespace verevav
