#pragma once
// The station without a window: the same core, setup file, working folder,
// sound card and radio as the desktop program, turned by the same pump, for
// a computer with no screen. Other programs drive it through the local API
// and Shared/Data.txt; what it does is printed on standard output.
//
// Whatever the core would show in a window is printed instead, and whatever
// it would ask the operator is answered as the default button would: the
// PTT/CAT dialog at start is applied with the setup file's port and rig, an
// alert is acknowledged as soon as it has been printed, a message is printed.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/api/api_options.h"
#include "app/api/event_hub.h"
#include "app/api/station_api.h"
#include "app/picture/qt_picture_loader.h"
#include "app/radio/qt_serial_port.h"
#include "app/radio/safe_keying.h"
#include "app/sound/portaudio_streams.h"
#include "modem/audio/audio_rings.h"
#include "state/memory_text_area.h"
#include "station/pump.h"
#include "station/rig_keying.h"
#include "station/station.h"
#include "station/timer_table.h"

namespace verevav {

class HeadlessStation final : public QObject, private StationUi, private StationClock, private RandomSource {
public:
    explicit HeadlessStation(const std::filesystem::path& workingFolder);
    ~HeadlessStation() override;

    // The station core's start-up, the API when it is on, the radio's port,
    // the pump. False, with the reason printed, when the sound device cannot
    // be opened (nothing is saved: nothing has changed) or the API's port
    // cannot be opened (the station is stopped as at the end).
    bool start(const ApiOptions& api);
    // Saves the setup file, stops the timers and the sound, unkeys a keyed
    // radio and closes its port. Runs once.
    void stop();

    Station& station() { return station_; }

private:
    // StationUi
    void showPicture(int, std::string_view) override {}
    void heardListChanged(const std::vector<std::string>&) override {}
    void settingsChanged() override {}
    void focusTransmitWindow() override {}
    void openAlert(const AlertRecord& alert, const std::string& text) override;
    void beep(int, int) override {}
    void openPictureReceiver(PictureMode) override {}
    void openRemotePictureSend(PictureMode mode, const std::string& path) override;
    void closeRemotePictureSend() override {}
    void showWarning(const std::string& text, const std::string& caption) override;
    void showReceivedFile(const std::string& path) override;
    void openFolder(const std::string&) override {}
    void windowTimerTick(int) override {}
    // StationClock and RandomSource
    LocalTime localTime() const override;
    std::uint32_t next() override;

    void openRadioPort();
    void turn();
    void takeHamlibEvents();
    static void unkeyAtExit(void* station);
    void command(int id);
    void carryOutRequests();

    QElapsedTimer clock_;
    TimerTable timers_;
    AudioRings rings_;
    PortAudioStreams audio_;
    QtSerialPort serial_;
    QtPictureLoader pictureLoader_;
    RigKeying radio_;
    HamlibRig hamlib_;
    SafeKeying keying_;
    NullTextArea receiveScreen_;
    NullTextArea monitorScreen_;
    MemoryTransmitText transmitWindow_;
    EventHub events_;
    Station station_;
    std::unique_ptr<StationPump> pump_;
    std::unique_ptr<StationApi> api_;
    QTimer pumpTimer_;
    std::vector<std::function<void()>> requests_;  // carried out after the turn
    int turns_ = 0;
    bool stopped_ = false;
};

// Prints a line on standard output at once (a service's log follows it live).
void say(const std::string& line);

}  // namespace verevav
