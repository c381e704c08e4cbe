#pragma once
// The small interfaces through which the station core reaches the outside
// world. The desktop program implements them with Qt; station/memory_ports.h
// has the in-memory versions that tests and the simulator use.
//
// Every method here is called from inside the station's pump (or a command
// the pump runs) on the thread that owns the station. None may run a nested
// event loop: a method that opens a window, a dialog or a message box only
// records the request, and the shell carries it out after the pump has
// returned (see station/pump.h). The pump refuses to be entered twice.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture_mode.h"
#include "state/station_events.h"
#include "state/text_area.h"

namespace verevav {

// Ids of the picture buttons; they double as their command ids.
enum ButtonId : int {
    kRxButton = 308,
    kTxButton = 309,
    kPauseButton = 313,
    kQtcButton = 314,
    kActiveButton = 315,
    kSaveButton = 316,
    kSoundButton = 317,
    kMsgRxButton = 318,
    kQthButton = 319,
};

struct LocalTime {
    int year = 2026, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// What the operator sees of an alert: who sent it and what.
struct AlertRecord {
    std::string alertSender;  // up to 20 characters
    std::string alertText;    // up to 1023 characters
};

// The two logs of received messages.
enum class ReceivedLog { Message, Spot };

class StationUi {
public:
    virtual ~StationUi() = default;
    virtual void showPicture(int button, std::string_view picture) = 0;  // e.g. "IMG_BITMAP_SELCAL_GREEN"
    virtual void heardListChanged(const std::vector<std::string>& items) = 0;
    virtual void settingsChanged() = 0;        // check marks follow the records (remote speed change)
    virtual void focusTransmitWindow() = 0;
    // Shows the ALERT window; when the operator closes it, the shell calls onAlertClosed.
    virtual void openAlert(const AlertRecord& alert, const std::string& text) = 0;
    virtual void beep(int hz, int milliseconds) = 0;
    virtual void openPictureReceiver(PictureMode mode) = 0;  // command 311
    virtual void openRemotePictureSend(PictureMode mode, const std::string& path) = 0;  // command 3214
    // The send window has ended its picture (or could not load it) and closes.
    virtual void closeRemotePictureSend() {}
    // A message box with a warning icon ("Window already open", "Warning!").
    virtual void showWarning(const std::string& text, const std::string& caption) { (void)text, (void)caption; }
    // A message box with an information icon ("heardlog status").
    virtual void showInformation(const std::string& text, const std::string& caption) { (void)text, (void)caption; }
    // MSG_RX: a received file is shown read-only (it came from a stranger and
    // is never run); with no file yet, the working folder is opened instead.
    virtual void showReceivedFile(const std::string& path) = 0;
    virtual void openFolder(const std::string& path) = 0;
    // A tick of one of the window's own timers: the waterfall repaint (3).
    virtual void windowTimerTick(int timerId) = 0;
    // A record was appended to the message or spot log; heardRecord is the
    // heard record it begins with (empty for a spot received with Active
    // mode off). The desktop notes the rig's dial for it in a log of its own.
    virtual void recordLogged(ReceivedLog log, const std::string& heardRecord) { (void)log, (void)heardRecord; }
};

// Ids of the main window's timers.
enum TimerId : int {
    kTimestampTimer = 0,  // 970 ms
    kReplyTimer = 1,      // queued answers, with retries
    kSoundingTimer = 2,
    kWaterfallTimer = 3,
    kButtonResetTimer = 4,
    kDataFileTimer = 5,   // Shared/Data.txt, every 5 s
    // The "Remote Image Send" window's own timers, kept in the same table.
    kPictureEndTimer = 10,   // its timer 0: 100 ms, ends the picture once its last line has begun
    kPictureLoadTimer = 11,  // its timer 1: once, 1 s after opening: load the picture and start
    // The program's own: runs while transmitting and ends a transmission that
    // has lasted the transmit limit.
    kTransmitLimitTimer = 12,
};

// The main window's timers 0 to 5. Starting a running timer restarts it with
// the new period; a timer fires repeatedly until stopped.
class Timers {
public:
    virtual ~Timers() = default;
    virtual void start(int id, int periodMs) = 0;
    virtual void stop(int id) = 0;
};

class StationClock {
public:
    virtual ~StationClock() = default;
    virtual LocalTime localTime() const = 0;
};

// Pseudo-random non-negative numbers for the reply delays.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint32_t next() = 0;
};

class AudioStreams {
public:
    virtual ~AudioStreams() = default;
    // The sound devices to open the streams on, as the setup file numbers
    // them; told at start before the first stream starts.
    virtual void useDevices(int inputDevice, int outputDevice) { (void)inputDevice, (void)outputDevice; }
    // The operator chose other devices: both streams closed and tried on
    // these, as at start-up, and receive left running. False when one did not
    // open (the shell learns why from its sound).
    virtual bool changeDevices(int inputDevice, int outputDevice) {
        useDevices(inputDevice, outputDevice);
        return true;
    }
    virtual void startReceive() = 0;
    virtual void stopReceive() = 0;
    virtual void startTransmit() = 0;
    virtual void stopTransmit() = 0;
};

// Keying the radio for transmit and receive. The program's keying is
// station/rig_keying.h over a serial port; tests and the simulator record it.
class RadioKeying {
public:
    virtual ~RadioKeying() = default;
    virtual void keyRadio() = 0;
    virtual void unkeyRadio() = 0;
    // At program end, after a keyed radio has been unkeyed: the port is
    // closed with its lines dropped.
    virtual void closePort() = 0;
};

struct StationPorts {
    TextArea& receiveScreen;
    TextArea& monitorScreen;
    TransmitText& transmitWindow;
    StationUi& ui;
    Timers& timers;
    StationClock& clock;
    RandomSource& random;
    AudioStreams& audio;
    RadioKeying& radio;
    StationEvents& events;  // what happened, for whoever listens
};

}  // namespace verevav
