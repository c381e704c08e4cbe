#pragma once
// The PTT/CAT settings dialog (1004): the port, the rig and the keying mode.
//
// It is shown at start (with no main window yet) and from the menu item
// "PTT/CAT". The mode buttons act at once and hold even when the dialog is
// cancelled; Apply opens the chosen port and selects the rig, and stays open
// when the port cannot be opened. However the dialog ends, the caller then
// runs loadFileCommands on the rig state.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QDialog>

#include "rig/rig_dialog.h"
#include "rig/rig_settings.h"
#include "rig/rig_state.h"
#include "rig/serial_port.h"

class QAbstractButton;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace verevav {

// Shows one of the dialog's messages. By default a modal message box over
// the dialog; tests put a recorder here.
using RigMessageShow = std::function<void(QWidget* dialog, const RigMessage& message)>;

// The port list: the system's serial ports (stable by-id names first), then
// those Qt knows of that are not listed yet, then the held port's device
// when it exists and is not listed (a device set up by hand, e.g. a pty).
// Nothing when no list could be read and nothing was found.
std::optional<std::vector<std::string>> rigDialogPorts(const RigSettings& settings);

class RigSettingsDialog : public QDialog {
    Q_OBJECT
public:
    // offered: a keying mode to show checked instead of the one in use (at
    // start, the one applied last time); Apply or Enter puts it in use.
    RigSettingsDialog(QWidget* parent, RigSettings& settings, RigState& rig, SerialPort& port,
                      std::optional<std::vector<std::string>> ports, std::optional<KeyingMode> offered = std::nullopt);

    void setMessageShow(RigMessageShow show) { showMessage_ = std::move(show); }

    QComboBox* portBox() const { return portBox_; }  // 4004, editable: a device path may be typed
    QComboBox* rigBox() const { return rigBox_; }    // 4005
    QRadioButton* modeButton(KeyingMode mode) const;  // 4007, 4006, 4008; none for Hamlib
    QPushButton* applyButton() const { return apply_; }    // 1
    QPushButton* cancelButton() const { return cancel_; }  // 342

protected:
    void showEvent(QShowEvent* event) override;

private:
    void apply();
    void showMessages();

    RigSettings& settings_;
    RigState& rig_;
    SerialPort& port_;
    RigDialog dialog_;
    RigMessageShow showMessage_;
    bool openingShown_ = false;

    QComboBox* portBox_ = nullptr;
    QComboBox* rigBox_ = nullptr;
    QRadioButton* ptt_ = nullptr;
    QRadioButton* cat_ = nullptr;
    QRadioButton* catFromFile_ = nullptr;
    QPushButton* apply_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

// Runs the dialog modally over parent (which may be null) with the system's
// port list. True when it ended by Apply. The caller then runs
// loadFileCommands, whatever the result.
bool runRigSettingsDialog(QWidget* parent, RigSettings& settings, RigState& rig, SerialPort& port);

}  // namespace verevav
