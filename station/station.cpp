#include "station/station.h"

#include <algorithm>

#include "selcall/crc8.h"
#include "selcall/header_detection.h"
#include "selcall/transmit_scheduling.h"
#include "station/commands.h"
#include "station/event_report.h"
#include "station/picture_windows.h"
#include "station/own_settings.h"
#include "station/run_mode.h"
#include "station/screen_text.h"
#include "station/setup_file.h"

namespace verevav {
namespace {

// What the screens show of a decoded character, then the protocol's turn.
class ReceivedText final : public ReceiverListener {
public:
    explicit ReceivedText(Station& station) : station_(station) {}
    void onBlockDecoded(const Receiver&) override { onReceiveBlock(station_.protocol); }
    void onDecodedCharacter(const Receiver& rx, unsigned char c) override {
        const Squelch squelch = squelchOf(rx, station_.modem);
        showDecodedCharacter(station_.ports.receiveScreen, station_.ports.monitorScreen, station_.flags, squelch, c);
        reportDecodedCharacter(station_, c, squelch);
        verevav::onDecodedCharacter(station_.protocol, static_cast<char>(c));
        reportSpeedIfChanged(station_);  // a remote speed change
    }
    void betweenBlocks(const Receiver&) override { betweenReceiveBlocks(station_.protocol); }

private:
    Station& station_;
};

// The transmitter takes its characters from the front of the transmit window;
// each one it starts is echoed on the receive screen.
class TransmitWindowText final : public CharacterSource {
public:
    explicit TransmitWindowText(Station& station) : station_(station) {}
    std::optional<unsigned char> takeNext() override {
        const auto c = station_.ports.transmitWindow.takeFirst();
        if (!c) return c;
        echoSentCharacter(station_.ports.receiveScreen, station_.flags, *c);
        noteSentCharacter(station_, *c);
        return c;
    }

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
      receiver(std::make_unique<Receiver>()),
      protocol(ports, paths, flags, profile, modem, *receiver, clicks) {}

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
    const OwnSettings own = loadOwnSettings(ownSettingsFile(station.paths.workingFolder));
    if (own.receiver) station.modem.receiver = *own.receiver;
    if (own.transmitLimitSeconds) station.transmitLimitSeconds = *own.transmitLimitSeconds;

    setListingNames(station.paths, station.profile.callsign, true);
    if (!isNocall(station.profile.callsign)) refreshListings(station.protocol);

    station.modem.squelchThreshold = kStandardSquelchRow;
    station.modem.hitParadeCount = 3;
    station.squelchLines = SquelchLines{};
    station.squelchLines.deep = own.squelchDeep;
    placeSquelchLine(station);  // the deep receiver, chosen last time, starts at its own row

    // Receive and transmit streams opened and tried, then receiving.
    station.ports.audio.useDevices(station.modem.inputDevice, station.modem.outputDevice);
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

SetupSaveResult shutDown(Station& station) {
    const SetupSaveResult saved = saveSetupFile(station.paths.setupFile, currentSetup(station));
    // Nothing may run after this: no timer, no stream, no pump turn.
    for (int id = kTimestampTimer; id <= kDataFileTimer; ++id) station.ports.timers.stop(id);
    station.ports.timers.stop(kTransmitLimitTimer);
    station.ports.audio.stopReceive();
    station.ports.audio.stopTransmit();
    // A keyed radio is never left on the air with no one at it.
    if (station.flags.runMode == RunMode::Transmitting) station.ports.radio.unkeyRadio();
    station.ports.radio.closePort();
    station.closed = true;
    return saved;
}

void placeSquelchLine(Station& station) {
    followSquelchLine(station.squelchLines, station.modem, station.modem.squelchThreshold);
}

void receiveAudio(Station& station, std::span<const float> samples) {
    // The speed may have changed since the last audio: from the menu, or by a
    // remote command in the middle of the last audio's characters.
    placeSquelchLine(station);
    station.flags.pictureSending = false;
    demodulatePictureSamples(station, samples);
    ReceivedText listener(station);
    receiveSamples(*station.receiver, station.modem, listener, samples);
}

long transmitAudio(Station& station, std::span<float> out) {
    TransmitWindowText text(station);
    if (!station.protocol.picture.transmitter.pictureArmed)
        return generateTransmitSamples(station.transmitter, station.modem, text, out).firstRxClick;
    // A picture is armed: it takes over from the text transmitter at the first
    // sound-card callback (16 frames) that starts with an empty transmit
    // window. The text's own end is no end then: the picture follows it.
    constexpr std::size_t kCallbackFrames = 16;
    for (std::size_t at = 0; at < out.size(); at += kCallbackFrames) {
        const auto piece = out.subspan(at, std::min(kCallbackFrames, out.size() - at));
        if (!generatePictureSamples(station, piece)) generateTransmitSamples(station.transmitter, station.modem, text, piece);
    }
    return -1;
}

void onTimer(Station& station, int timerId) {
    switch (timerId) {
        case kReplyTimer: replyTimerTick(station.protocol); break;
        case kSoundingTimer: soundingTimerTick(station.protocol); break;
        case kDataFileTimer: dataFileTimerTick(station.protocol); break;
        case kButtonResetTimer:
            station.ports.ui.showPicture(kQtcButton, "IMG_BITMAP_QTC_OFF");
            station.ports.ui.showPicture(kQthButton, "IMG_BITMAP_QTH_OFF");
            station.ports.timers.stop(kButtonResetTimer);
            break;
        case kTimestampTimer:
            showTimestamp(station.ports.receiveScreen, station.ports.monitorScreen, station.flags,
                          station.ports.clock.localTime());
            break;
        case kWaterfallTimer: station.ports.ui.windowTimerTick(timerId); break;
        case kPictureLoadTimer: pictureLoadTimerTick(station); break;
        case kPictureEndTimer: pictureEndTimerTick(station); break;
        case kTransmitLimitTimer: transmitLimitReached(station); break;
        default: break;
    }
}

}  // namespace verevav
