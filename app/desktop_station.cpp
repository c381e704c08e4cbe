#include "app/desktop_station.h"

#include <QApplication>
#include <QMessageBox>
#include <QShortcut>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/operator_commands.h"
#include "app/radio/hamlib_link.h"
#include "app/radio/rig_settings_dialog.h"
#include "app/sound/sound_card_dialog.h"
#include "app/window/station_dialogs.h"
#include "app/window/notch_dialog.h"
#include "app/window/station_display.h"
#include "app/window/text_window.h"
#include "rig/rig_commands.h"
#include "station/commands.h"
#include "station/event_report.h"
#include "station/own_settings.h"
#include "station/run_mode.h"
#include "station/text_keys.h"

namespace verevav {

namespace {
constexpr int kTurnMs = 10;  // the pump's period
const QString kSoundBackCaption = "Sound";
const QString kSoundBackText = "The sound device answers again; the station receives.";
const QString kHamlibCaption = "Hamlib";
const QString kSoundDeviceCaption = "Sound device";
constexpr int kLevelTurns = 20;  // the Levels window shows the receive level every 200 ms
}

DesktopStation::DesktopStation(const std::filesystem::path& workingFolder, MainWindow& window)
    : window_(window),
      timers_([this] { return clock_.nsecsElapsed() / 125000; }),  // 8000 samples a second
      audio_(rings_, 0, 0),
      radio_(serial_),
      hamlib_(makeHamlibLink()),
      keying_(radio_, serial_, hamlib_),
      station_(workingFolder, StationPorts{window.receiveScreen(), window.monitorScreen(), window.transmitWindow(),
                                           *this, timers_, *this, *this, audio_, keying_, events_}),
      notices_(&window) {
    station_.pictureLoader = &pictureLoader_;
    clock_.start();
    pumpTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pumpTimer_, &QTimer::timeout, this, [this] { turn(); });

    window_.onCommand = [this](int id) { command(id); };
    window_.onClose = [this] {
        stop();
        QCoreApplication::exit(0);
    };
    window_.onHeardListSelected = [this](int index) {
        if (stopped_) return;
        selectHeardListItem(station_, index);
        carryOutRequests();
    };
    window_.onBrightness = [this](int value) { setBrightness(station_, value); };
    window_.transmitWindow().filterKey = [this](std::optional<unsigned char> typed) {
        return transmitKey(typed, station_.flags);
    };
    bindShellParts();
    connectTextKeysAndRightClicks();
    // The mouse handlers run outside the pump: the notch dialog may open from there.
    bindSpectrumDisplay(window_, station_, [this] {
        if (!stopped_) runNotchDialog(station_.receiver->notches);
    });

    // A serial adapter pulled out while the program runs: said once; the
    // station goes on receiving and keying does nothing until the port is
    // chosen again.
    connect(&serial_, &QtSerialPort::portLost, this, [this](const QString& reason) {
        notices_.show("Comport Error", "The radio's serial port is gone (" + reason +
                                           "). The station goes on receiving; choose the port again under PTT/CAT.");
    });
    // An exit that skips stop() (a library calling exit()) still unkeys a
    // rig keyed through Hamlib, waiting a little for it.
    setExitUnkey(&DesktopStation::unkeyAtExit, this);
}

DesktopStation::~DesktopStation() {
    stop();
    setExitUnkey(nullptr, nullptr);
    // Alerts still open go with the program, acknowledging nothing.
    for (const QPointer<AlertDialog>& alert : alerts_) delete alert.data();
    delete receiveWindow_.data();
    delete sendWindow_.data();
    delete levels_.data();
    unbindSpectrumDisplay(window_);
}

DesktopStation::StartResult DesktopStation::start() {
    installHelpPages(station_.paths.workingFolder);
    const OwnSettings own = loadOwnSettings(ownSettingsFile(station_.paths.workingFolder));
    audio_.followRemembered(own.soundInput, own.soundOutput);
    transmitDriveDb_ = own.transmitDriveDb.value_or(kDefaultTransmitDriveDb);
    startUp(station_);
    if (auto error = audio_.takeError()) {
        endForSoundError(*error);
        return StartResult::SoundFailed;
    }
    followSoundDevices(own);
    // The slider holds the brightness within 0 to 100, and the station takes it back from there.
    window_.brightnessSlider().setValue(station_.brightness);
    setBrightness(station_, window_.brightnessSlider().value());
    window_.showHeardList(station_.protocol.heardList.items);

    PumpSettings settings;
    settings.outputLatencyFrames = audio_.outputLatencyFrames();
    pump_ = std::make_unique<StationPump>(station_, timers_, rings_, settings);
    pump_->setTransmitGain(transmitDriveGain(transmitDriveDb_));
    pumpTimer_.start(kTurnMs);

    // The PTT/CAT dialog comes before the main window is shown; the station
    // already receives meanwhile. It offers the keying mode applied last time;
    // a rig keyed through Hamlib is opened first and stays in use however the
    // dialog ends, unless one of its modes is chosen.
    std::optional<KeyingMode> offered = own.keying;
    if (own.keying == KeyingMode::Hamlib) {
        offered.reset();
        if (own.hamlib.model > 0) {
            radio_.state.keyingMode = KeyingMode::Hamlib;
            hamlib_.open(own.hamlib);
        }
    }
    runRigDialog(nullptr, offered);
    if (stopped_) return StartResult::Stopped;

    window_.showCallsign(station_.profile.callsign);
    settingsChanged();
    placeWindow();
    window_.transmitWindow().setFocus();
    const std::vector<std::string> missing = audio_.takeMissing();
    if (!missing.empty()) {
        QString text;
        for (const std::string& line : missing) {
            text += QString::fromStdString(line) + "\n";
            std::fprintf(stderr, "verevav: %s\n", line.c_str());
        }
        notices_.show(kSoundDeviceCaption, text + "Plug it in and start the program again, or choose a device in "
                                                  "Soundcard > Select soundcard.");
    }
    return StartResult::Running;
}

bool DesktopStation::startApi(const ApiOptions& options) {
    if (!options.on || stopped_) return true;
    api_ = std::make_unique<StationApi>(
        station_, events_, [this](int id) { command(id); },
        [this](int index) {
            if (stopped_) return;
            selectHeardListItem(station_, index);
            carryOutRequests();
        });
    if (const QString error = api_->start(static_cast<quint16>(options.port)); !error.isEmpty()) {
        std::fprintf(stderr, "verevav: the local API %s\n", error.toStdString().c_str());
        notices_.show("Local API", "The local API " + error + ". The station runs without it.");
        api_.reset();
        return false;
    }
    std::fprintf(stderr, "verevav: local API on %s\n", api_->where().toStdString().c_str());
    return true;
}

// The streams opened where the remembered devices were found: the setup
// file's numbers follow, and the settings file remembers the devices now
// open, except one that is missing, which is looked for again next time.
void DesktopStation::followSoundDevices(const OwnSettings& own) {
    station_.modem.inputDevice = audio_.inputEntry();
    station_.modem.outputDevice = audio_.outputEntry();
    const std::vector<DeviceEntry> entries = deviceEntryList(audio_.listed());
    const RememberedDevice input =
        audio_.inputMissing() ? own.soundInput : rememberedEntry(entries, audio_.inputEntry());
    const RememberedDevice output =
        audio_.outputMissing() ? own.soundOutput : rememberedEntry(entries, audio_.outputEntry());
    if (input == own.soundInput && output == own.soundOutput) return;
    changeOwnSettings(ownSettingsFile(station_.paths.workingFolder), [&](OwnSettings& settings) {
        settings.soundInput = input;
        settings.soundOutput = output;
    });
}

// The saved placement is the outer rectangle, frame included, as stop() saves it.
void DesktopStation::placeWindow() {
    const WindowPlacement& p = station_.window;
    window_.showAt(QRect(p.x, p.y, p.width, p.height));
}

void DesktopStation::stop() {
    if (stopped_) return;
    stopped_ = true;
    pumpTimer_.stop();
    const QRect outer = window_.frameGeometry();
    if (window_.isVisible()) station_.window = WindowPlacement{outer.x(), outer.y(), outer.width(), outer.height()};
    const bool keyedWithHamlib = keying_.keyedWithHamlib();
    const SetupSaveResult saved = shutDown(station_);
    api_.reset();
    writeTimingReport();
    audio_.close();
    // shutDown asked the rig to unkey and close; a rig that does not answer
    // in time is left to the worker, and unkeyed by its line or rigctld's
    // socket where that can be done without the library.
    setExitUnkey(nullptr, nullptr);
    if (!hamlib_.finish(kHamlibExitWait)) {
        std::fprintf(stderr, "verevav: the rig did not answer through Hamlib while the program ended\n");
        if (keyedWithHamlib) keying_.unkeyWithoutHamlib();
    }
    if (!saved.saved) std::fprintf(stderr, "verevav: the setup file was not saved: %s\n", saved.reason.c_str());
}

// For the benchmarks: with VEREVAV_TIMING naming a file, how late the pump's
// turns came and how long the sound callbacks took, written at the end.
void DesktopStation::writeTimingReport() const {
    const char* file = std::getenv("VEREVAV_TIMING");
    if (!file || !*file) return;
    std::FILE* out = std::fopen(file, "w");
    if (!out) return;
    std::int64_t seen = 0, p999 = 0;
    for (std::size_t ms = 0; ms < timing_.gapsByMs.size(); ++ms) {
        seen += timing_.gapsByMs[ms];
        if (seen * 1000 >= std::max<std::int64_t>(timing_.turns - 1, 1) * 999) {
            p999 = static_cast<std::int64_t>(ms) + 1;
            break;
        }
    }
    std::fprintf(out, "pump: %lld turns every %d ms; gap between turns: worst %.1f ms, 99.9%% below %lld ms\n",
                 static_cast<long long>(timing_.turns), kTurnMs, static_cast<double>(timing_.worstGapUs) / 1000.0,
                 static_cast<long long>(p999));
    for (StreamKind kind : {StreamKind::Receive, StreamKind::Transmit}) {
        const CallbackSummary c = audio_.callbackTimes(kind).summary();
        std::fprintf(out, "%s callback: %lld calls; median %.1f us, 99.9%% %.1f us, worst %.1f us; %lld flagged\n",
                     kind == StreamKind::Receive ? "receive" : "transmit", static_cast<long long>(c.calls),
                     static_cast<double>(c.medianNs) / 1000.0, static_cast<double>(c.p999Ns) / 1000.0,
                     static_cast<double>(c.worstNs) / 1000.0, static_cast<long long>(c.troubled));
    }
    // Silence played while transmitting is a gap in the signal on the air.
    std::fprintf(out, "transmit frames played as silence (ring dry): %lld; received frames lost: %lld\n",
                 static_cast<long long>(rings_.framesSilent.load()), static_cast<long long>(rings_.framesLost.load()));
    std::fprintf(out, "streams restarted: %d; tries to reopen that failed: %d\n", audio_.restarts(),
                 audio_.failedTries());
    std::fclose(out);
}

void DesktopStation::turn() {
    if (stopped_ || !pump_) return;
    const std::int64_t now = clock_.nsecsElapsed() / 1000;
    if (lastTurnUs_ >= 0) {
        const std::int64_t gap = now - lastTurnUs_;
        timing_.worstGapUs = std::max(timing_.worstGapUs, gap);
        ++timing_.gapsByMs[static_cast<std::size_t>(std::min<std::int64_t>(gap / 1000, 1000))];
    }
    lastTurnUs_ = now;
    ++timing_.turns;

    pump_->run();
    // A stream that stopped by itself is noticed within a quarter second.
    if (timing_.turns % 25 == 0) audio_.watch();
    if (timing_.turns % kLevelTurns == 0) {
        const InputLevel level = pump_->takeInputLevel();
        if (levels_) levels_->showLevel(level, clock_.elapsed());
    }
    lookAfterSound();
    tellKeyingFailure();
    takeHamlibEvents();
    carryOutRequests();
}

// What the Hamlib worker found since the last turn: the dial, a rig that
// stopped or started answering again (told once each), keying it refused,
// a test's outcome, and the line a dying program can unkey it with.
void DesktopStation::takeHamlibEvents() {
    for (RigEvent& event : hamlib_.takeEvents()) {
        const QString reason = QString::fromStdString(event.reason);
        switch (event.kind) {
            case RigEvent::Kind::Dial:
                dial_ = event.dial;
                rigSilent_ = false;
                showDial();
                reportDialFrequency(station_, event.dial.hz);
                if (onDialChanged) onDialChanged(event.dial);
                break;
            case RigEvent::Kind::Silent:
                rigSilent_ = true;
                showDial();
                notices_.show(kHamlibCaption, "The rig does not answer through Hamlib (" + reason +
                                                  "). The station goes on receiving; the rig is tried again every few "
                                                  "seconds, and keying waits until it answers.");
                std::fprintf(stderr, "verevav: the rig does not answer through Hamlib: %s\n", event.reason.c_str());
                break;
            case RigEvent::Kind::Answering:
                rigSilent_ = false;
                showDial();
                notices_.close(kHamlibCaption);
                notices_.show(kHamlibCaption, "The rig answers through Hamlib again.", QMessageBox::Information);
                std::fprintf(stderr, "verevav: the rig answers through Hamlib again\n");
                break;
            case RigEvent::Kind::Refused:
                notices_.show(kHamlibCaption, "The rig refused to switch between transmit and receive through Hamlib (" +
                                                  reason + "). Check the PTT method under Hamlib.");
                break;
            case RigEvent::Kind::Line: keying_.takeHamlibLine(std::move(event.line)); break;
            case RigEvent::Kind::Closed:
                dial_.reset();
                rigSilent_ = false;
                showDial();
                break;
            case RigEvent::Kind::Tested:
                if (hamlibDialog_) hamlibDialog_->showTestResult(reason);
                break;
        }
    }
}

void DesktopStation::showDial() {
    if (!dial_) return window_.showDial(rigSilent_ ? "Rig: no answer" : "");
    const QString text = QString::fromStdString(dialText(*dial_));
    window_.showDial(rigSilent_ ? text + " (no answer)" : text);
}

void DesktopStation::unkeyAtExit(void* station) {
    auto& self = *static_cast<DesktopStation*>(station);
    if (!self.keying_.keyedWithHamlib()) return;
    self.keying_.unkeyRadio();
    if (!self.hamlib_.finish(kHamlibExitWait)) self.keying_.unkeyWithoutHamlib();
}

// A sound device lost while the program runs ends nothing: a transmission
// stops (the radio unkeyed, as RX does it), the operator is told once, and
// the streams are tried again until they come back, which is told too.
void DesktopStation::lookAfterSound() {
    if (audio_.failing() && station_.flags.runMode == RunMode::Transmitting) pump_->command(kRxButton);
    if (auto error = audio_.takeError()) {
        const QString text = QString::fromStdString(error->text + "\n" + error->advice) +
                             "\nThe radio is unkeyed; the station receives once the sound device answers again.";
        notices_.show(QString::fromStdString(error->caption), text);
        std::fprintf(stderr, "verevav: %s: %s; trying again\n", error->caption.c_str(), error->text.c_str());
    }
    if (audio_.takeRecovered()) {
        notices_.close("Portaudio input error");
        notices_.close("Portaudio output error");
        notices_.show(kSoundBackCaption, kSoundBackText, QMessageBox::Information);
        std::fprintf(stderr, "verevav: the sound device answers again\n");
    }
}

void DesktopStation::tellKeyingFailure() {
    if (!radio_.takeFailure()) return;
    notices_.show("Comport Error",
                  radio_.state.keyingMode == KeyingMode::Ptt
                      ? "The serial port refused to set DTR and RTS, so the radio may not switch between transmit and "
                        "receive. A port without modem lines (a pseudo-terminal, some adapters) cannot key by PTT: "
                        "choose CAT under PTT/CAT."
                      : "The serial port did not take the CAT command, so the radio may not switch between transmit "
                        "and receive. Check the port and the rig under PTT/CAT.");
}

void DesktopStation::carryOutRequests() {
    // A request may add requests (a command run from the heard list's menu
    // does, and a dialog run from a command turns the pump under it): take
    // them one at a time.
    while (!requests_.empty()) {
        auto request = std::move(requests_.front());
        requests_.erase(requests_.begin());
        request();
    }
}

// At start only: the pump has not turned yet and no radio is keyed.
void DesktopStation::endForSoundError(const SoundError& error) {
    pumpTimer_.stop();
    QMessageBox::warning(window_.isVisible() ? &window_ : nullptr, QString::fromStdString(error.caption),
                         QString::fromStdString(error.text + "\n" + error.advice));
    // The program ends with code 1 and without saving: nothing has changed
    // since the setup file was read (or made with the defaults).
    stopped_ = true;
    station_.closed = true;
    audio_.close();
    QCoreApplication::exit(1);
}

// The door: the shell's part of an action first (its window or dialog), then
// the core's part, through the pump, so that it never runs inside a turn.
void DesktopStation::command(int id) {
    if (stopped_) return;
    const OperatorAction* action = operatorAction(id);
    if (action && action->shell) {
        if (const auto part = shellParts_.find(id); part != shellParts_.end()) part->second();
        if (stopped_) return;
    }
    if (action && action->run) {
        if (pump_) pump_->command(id);
        else runCommand(station_, id);
    }
    carryOutRequests();
}

// What the shell does for the actions the core's table marks as its own: the
// windows, dialogs, clipboard and programs. Every such action has its entry.
void DesktopStation::bindShellParts() {
    shellParts_ = {
        {201, [this] { showHeardLog(&window_, station_.paths.heardLog); }},
        {203,
         [this] {
             if (const auto file = chooseFileToSend(&window_)) insertFileToSend(station_, *file);
         }},
        {222, [this] { launchPlotTool(station_.paths.workingFolder); }},
        {4050, [this] { editStationText(ProfileText::Callsign); }},
        {4052, [this] { editStationText(ProfileText::Qth); }},
        {4053, [this] { editStationText(ProfileText::LocatorPower); }},
        {221, [this] { editStationText(ProfileText::SoundingMessage); }},
        {212,
         [this] {
             openSoundSettings(&window_);
             focusTransmitWindow();
         }},
        {4010, [this] { runSoundCardDialog(); }},
        {4003, [this] { runRigDialog(&window_, std::nullopt); }},
        {kHamlibItem, [this] { runHamlibDialog(); }},
        {kSoundLevelsItem, [this] { openLevelsWindow(); }},
        {219,
         [this] {
             showAbout(&window_);
             focusTransmitWindow();
         }},
        {328, [this] { window_.receiveScreen().copy(); }},
        {329, [this] { window_.receiveScreen().paste(); }},
        {331, [this] { window_.monitorScreen().copy(); }},
        {332, [this] { window_.monitorScreen().paste(); }},
    };
    for (int help : {215, 216, 224, 225, 226}) {
        shellParts_[help] = [this, help] {
            auto* page = new TextWindow(&window_);
            page->showPage(station_.paths.workingFolder / "Help" / helpPageName(help));
            page->show();
            focusTransmitWindow();
        };
    }
}

// F1 copies the heard list's selection into the transmit window; a right
// click on QTC or QTH edits its text.
void DesktopStation::connectTextKeysAndRightClicks() {
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), &window_);
    help->setContext(Qt::WindowShortcut);
    connect(help, &QShortcut::activated, this, [this] {
        if (stopped_) return;
        helpKey(station_, window_.heardList().currentRow());
        carryOutRequests();
    });
    for (auto [button, text] : {std::pair{kQtcButton, ProfileText::QtcMessage}, {kQthButton, ProfileText::Qth}}) {
        if (PictureButton* b = window_.button(button)) {
            b->onRightClick = [this, text](int) {
                if (stopped_) return;
                editStationText(text);
                carryOutRequests();
            };
        }
    }
}

// The dialog runs modally with the pump turning under it. After the callsign
// dialog the title follows the callsign, whether it was confirmed or not (and
// the station's part of command 4050 the listings).
void DesktopStation::editStationText(ProfileText which) {
    StationTextDialog dialog(which, station_.profile, station_.flags);
    dialog.onConfirmed = [this] { window_.transmitWindow().setFocus(); };
    dialog.exec();
    if (stopped_ || which != ProfileText::Callsign) return;
    window_.showCallsign(station_.profile.callsign);
}

// The keying mode of every Apply is kept for the next start.
void DesktopStation::runRigDialog(QWidget* owner, std::optional<KeyingMode> offered) {
    RigSettingsDialog dialog(owner, station_.rig, radio_.state, serial_, rigDialogPorts(station_.rig), offered);
    const bool applied = dialog.exec() == QDialog::Accepted;
    radio_.portChanged();
    loadFileCommands(radio_.state, station_.rig);
    // A mode chosen here ends keying through Hamlib.
    if (radio_.state.keyingMode != KeyingMode::Hamlib && hamlib_.opened()) hamlib_.close();
    if (applied)
        changeOwnSettings(ownSettingsFile(station_.paths.workingFolder),
                          [this](OwnSettings& own) { own.keying = radio_.state.keyingMode; });
    if (owner) window_.transmitWindow().setFocus();
}

// The Hamlib dialog runs modally with the pump turning under it; a test's
// outcome reaches it from the turns. Apply keeps the choice in verevav.ini;
// keying through Hamlib closes the PTT/CAT dialog's port, which is often the
// rig's own, and leaving Hamlib goes back to PTT as at a start.
void DesktopStation::runHamlibDialog() {
    const std::filesystem::path ini = ownSettingsFile(station_.paths.workingFolder);
    const HamlibSettings kept = loadOwnSettings(ini).hamlib;
    const bool wasInUse = radio_.state.keyingMode == KeyingMode::Hamlib;
    std::vector<std::string> ports = rigDialogPorts(station_.rig).value_or(std::vector<std::string>{});
    HamlibDialog dialog(&window_, HamlibChoice{wasInUse, kept}, hamlibModels(), ports);
    dialog.onTest = [this, &dialog](const HamlibSettings& settings) {
        if (station_.flags.runMode == RunMode::Transmitting)
            return dialog.showTestResult("The station is transmitting: test once it receives.");
        hamlib_.test(settings);
    };
    hamlibDialog_ = &dialog;
    const bool applied = dialog.exec() == QDialog::Accepted;
    hamlibDialog_ = nullptr;
    if (stopped_) return;
    if (applied) {
        const HamlibChoice chosen = dialog.choice();
        if (chosen.use) {
            keying_.closeSerialPort();
            radio_.state.keyingMode = KeyingMode::Hamlib;
            hamlib_.open(chosen.settings);
        } else {
            if (wasInUse) radio_.state.keyingMode = KeyingMode::Ptt;
            hamlib_.close();
        }
        changeOwnSettings(ini, [&](OwnSettings& own) {
            if (chosen.settings.model > 0) own.hamlib = chosen.settings;
            if (chosen.use || wasInUse) own.keying = radio_.state.keyingMode;
        });
    } else if (dialog.tested()) {
        // A test left the rig open on the settings it tried: back to what was in use.
        if (wasInUse) hamlib_.open(kept);
        else hamlib_.close();
    }
    window_.transmitWindow().setFocus();
}

void DesktopStation::runSoundCardDialog() {
    const DeviceList shown = audio_.devices();
    const std::vector<DeviceEntry> entries = deviceEntryList(shown);
    std::vector<std::string> labels;
    for (const DeviceEntry& entry : entries) labels.push_back(entry.label);
    const auto chosen = selectSoundCard(labels, SoundCardChoice{station_.modem.inputDevice, station_.modem.outputDevice},
                                        &window_);
    if (!chosen) return;
    // Devices that do not open are not taken: the station goes back to the ones it had.
    audio_.offerDevices(shown);
    if (!changeSoundDevices(station_, chosen->inputEntry, chosen->outputEntry)) {
        if (auto error = audio_.takeError())
            notices_.show(QString::fromStdString(error->caption),
                          QString::fromStdString(error->text + "\n" + error->advice) +
                              "\nThe station goes on with the devices it had.");
    } else {
        changeOwnSettings(ownSettingsFile(station_.paths.workingFolder), [&](OwnSettings& own) {
            own.soundInput = rememberedEntry(entries, chosen->inputEntry);
            own.soundOutput = rememberedEntry(entries, chosen->outputEntry);
        });
        notices_.close(kSoundDeviceCaption);
    }
    window_.transmitWindow().setFocus();
}

// One window at most; the menu brings it forward when it is open.
void DesktopStation::openLevelsWindow() {
    if (!levels_) {
        levels_ = new SoundLevelsWindow(transmitDriveDb_, &window_);
        levels_->setAttribute(Qt::WA_DeleteOnClose);
        levels_->onDriveChanged = [this](int driveDb) {
            if (!stopped_) setTransmitDrive(driveDb);
        };
    }
    levels_->show();
    levels_->raise();
}

// Kept for the next start; the audio already queued plays at the old drive.
void DesktopStation::setTransmitDrive(int driveDb) {
    transmitDriveDb_ = driveDb;
    if (pump_) pump_->setTransmitGain(transmitDriveGain(driveDb));
    changeOwnSettings(ownSettingsFile(station_.paths.workingFolder),
                      [driveDb](OwnSettings& own) { own.transmitDriveDb = driveDb; });
}

}  // namespace verevav
