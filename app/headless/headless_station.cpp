#include "app/headless/headless_station.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <cstdio>

#include "app/headless/console_events.h"
#include "app/radio/hamlib_link.h"
#include "app/radio/rig_settings_dialog.h"
#include "rig/rig_commands.h"
#include "rig/rig_dialog.h"
#include "selcall/relay_and_alert.h"
#include "state/windows1252.h"
#include "station/commands.h"
#include "station/event_report.h"
#include "station/own_settings.h"
#include "station/run_mode.h"

namespace verevav {

namespace {
constexpr int kTurnMs = 10;  // the pump's period, as on the desktop

std::string rigMessage(const RigMessage& m) {
    return std::string(m.caption) + ": " + std::string(m.text) + (m.detail.empty() ? "" : " (" + m.detail + ")");
}
}  // namespace

void say(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

HeadlessStation::HeadlessStation(const std::filesystem::path& workingFolder)
    : timers_([this] { return clock_.nsecsElapsed() / 125000; }),  // 8000 samples a second
      audio_(rings_, 0, 0),
      radio_(serial_),
      hamlib_(makeHamlibLink()),
      keying_(radio_, serial_, hamlib_),
      station_(workingFolder, StationPorts{receiveScreen_, monitorScreen_, transmitWindow_, *this, timers_, *this,
                                           *this, audio_, keying_, events_}) {
    station_.pictureLoader = &pictureLoader_;
    clock_.start();
    pumpTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pumpTimer_, &QTimer::timeout, this, [this] { turn(); });
    events_.listen([](const StationEvent& event, std::int64_t, const QDateTime& utc) {
        if (const std::string line = consoleLine(event, utc); !line.empty()) say(line);
    });
    connect(&serial_, &QtSerialPort::portLost, this, [](const QString& reason) {
        say("radio: the serial port is gone (" + reason.toStdString() + "); the station goes on receiving");
    });
}

HeadlessStation::~HeadlessStation() { stop(); }

bool HeadlessStation::start(const ApiOptions& api) {
    startUp(station_);
    if (auto error = audio_.takeError()) {
        // Nothing has changed since the setup file was read: nothing is saved.
        std::fprintf(stderr, "verevav: the sound device cannot be opened, so the station cannot run.\n%s: %s\n%s\n",
                     error->caption.c_str(), error->text.c_str(), error->advice.c_str());
        stopped_ = true;
        station_.closed = true;
        audio_.close();
        return false;
    }
    if (api.on) {
        api_ = std::make_unique<StationApi>(
            station_, events_, [this](int id) { command(id); },
            [this](int index) {
                if (stopped_) return;
                selectHeardListItem(station_, index);
                carryOutRequests();
            });
        api_->server().log = [](const QString& text) { say(text.toStdString()); };
        if (const QString error = api_->start(static_cast<quint16>(api.port)); !error.isEmpty()) {
            std::fprintf(stderr, "verevav: the local API %s\n", error.toStdString().c_str());
            stop();
            return false;
        }
    }
    openRadioPort();
    PumpSettings settings;
    settings.outputLatencyFrames = audio_.outputLatencyFrames();
    pump_ = std::make_unique<StationPump>(station_, timers_, rings_, settings);
    // The transmit drive set in the window's Levels window holds here too.
    const OwnSettings own = loadOwnSettings(ownSettingsFile(station_.paths.workingFolder));
    pump_->setTransmitGain(transmitDriveGain(own.transmitDriveDb.value_or(kDefaultTransmitDriveDb)));
    pumpTimer_.start(kTurnMs);

    const std::string callsign = printableUtf8(station_.profile.callsign);
    say("verevav: station " + (callsign.empty() ? std::string("(no callsign)") : callsign) + " runs without a window in " +
        station_.paths.workingFolder.string() +
        (api_ ? "; API on " + api_->where().toStdString() : std::string("; API off")));
    return true;
}

// The PTT/CAT dialog as its default button would end it: Apply with the
// setup file's port and rig, and the keying mode applied last time.
void HeadlessStation::openRadioPort() {
    const std::filesystem::path own = ownSettingsFile(station_.paths.workingFolder);
    // A rig keyed through Hamlib in the window is keyed so here too; the
    // PTT/CAT dialog's port is then left alone.
    if (const OwnSettings settings = loadOwnSettings(own); settings.keying == KeyingMode::Hamlib) {
        if (settings.hamlib.model <= 0) {
            say("radio: no Hamlib rig is chosen in verevav.ini; the radio is not keyed");
            return;
        }
        radio_.state.keyingMode = KeyingMode::Hamlib;
        hamlib_.open(settings.hamlib);
        setExitUnkey(&HeadlessStation::unkeyAtExit, this);
        say("radio: keying through Hamlib, rig model " + std::to_string(settings.hamlib.model) +
            (settings.hamlib.port.empty() ? std::string() : " on " + settings.hamlib.port));
        return;
    }
    RigDialog dialog = openRigDialog(station_.rig, rigDialogPorts(station_.rig), loadOwnSettings(own).keying);
    for (const RigMessage& m : dialog.messages) say("radio: " + rigMessage(m));
    if (dialog.port < 0) {
        say("radio: no serial port is chosen in the setup file; the radio is not keyed");
    } else if (applyRigDialog(dialog, station_.rig, radio_.state, serial_)) {
        changeOwnSettings(own, [this](OwnSettings& settings) { settings.keying = radio_.state.keyingMode; });
        say("radio: keying by " + std::string(radio_.state.keyingMode == KeyingMode::Ptt ? "PTT" : "CAT") + " on " +
            station_.rig.portName);
    }
    for (const RigMessage& m : dialog.messages) say("radio: " + rigMessage(m));
    radio_.portChanged();
    loadFileCommands(radio_.state, station_.rig);
}

void HeadlessStation::stop() {
    if (stopped_) return;
    stopped_ = true;
    pumpTimer_.stop();
    const bool keyedWithHamlib = keying_.keyedWithHamlib();
    const SetupSaveResult saved = shutDown(station_);
    audio_.close();
    api_.reset();
    // shutDown asked a Hamlib rig to unkey and close; one that does not
    // answer in time is unkeyed by its line or rigctld's socket if it can be.
    setExitUnkey(nullptr, nullptr);
    if (!hamlib_.finish(kHamlibExitWait)) {
        std::fprintf(stderr, "verevav: the rig did not answer through Hamlib while the program ended\n");
        if (keyedWithHamlib) keying_.unkeyWithoutHamlib();
    }
    if (saved.saved) say("verevav: stopped; the radio is unkeyed and the setup file saved");
    else std::fprintf(stderr, "verevav: the setup file was not saved: %s\n", saved.reason.c_str());
}

void HeadlessStation::turn() {
    if (stopped_ || !pump_) return;
    pump_->run();
    if (++turns_ % 25 == 0) audio_.watch();
    // A lost sound device ends nothing: a transmission stops, and the streams
    // are tried again until they answer.
    if (audio_.failing() && station_.flags.runMode == RunMode::Transmitting) pump_->command(kRxButton);
    if (auto error = audio_.takeError()) {
        say("sound: " + error->caption + ": " + error->text + "; the radio is unkeyed, trying again");
    }
    if (audio_.takeRecovered()) say("sound: the sound device answers again; the station receives");
    if (radio_.takeFailure()) say("radio: the serial port did not take the keying; check the port and the rig");
    takeHamlibEvents();
    carryOutRequests();
}

// What the Hamlib worker found: the dial (told to the API's clients), a rig
// that stopped or started answering, keying it refused, and the line a dying
// program can unkey it with.
void HeadlessStation::takeHamlibEvents() {
    for (RigEvent& event : hamlib_.takeEvents()) {
        switch (event.kind) {
            case RigEvent::Kind::Dial:
                if (event.dial.hz != station_.reported.dialHz) say("radio: dial " + dialText(event.dial));
                reportDialFrequency(station_, event.dial.hz);
                break;
            case RigEvent::Kind::Silent:
                say("radio: the rig does not answer through Hamlib (" + event.reason +
                    "); receiving goes on, and the rig is tried again every few seconds");
                break;
            case RigEvent::Kind::Answering: say("radio: the rig answers through Hamlib again"); break;
            case RigEvent::Kind::Refused:
                say("radio: the rig refused to switch between transmit and receive through Hamlib (" + event.reason + ")");
                break;
            case RigEvent::Kind::Line: keying_.takeHamlibLine(std::move(event.line)); break;
            case RigEvent::Kind::Closed:
            case RigEvent::Kind::Tested: break;
        }
    }
}

// An exit that skips the shutdown unkeys a rig keyed through Hamlib first.
void HeadlessStation::unkeyAtExit(void* station) {
    auto& self = *static_cast<HeadlessStation*>(station);
    if (!self.keying_.keyedWithHamlib()) return;
    self.keying_.unkeyRadio();
    if (!self.hamlib_.finish(kHamlibExitWait)) self.keying_.unkeyWithoutHamlib();
}

void HeadlessStation::command(int id) {
    if (stopped_ || !pump_) return;
    pump_->command(id);
    carryOutRequests();
}

void HeadlessStation::carryOutRequests() {
    while (!requests_.empty()) {
        auto request = std::move(requests_.front());
        requests_.erase(requests_.begin());
        request();
    }
}

// Printed, then closed with OK: the acknowledgement goes out as if the
// operator had read it.
void HeadlessStation::openAlert(const AlertRecord& alert, const std::string& text) {
    requests_.push_back([this, alert, text] {
        say("alert window: " + printableUtf8(text) + " [OK]");
        if (!stopped_) onAlertClosed(station_.protocol, alert);
    });
}

void HeadlessStation::openRemotePictureSend(PictureMode mode, const std::string& path) {
    say(std::string("picture: sending ") + path + " in mode " + pictureModeLetter(mode));
}

void HeadlessStation::showWarning(const std::string& text, const std::string& caption) {
    say("message: " + printableUtf8(caption) + ": " + printableUtf8(text) + " [OK]");
}

void HeadlessStation::showReceivedFile(const std::string& path) { say("received file: " + path); }

LocalTime HeadlessStation::localTime() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return LocalTime{d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

std::uint32_t HeadlessStation::next() { return QRandomGenerator::global()->bounded(0x7fffffffu); }

}  // namespace verevav
