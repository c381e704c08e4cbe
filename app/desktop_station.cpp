#include "app/desktop_station.h"

#include <QApplication>
#include <QMessageBox>
#include <QShortcut>
#include <cstdio>
#include <cstdlib>

#include "app/operator_commands.h"
#include "app/radio/rig_settings_dialog.h"
#include "app/sound/sound_card_dialog.h"
#include "app/window/station_dialogs.h"
#include "app/window/notch_dialog.h"
#include "app/window/station_display.h"
#include "app/window/text_window.h"
#include "rig/rig_commands.h"
#include "station/commands.h"
#include "station/own_settings.h"
#include "station/run_mode.h"
#include "station/text_keys.h"

namespace verevav {

namespace {
constexpr int kTurnMs = 10;  // the pump's period
const QString kSoundBackCaption = "Sound";
const QString kSoundBackText = "The sound device answers again; the station receives.";
const QString kSoundDeviceCaption = "Sound device";
constexpr int kLevelTurns = 20;  // the Levels window shows the receive level every 200 ms
}

DesktopStation::DesktopStation(const std::filesystem::path& workingFolder, MainWindow& window)
    : window_(window),
      timers_([this] { return clock_.nsecsElapsed() / 125000; }),  // 8000 samples a second
      audio_(rings_, 0, 0),
      radio_(serial_),
      keying_(radio_, serial_),
      station_(workingFolder, StationPorts{window.receiveScreen(), window.monitorScreen(), window.transmitWindow(),
                                           *this, timers_, *this, *this, audio_, keying_}),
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
    window_.onBrightness = [this](int value) { station_.brightness = value; };
    window_.transmitWindow().filterKey = [this](std::optional<unsigned char> typed) {
        return transmitKey(typed, station_.flags);
    };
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
}

DesktopStation::~DesktopStation() {
    stop();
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
    station_.brightness = window_.brightnessSlider().value();
    window_.showHeardList(station_.protocol.heardList.items);

    PumpSettings settings;
    settings.outputLatencyFrames = audio_.outputLatencyFrames();
    pump_ = std::make_unique<StationPump>(station_, timers_, rings_, settings);
    pump_->setTransmitGain(transmitDriveGain(transmitDriveDb_));
    pumpTimer_.start(kTurnMs);

    // The PTT/CAT dialog comes before the main window is shown; the station
    // already receives meanwhile. It offers the keying mode applied last time.
    runRigDialog(nullptr, loadOwnSettings(ownSettingsFile(station_.paths.workingFolder)).keying);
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
    const SetupSaveResult saved = shutDown(station_);
    writeTimingReport();
    audio_.close();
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
    carryOutRequests();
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

void DesktopStation::command(int id) {
    if (stopped_) return;
    switch (id) {
        case 201: showHeardLog(&window_, station_.paths.heardLog); break;
        case 202:
            if (renameHeardLog(station_.paths.heardLog, localTime()))
                QMessageBox::information(&window_, kHeardLogRenamedCaption, kHeardLogRenamedText);
            break;
        case 203:
            if (const auto file = chooseFileToSend(&window_)) {
                if (const auto text = fileToSendText(*file)) station_.ports.transmitWindow.insertAtCaret(*text);
            }
            break;
        case 212:
            openSoundSettings(&window_);
            window_.transmitWindow().setFocus();
            break;
        case 215:
        case 216:
        case 224:
        case 225:
        case 226: {
            auto* page = new TextWindow(&window_);
            page->showPage(station_.paths.workingFolder / "Help" / helpPageName(id));
            page->show();
            window_.transmitWindow().setFocus();
            break;
        }
        case 219:
            showAbout(&window_);
            window_.transmitWindow().setFocus();
            break;
        case 222: launchPlotTool(station_.paths.workingFolder); break;
        case 328:
        case 329:
        case 330:
        case 331:
        case 332:
        case 333: editScreen(id); break;
        case 4003: runRigDialog(&window_, std::nullopt); break;
        case 4010: runSoundCardDialog(); break;
        case kSoundLevelsItem: openLevelsWindow(); break;
        case 221: editStationText(ProfileText::SoundingMessage); break;
        case 4050: editStationText(ProfileText::Callsign); break;
        case 4052: editStationText(ProfileText::Qth); break;
        case 4053: editStationText(ProfileText::LocatorPower); break;
        default:
            if (pump_) pump_->command(id);
            // A command chosen from the heard list's menu waits in the transmit
            // window: the keys go there, so Enter sends it.
            if (id >= 4500 && id <= 4514) window_.transmitWindow().setFocus();
            break;
    }
    carryOutRequests();
}

void DesktopStation::editScreen(int command) {
    ScreenWidget& screen = command <= 330 ? window_.receiveScreen() : window_.monitorScreen();
    switch (command) {
        case 328:
        case 331: screen.copy(); break;
        case 329:
        case 332: screen.paste(); break;
        default:
            if (pump_) pump_->command(kPauseButton);  // reading the whole screen: the station pauses
            screen.selectAll();
            break;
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
// dialog the title and the listings follow the callsign, whether it was
// confirmed or not.
void DesktopStation::editStationText(ProfileText which) {
    StationTextDialog dialog(which, station_.profile, station_.flags);
    dialog.onConfirmed = [this] { window_.transmitWindow().setFocus(); };
    dialog.exec();
    if (stopped_ || which != ProfileText::Callsign) return;
    window_.showCallsign(station_.profile.callsign);
    callsignChanged(station_);
}

// The keying mode of every Apply is kept for the next start.
void DesktopStation::runRigDialog(QWidget* owner, std::optional<KeyingMode> offered) {
    RigSettingsDialog dialog(owner, station_.rig, radio_.state, serial_, rigDialogPorts(station_.rig), offered);
    const bool applied = dialog.exec() == QDialog::Accepted;
    radio_.portChanged();
    loadFileCommands(radio_.state, station_.rig);
    if (applied)
        changeOwnSettings(ownSettingsFile(station_.paths.workingFolder),
                          [this](OwnSettings& own) { own.keying = radio_.state.keyingMode; });
    if (owner) window_.transmitWindow().setFocus();
}

void DesktopStation::runSoundCardDialog() {
    const DeviceList before = audio_.listed(), shown = audio_.devices();
    const std::vector<DeviceEntry> entries = deviceEntryList(shown);
    std::vector<std::string> labels;
    for (const DeviceEntry& entry : entries) labels.push_back(entry.label);
    const auto chosen = selectSoundCard(labels, SoundCardChoice{station_.modem.inputDevice, station_.modem.outputDevice},
                                        &window_);
    if (!chosen) return;
    audio_.restart(chosen->inputEntry, chosen->outputEntry, shown);
    if (auto error = audio_.takeError()) {
        // The station stays on the devices it had, and the setup file keeps them.
        notices_.show(QString::fromStdString(error->caption),
                      QString::fromStdString(error->text + "\n" + error->advice) +
                          "\nThe station goes on with the devices it had.");
        audio_.restart(station_.modem.inputDevice, station_.modem.outputDevice, before);
    } else {
        station_.modem.inputDevice = chosen->inputEntry;
        station_.modem.outputDevice = chosen->outputEntry;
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
