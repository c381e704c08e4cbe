#pragma once
// "Sound levels": the transmit drive and the receive level, in a window of
// its own beside the main window (Levels menu). It stops nothing: the
// station receives and transmits while it is open.
//
// The drive is the transmit audio's level below the transmitter's full
// scale, 0 to -40 dB: most rigs' audio inputs are overdriven by full scale
// and splatter. The receive level shows how loud the input is over the last
// moments, and says when it clips (held a while, so a short clip is seen) or
// is too low for the card's own noise to stay below the band's.

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

#include "modem/audio/input_level.h"

class QLabel;
class QProgressBar;
class QSpinBox;

namespace verevav {

// What the window says of the receive level.
QString levelVerdictText(LevelVerdict verdict);

class SoundLevelsWindow final : public QDialog {
    Q_OBJECT
public:
    SoundLevelsWindow(int driveDb, QWidget* parent = nullptr);

    // The operator changed the drive (dB, 0 to -40).
    std::function<void(int)> onDriveChanged;

    // The level received since the last call, at this time (ms of any steady clock).
    void showLevel(const InputLevel& level, std::int64_t nowMs);

    QSpinBox& drive() { return *drive_; }
    QProgressBar& meter() { return *meter_; }
    QLabel& verdict() { return *verdict_; }

private:
    QSpinBox* drive_;
    QProgressBar* meter_;
    QLabel* verdict_;
    LevelIndicator indicator_;
};

}  // namespace verevav
