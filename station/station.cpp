#include "station/station.h"

#include <algorithm>

#include "selcall/header_detection.h"
#include "selcall/transmit_scheduling.h"
#include "station/commands.h"
#include "station/run_mode.h"
#include "station/setup_file.h"

namespace verevav {
namespace {

// Hands the receiver's blocks and characters to the protocol.
class ProtocolListener final : public ReceiverListener {
public:
    explicit ProtocolListener(Station& station) : station_(station) {}
    void onBlockDecoded(const Receiver&) override { onReceiveBlock(station_); }
    void onDecodedCharacter(const Receiver&, unsigned char c) override { verevav::onDecodedCharacter(station_, static_cast<char>(c)); }
    void betweenBlocks(const Receiver&) override { betweenReceiveBlocks(station_); }

private:
    Station& station_;
};

SetupValues currentSetup(const Station& station) {
    SetupValues v;
    v.rig = station.rig;
    v.brightness = station.brightness;
    v.inputDevice = station.modem.inputDevice;
    v.outputDevice = station.modem.outputDevice;
    v.profile = station.profile;
    v.window = station.window;
    return v;
}

}  // namespace

Station::Station(const std::filesystem::path& workingFolder, StationPorts stationPorts)
    : ports(stationPorts),
      paths(makeStationPaths(workingFolder, stationPorts.clock.localTime())),
      receiver(std::make_unique<Receiver>()) {}

void startUp(Station& station) {
    std::error_code ignored;
    std::filesystem::create_directory(station.paths.sharedFolder, ignored);

    const SetupValues setup = loadSetupFile(station.paths.setupFile);
    station.rig = setup.rig;
    station.brightness = std::clamp(setup.brightness, 0, 100);  // as the slider takes it
    station.modem.inputDevice = setup.inputDevice;
    station.modem.outputDevice = setup.outputDevice;
    station.profile = setup.profile;
    station.window = setup.window;

    setListingNames(station.paths, station.profile.callsign, true);
    if (!isNocall(station.profile.callsign)) refreshListings(station);

    station.modem.squelchThreshold = 440;
    station.modem.hitParadeCount = 3;

    // Receive and transmit streams opened and tried, then receiving.
    station.ports.audio.startReceive();
    station.ports.audio.stopReceive();
    station.ports.audio.startTransmit();
    station.ports.audio.stopTransmit();
    station.ports.audio.startReceive();

    station.profile.locatorWithCrc = locatorWithCrc(station.profile.locatorPower);
    station.ports.timers.start(kTimestampTimer, 970);
    station.ports.timers.start(kWaterfallTimer, station.waterfallIntervalMs);
    station.ports.timers.start(kDataFileTimer, 5000);
}

void shutDown(Station& station) {
    saveSetupFile(station.paths.setupFile, currentSetup(station));
    station.ports.timers.stop(kTimestampTimer);
    station.ports.timers.stop(kDataFileTimer);
    station.ports.audio.stopReceive();
    // A keyed radio is never left on the air with no one at it.
    if (station.flags.runMode == RunMode::Transmitting) station.ports.radio.unkeyRadio();
}

void receiveAudio(Station& station, std::span<const float> samples) {
    station.flags.pictureSending = false;
    ProtocolListener listener(station);
    receiveSamples(*station.receiver, station.modem,
                   {station.ports.receiveScreen, station.ports.monitorScreen, station.flags, &listener}, samples);
}

long transmitAudio(Station& station, std::span<float> out) {
    const TransmitResult result = generateTransmitSamples(
        station.transmitter, station.modem, {station.ports.transmitWindow, station.ports.receiveScreen, station.flags}, out);
    if (result.firstRxClick >= 0) clickControl(station, kRxButton);
    return result.firstRxClick;
}

void onTimer(Station& station, int timerId) {
    switch (timerId) {
        case kReplyTimer: replyTimerTick(station); break;
        case kSoundingTimer: soundingTimerTick(station); break;
        case kDataFileTimer: dataFileTimerTick(station); break;
        case kButtonResetTimer:
            station.ports.ui.showPicture(kQtcButton, "IMG_BITMAP_QTC_OFF");
            station.ports.ui.showPicture(kQthButton, "IMG_BITMAP_QTH_OFF");
            station.ports.timers.stop(kButtonResetTimer);
            break;
        default: break;  // timestamp and waterfall belong to the window
    }
}

}  // namespace verevav
