#pragma once
// The desktop program's station: the station core with its ports realised by
// the main window, the sound card and the serial port, turned by a short
// timer on the UI thread.
//
// Each turn of the pump runs the station's timers, queued clicks, received
// audio and transmit audio (station/pump.h). What a turn asks of the screen
// (a message, a window) is recorded and carried out after the turn, never
// inside it; and since that is still inside the pump timer's slot, which Qt
// does not call again until it returns, nothing carried out there runs an
// event loop of its own: messages are boxes that are not modal (NoticeBoxes).
// The ports themselves are in desktop_ports.cpp.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "app/api/api_options.h"
#include "app/api/event_hub.h"
#include "app/api/station_api.h"
#include "app/notice_boxes.h"
#include "app/radio/hamlib_dialog.h"
#include "app/radio/hamlib_rig.h"
#include "app/radio/qt_serial_port.h"
#include "app/radio/safe_keying.h"
#include "app/sound/portaudio_streams.h"
#include "app/sound/sound_levels_window.h"
#include "app/picture/qt_picture_loader.h"
#include "app/window/alert_dialog.h"
#include "app/window/image_receive_window.h"
#include "app/window/main_window.h"
#include "app/window/remote_image_send_window.h"
#include "modem/audio/audio_rings.h"
#include "station/own_settings.h"
#include "station/profile_edits.h"
#include "station/pump.h"
#include "station/rig_keying.h"
#include "station/station.h"
#include "station/timer_table.h"

namespace verevav {

class DesktopStation final : public QObject, private StationUi, private StationClock, private RandomSource {
public:
    DesktopStation(const std::filesystem::path& workingFolder, MainWindow& window);
    ~DesktopStation() override;

    enum class StartResult { Running, SoundFailed, Stopped };
    // The start-up, in order: help pages, the station core (setup file,
    // listings, sound streams, timers), the slider, the PTT/CAT dialog, the
    // title and the saved window placement; then the window is shown.
    StartResult start();
    // The local API, when it is on; false (and said) when its port cannot be opened.
    bool startApi(const ApiOptions& options);
    // Saves the setup file, stops the timers and the sound, unkeys a keyed
    // radio and closes its port. Runs once; later calls do nothing.
    void stop();
    bool stopped() const { return stopped_; }

    Station& station() { return station_; }
    // An operator's command: a button, a key, a menu or popup item.
    void command(int id);
    // Whether the shell carries out its part of this action (a window, a dialog).
    bool hasShellPart(int id) const { return shellParts_.count(id) != 0; }

    // How late the pump's turns came, for the benchmarks: the longest gap
    // between two turns, and the gaps counted by whole milliseconds.
    struct PumpTiming {
        std::int64_t turns = 0;
        std::int64_t worstGapUs = 0;
        std::vector<std::int64_t> gapsByMs = std::vector<std::int64_t>(1001, 0);
    };
    const PumpTiming& pumpTiming() const { return timing_; }
    PortAudioStreams& sound() { return audio_; }
    // The messages open now (a warning, a lost port, a lost sound device).
    NoticeBoxes& notices() { return notices_; }
    // The Levels window while it is open.
    SoundLevelsWindow* levelsWindow() { return levels_.data(); }
    StationPump* pump() { return pump_.get(); }

    // The rig through Hamlib, and its dial as last read (none while no rig
    // is read through Hamlib).
    HamlibRig& hamlib() { return hamlib_; }
    // The station's events, as the local API's clients hear them.
    EventHub& events() { return events_; }
    const std::optional<DialReading>& dial() const { return dial_; }
    // Told on the UI thread whenever the dial's frequency or mode changes.
    std::function<void(const DialReading& dial)> onDialChanged;

private:
    // StationUi
    void showPicture(int button, std::string_view picture) override;
    void heardListChanged(const std::vector<std::string>& items) override;
    void settingsChanged() override;
    void focusTransmitWindow() override;
    void openAlert(const AlertRecord& alert, const std::string& text) override;
    void beep(int hz, int milliseconds) override;
    void openPictureReceiver(PictureMode mode) override;
    void openRemotePictureSend(PictureMode mode, const std::string& path) override;
    void closeRemotePictureSend() override;
    void showWarning(const std::string& text, const std::string& caption) override;
    void showInformation(const std::string& text, const std::string& caption) override;
    void showReceivedFile(const std::string& path) override;
    void openFolder(const std::string& path) override;
    void windowTimerTick(int timerId) override;
    void recordLogged(ReceivedLog log, const std::string& heardRecord) override;
    // StationClock and RandomSource
    LocalTime localTime() const override;
    std::uint32_t next() override;

    void turn();
    void carryOutRequests();
    void endForSoundError(const SoundError& error);
    void lookAfterSound();
    void tellKeyingFailure();
    void runRigDialog(QWidget* owner, std::optional<KeyingMode> offered);
    void runHamlibDialog();
    void takeHamlibEvents();
    void showDial();
    static void unkeyAtExit(void* station);
    void runSoundCardDialog();
    void bindShellParts();
    void followSoundDevices(const OwnSettings& own);
    void openLevelsWindow();
    void setTransmitDrive(int driveDb);
    void connectTextKeysAndRightClicks();
    void editStationText(ProfileText which);
    void placeWindow();
    void writeTimingReport() const;
    void saveReceivedPicture();

    MainWindow& window_;
    QElapsedTimer clock_;
    TimerTable timers_;
    AudioRings rings_;
    PortAudioStreams audio_;
    QtSerialPort serial_;
    QtPictureLoader pictureLoader_;
    RigKeying radio_;
    HamlibRig hamlib_;
    SafeKeying keying_;
    EventHub events_;
    Station station_;
    std::unique_ptr<StationApi> api_;
    std::unique_ptr<StationPump> pump_;
    QTimer pumpTimer_;
    NoticeBoxes notices_;
    std::map<int, std::function<void()>> shellParts_;  // by command id: what the shell does first
    std::vector<std::function<void()>> requests_;      // carried out after the turn
    std::vector<QPointer<AlertDialog>> alerts_;    // open ALERT windows
    QPointer<ImageReceiveWindow> receiveWindow_;
    QPointer<RemoteImageSendWindow> sendWindow_;
    QPointer<HamlibDialog> hamlibDialog_;  // open now, waiting for a test
    std::optional<DialReading> dial_;
    bool rigSilent_ = false;
    QPointer<SoundLevelsWindow> levels_;
    int transmitDriveDb_ = kDefaultTransmitDriveDb;
    PumpTiming timing_;
    std::int64_t lastTurnUs_ = -1;
    bool stopped_ = false;
};

}  // namespace verevav
