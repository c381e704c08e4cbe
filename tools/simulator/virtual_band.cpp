/*
 * Runs a scenario on simulated stations that share one band. The constructor checks the stations,
 * builds a gain and an optional frequency shifter for every ordered pair, and sets each station up
 * in a freshly emptied folder with hooks that feed the transcript. runScenario carries out the
 * actions in order; each run advances time in steps of kStep samples, in which every station's
 * pump turns, transmitted audio is mixed with noise into every receiver, and ended picture
 * captures are saved. finish saves pictures still being captured, shuts the stations down and
 * flushes the transcript; now_ stamps every transcript line.
 */
#include "tools/simulator/virtual_band.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <system_error>

#include "modem/modem_constants.h"
#include "selcall/relay_and_alert.h"
#include "station/commands.h"
#include "station/picture_windows.h"
#include "station/run_mode.h"
#include "station/setup_file.h"

namespace verevav::sim {
namespace fs = std::filesystem;

namespace {

// Actions take effect only between steps, so a run's length is rounded up to whole steps.
constexpr int kStep = 128;               // samples per turn of the loop (16 ms)
// Audio reaching a station within this time after its transmission stops is not captured.
constexpr std::int64_t kReceiveGap = kSampleRate / 20;  // 50 ms from transmit stop to receive start

// A unit sine has power 0.5; each receiver's noise has variance 1, so 0.625 in 2500 Hz.
float linkGain(double snrDb) { return static_cast<float>(std::sqrt(2.0 * 0.625 * std::pow(10.0, snrDb / 10.0))); }

// The path inside the station's folder that a scenario line names. Lines are
// checked for "/" and ".." when they are read; a symbolic link on the way that
// leads out of the folder is refused here, before anything is read or written.
fs::path insideStation(const SimStation& st, const fs::path& relative, int line) {
    // weakly_canonical resolves symbolic links in the existing part of each path, so the
    // comparison uses where the path really leads; any error on the way counts as leading out.
    std::error_code error;
    const fs::path folder = fs::weakly_canonical(fs::absolute(st.folder), error);
    const fs::path target = error ? fs::path() : fs::weakly_canonical(fs::absolute(st.folder / relative), error);
    // lexically_relative gives an empty path when the two cannot be related, ".." first when the
    // target lies outside, and "." when it is the folder itself; all three are refused. Example:
    // Shared/x.txt under folder A passes.
    const fs::path rest = target.lexically_relative(folder);
    if (error || relative.has_root_path() || rest.empty() || *rest.begin() == ".." || *rest.begin() == ".")
        throw ScenarioError(line, relative.string() + " leads out of the folder of station " + st.name);
    // The path returned is the folder joined with the relative path as written, not the resolved
    // one.
    return st.folder / relative;
}

// A path as the transcript shows it: relative to the station's folder, so that
// the same run gives the same transcript in any output folder.
std::string shownPath(const fs::path& folder, const std::string& path) {
    // Example: with folder /out/A, /out/A/Shared/x.txt is shown as Shared/x.txt; a path outside
    // the folder is shown as it came.
    const fs::path rest = fs::path(path).lexically_relative(folder);
    if (rest.empty() || *rest.begin() == "..") return path;
    return rest.string();
}

bool writeFile(const fs::path& path, const std::string& content) {
    std::error_code error;
    // A failure to make the parent folders stays in error and turns the result false even if the
    // file could be opened.
    fs::create_directories(path.parent_path(), error);
    // Binary mode writes the bytes unchanged, and trunc replaces any earlier content.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    return !error && file.good();
}

}  // namespace

SimStation::SimStation(const std::string& stationName, const fs::path& stationFolder, const LocalTime& start,
                       const std::int64_t& samples, std::uint64_t seed)
    : MemoryPorts(samples, start, seed), name(stationName), folder(stationFolder), noise(seed ^ 0x5eedULL) {}

VirtualBand::VirtualBand(const Scenario& scenario, const fs::path& outDir) : scenario_(scenario), outDir_(outDir) {
    const std::size_t n = scenario_.stations.size();
    // Every station checked before any folder is touched: each name is the name of
    // a folder under outDir that is removed and made anew.
    for (const StationSpec& declared : scenario_.stations) {
        if (!plainStationName(declared.name))
            throw ScenarioError(declared.line, "station '" + declared.name + "': a name is letters, digits, - and _");
        for (const auto& [key, value] : declared.settings)
            if (const std::string error = stationSettingError(key, value); !error.empty())
                throw ScenarioError(declared.line, "station " + declared.name + ": " + error);
    }
    // links_ is indexed by sender, then receiver, in the stations' declaration order; a station
    // never hears itself, and with default-snr none no pair is heard until a link entry sets it.
    links_.resize(n);
    for (std::size_t from = 0; from < n; ++from) {
        links_[from].resize(n);
        for (std::size_t to = 0; to < n; ++to)
            links_[from][to].gain = from == to || !scenario_.defaultHeard ? 0.0f : linkGain(scenario_.defaultSnrDb);
    }
    // A link naming no declared station fails with that link's line number.
    const auto index = [&](const std::string& name, int line) {
        for (std::size_t i = 0; i < n; ++i)
            if (scenario_.stations[i].name == name) return i;
        throw ScenarioError(line, "unknown station " + name);
    };
    // Entries are applied in order, so a later entry for the same direction overwrites an earlier
    // one, gain and shifter alike; the unheard ways back that parseScenario appends never name a
    // direction that another entry names.
    for (const LinkSpec& declared : scenario_.links) {
        Link& link = links_[index(declared.from, declared.line)][index(declared.to, declared.line)];
        link.gain = declared.heard ? linkGain(declared.snrDb) : 0.0f;
        // A zero offset leaves the link without a shifter, so its samples pass through unchanged.
        link.shifter = declared.offsetHz != 0 ? std::make_unique<tools::FrequencyShifter>(declared.offsetHz) : nullptr;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const StationSpec& declared = scenario_.stations[i];
        // Each station's seed mixes the scenario seed with its index, so the stations of one run
        // get different seeds, all fixed by the scenario's seed.
        auto st = std::make_unique<SimStation>(declared.name, outDir_ / declared.name, scenario_.start, now_,
                                               scenario_.seed * 1000003u + i * 7919u + 1);
        setUpStation(*st, declared);
        stations_.push_back(std::move(st));
    }
}

VirtualBand::~VirtualBand() = default;

void VirtualBand::setUpStation(SimStation& st, const StationSpec& declared) {
    // Whatever an earlier run left in the folder is removed, so every run starts from the same
    // files.
    fs::remove_all(st.folder);
    fs::create_directories(st.folder);
    const auto setting = [&](const std::string& key) -> const std::string* {
        const auto it = declared.settings.find(key);
        return it == declared.settings.end() ? nullptr : &it->second;
    };

    // The operator configured the station before this run: its setup file.
    SetupValues setup = parseSetupText(defaultSetupText());
    if (auto v = setting("callsign")) setup.profile.callsign = *v;
    if (auto v = setting("qth")) setup.profile.qth = *v;
    if (auto v = setting("qtc")) setup.profile.qtcMessage = *v;
    if (auto v = setting("locator")) setup.profile.locatorPower = *v;
    if (auto v = setting("sounding")) setup.profile.soundingMessage = *v;
    // The setup file is written before the Station is made from this folder; only the five profile
    // texts come from the scenario, the rest from the default setup text.
    saveSetupFile(st.folder / "VEZIVUz100_setup.txt", setup);

    const std::string name = st.name;
    const fs::path folder = fs::absolute(st.folder);  // as the station's own paths are made
    // The hooks capture this and read now_ when they fire, so each transcript line carries the
    // band time at which the station produced it.
    st.receiveScreen.onAppend = [this, name](std::string_view t) { transcript_.stream(now_, name, "receive", t); };
    st.monitorScreen.onAppend = [this, name](std::string_view t) { transcript_.stream(now_, name, "monitor", t); };
    st.transmitWindow.onChange = [this, name](const std::string& t) { transcript_.event(now_, name, "tx window", sim::quoted(t)); };
    st.transmitWindow.onTake = [this, name](char c) { transcript_.stream(now_, name, "sent", std::string_view(&c, 1)); };
    st.radio.onEvent = [this, name](const std::string& kind, const std::string& t) { transcript_.event(now_, name, kind, t); };
    st.ui.onEvent = [this, name, folder](const std::string& kind, const std::string& t) {
        if (kind == "show-file" || kind == "open-folder") {
            transcript_.event(now_, name, kind, shownPath(folder, t));
        } else if (kind == "remote picture send" && t.size() > 2) {
            transcript_.event(now_, name, kind, t.substr(0, 2) + shownPath(folder, t.substr(2)));  // "S path"
        } else {
            transcript_.event(now_, name, kind, t);
        }
    };
    st.timers.onEvent = [this, name](const std::string& kind, const std::string& t) {
        // Only timer texts beginning with "1 " or "2 " are recorded; other timers stay out of the
        // transcript.
        if (t.rfind("1 ", 0) == 0 || t.rfind("2 ", 0) == 0) transcript_.event(now_, name, kind, t);  // the protocol's timers
    };

    st.station = std::make_unique<Station>(st.folder, st.ports());
    // The band plays each step's samples as it needs them: a lead of one step.
    st.pump = std::make_unique<StationPump>(*st.station, st.timers, st.rings, PumpSettings{kStep, 0, kStep});
    Station& s = *st.station;
    const LocalTime start = scenario_.start;
    // Every file is given the scenario's start time as its time.
    s.protocol.fileTimes = [start](const fs::path&) { return start; };  // listings alike on every run
    s.pictureLoader = &st.pictureLoader;
    startUp(s);

    // The values were checked with the scenario.
    std::optional<int> squelch;
    for (const auto& [key, value] : declared.settings) {
        if (key == "speed") {
            // "1" gives a factor of 1, "0.5" gives 2, and "0.25", the only other value allowed,
            // gives 4.
            s.modem.symbolLengthFactor = value == "1" ? 1.0f : value == "0.5" ? 2.0f : 4.0f;
        } else if (key == "spacing") {
            // stoi cannot fail here: the constructor checked every value with stationSettingError.
            s.modem.toneSpacing = std::stoi(value);
        } else if (key == "active") {
            // active=off presses the ACTIVE button once after startUp; active=on does nothing
            // here.
            if (value == "off") runCommand(s, kActiveButton);
        } else if (key == "txinhibit") {
            s.flags.txInhibit = value == "on";
        } else if (key == "suppress") {
            s.flags.suppressCallsign = value == "on";
        } else if (key == "soundingtext") {
            s.flags.soundingTextOn = value == "on";
        } else if (key == "prop") {
            s.flags.propSounding = value == "on";
        } else if (key == "retries") {
            s.flags.replyRetries = std::stoi(value);
        } else if (key == "interval") {
            // The interval is given in minutes: "10" gives 600000 ms.
            s.flags.soundingIntervalMs = std::stoi(value) * 60000;
        } else if (key == "hits") {
            s.modem.hitParadeCount = std::stoi(value);
        } else if (key == "squelch") {
            squelch = std::stoi(value);
        } else if (key == "receiver") {
            s.modem.receiver = value == "deep" ? ReceiverKind::Deep : ReceiverKind::Standard;
        }
    }
    // The line follows the receiver and speed as in the program; a squelch
    // the scenario gives is then the line of the receiver it gives.
    placeSquelchLine(s);
    if (squelch) s.modem.squelchThreshold = *squelch;
}

SimStation& VirtualBand::station(const std::string& name) {
    for (auto& st : stations_)
        if (st->name == name) return *st;
    // An unknown name throws std::invalid_argument, not a ScenarioError, so its message carries no
    // line number.
    throw std::invalid_argument("unknown station " + name);
}

void VirtualBand::runScenario() {
    // Only run actions let time pass, so all actions between two runs happen at the same sample,
    // in file order.
    for (const Action& action : scenario_.actions) perform(action);
    finish();
}

void VirtualBand::perform(const Action& a) {
    if (a.verb == "run") {
        // The range is checked again here; the seconds become the nearest whole number of samples.
        const double seconds = std::stod(a.args[0]);
        if (!(seconds >= 0 && seconds <= kLongestRunSeconds))
            throw ScenarioError(a.line, "run needs a number of seconds from 0 to " + std::to_string(static_cast<long long>(kLongestRunSeconds)));
        run(static_cast<std::int64_t>(std::llround(seconds * kSampleRate)));
        return;
    }
    SimStation& st = station(a.station);
    Station& s = *st.station;
    std::string shown = a.verb;
    // Arguments that carry free text are quoted with escapes so that blanks and control characters
    // stay visible; the others are shown as written.
    for (const auto& arg : a.args) shown += " " + (a.verb == "type" || a.verb == "data" || a.verb == "drop" ? sim::quoted(arg) : arg);
    // The operator line is recorded before the action runs, and event first closes this station's
    // gathered streams, so they come before it.
    transcript_.event(now_, st.name, "operator", shown);
    // What the operator sees when an action finds nothing to act on.
    const auto says = [&](const std::string& text) { transcript_.event(now_, st.name, "operator", text); };

    if (a.verb == "type") {
        st.transmitWindow.type(a.args[0]);
    } else if (a.verb == "press") {
        runCommand(s, buttonId(a.args[0]));
    } else if (a.verb == "menu") {
        runCommand(s, std::stoi(a.args[0]));
    } else if (a.verb == "popup") {
        const int command = popupCommandId(a.args[0]);
        if (command < 0) throw ScenarioError(a.line, "popup: no such item '" + a.args[0] + "'");
        runCommand(s, command);
    } else if (a.verb == "select") {
        const auto& items = s.protocol.heardList.items;
        // The item is found by its exact text, and its position in the list is what
        // selectHeardListItem takes.
        const auto it = std::find(items.begin(), items.end(), a.args[0]);
        if (it == items.end()) says(a.args[0] + " is not in the heard list");
        else selectHeardListItem(s, static_cast<int>(it - items.begin()));
    } else if (a.verb == "drop") {
        // Dropped files go under the station's Shared folder; insideStation refuses a path that a
        // symbolic link leads out of the folder, before anything is written.
        const fs::path path = insideStation(st, fs::path("Shared") / a.args[0], a.line);
        if (!writeFile(path, a.args[1])) says("Shared/" + a.args[0] + " cannot be written");
    } else if (a.verb == "data") {
        // data always writes a file named like the station's data file, under Shared, whatever
        // folder dataFile itself names.
        const fs::path path = insideStation(st, fs::path("Shared") / s.paths.dataFile.filename(), a.line);
        if (!writeFile(path, a.args[0])) says("Shared/" + s.paths.dataFile.filename().string() + " cannot be written");
    } else if (a.verb == "send-file") {
        // send-file takes its path relative to the station's folder, not to Shared.
        const fs::path path = insideStation(st, a.args[0], a.line);
        std::error_code error;
        // status with an error code does not throw; a path that cannot be examined has an unknown
        // status and counts as not existing.
        const fs::file_status status = fs::status(path, error);
        if (!fs::exists(status)) says(a.args[0] + " does not exist: nothing inserted");
        else if (!fs::is_regular_file(status)) says(a.args[0] + " is not a file: nothing inserted");
        else if (!insertFileToSend(s, path)) says(a.args[0] + " cannot be read: nothing inserted");
    } else if (a.verb == "close-alert") {
        if (st.ui.openAlerts.empty()) {
            says("no ALERT window is open");
        } else {
            // The oldest open alert is closed first; it is copied before being erased, so
            // onAlertClosed gets a record that is still valid.
            const AlertRecord alert = st.ui.openAlerts.front();
            st.ui.openAlerts.erase(st.ui.openAlerts.begin());
            onAlertClosed(s.protocol, alert);
        }
    } else if (a.verb == "drop-picture") {
        // A test picture of colour bars over a grey ramp, 320 x 240 PNG.
        const fs::path path = insideStation(st, fs::path("Shared") / a.args[0], a.line);
        // Each of the 8 colours fills 40 of the 320 columns in the top 120 rows; below, each
        // column holds 255 * x / 319 (0 at x = 0, 255 at x = 319) in each of the three bytes
        // through the multiplication by 0x010101.
        RgbPicture bars{320, 240, std::vector<std::uint32_t>(320 * 240)};
        const std::uint32_t colours[] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                bars.pixels[static_cast<std::size_t>(y * 320 + x)] =
                    y < 120 ? colours[x / 40] : 0x010101u * static_cast<std::uint32_t>(255 * x / 319);
        try {
            tools::writePng(path.string(), bars);
        } catch (const std::exception&) {
            says("Shared/" + a.args[0] + " cannot be written");
        }
    } else if (a.verb == "close-picture-send") {
        if (!s.protocol.picture.send.sendWindowOpen) says("no Remote Image Send window is open");
        else closeRemotePictureSend(s);
    } else if (a.verb == "squelch") {
        // The threshold is set directly; unlike the station setting, no placeSquelchLine comes
        // before it.
        s.modem.squelchThreshold = std::stoi(a.args[0]);
    }
}

void VirtualBand::run(std::int64_t samples) {
    // Time moves in whole steps, so a run stops at the first step boundary at or past end: from 0,
    // a run of 200 samples ends at 256; a run of 0 does nothing.
    const std::int64_t end = now_ + samples;
    while (now_ < end) step();
}

// Each station's pump turns (timers, clicks, the audio it heard in the
// previous step, the transmit audio topped up), then the band plays what each
// transmitting station queued and carries it to every receiver.
void VirtualBand::step() {
    // now_ advances only after the exchange, so everything the hooks record during this step
    // carries its starting sample.
    for (auto& st : stations_) st->pump->run();
    exchangeAudio();
    now_ += kStep;
    savePictures(false);
}

// A received picture is written into the station's folder as the operator
// would save it, once its capture has ended (or the run ends while it goes on).
void VirtualBand::savePictures(bool atEnd) {
    for (auto& st : stations_) {
        const PictureRecords& picture = st->station->protocol.picture;
        const bool capturing = picture.receiver && picture.receiver->pictureCapture;
        // A capture has ended when it was on in the last step and is off now, or when the run ends
        // while it is on; atEnd also clears wasCapturing, so a second call saves nothing more.
        const bool ended = st->wasCapturing && (!capturing || atEnd);
        st->wasCapturing = capturing && !atEnd;
        if (!ended) continue;
        const PictureReceiver& rx = *picture.receiver;
        // Pictures are numbered per station from 1: picture-1.png, picture-2.png and so on.
        const std::string name = "picture-" + std::to_string(++st->picturesSaved) + ".png";
        try {
            tools::writePng((st->folder / name).string(), {rx.pictureWidth, rx.pictureHeight, receivedPictureRows(rx)});
            transcript_.event(now_, st->name, "picture saved",
                              name + " " + std::to_string(rx.pictureWidth) + "x" + std::to_string(rx.pictureHeight) + ", " +
                                  std::to_string(rx.completedLines) + " lines");
        } catch (const std::exception&) {
            // A picture that cannot be written is noted in the transcript, and the run goes on.
            transcript_.event(now_, st->name, "picture saved", name + " cannot be written");
        }
    }
}

void VirtualBand::exchangeAudio() {
    const std::size_t n = stations_.size();
    for (auto& st : stations_) {
        // The buffer is cleared each step, so a station that is not transmitting sends silence.
        st->sent.assign(kStep, 0.0f);
        if (st->audio.transmitting) playFrames(st->rings, st->sent.data(), st->sent.size(), 1);
        // On the step where transmitting turns off, capture is held off for kReceiveGap samples.
        if (st->wasTransmitting && !st->audio.transmitting) st->receiveResumesAt = now_ + kReceiveGap;
        st->wasTransmitting = st->audio.transmitting;
    }
    std::vector<float> heard(kStep);
    for (std::size_t to = 0; to < n; ++to) {
        SimStation& rx = *stations_[to];
        std::fill(heard.begin(), heard.end(), 0.0f);
        for (std::size_t from = 0; from < n; ++from) {
            Link& link = links_[from][to];
            // Unheard pairs are skipped entirely, so their shifters do not process anything.
            if (link.gain == 0.0f) continue;
            const std::vector<float>& sent = stations_[from]->sent;
            for (std::size_t i = 0; i < heard.size(); ++i) {
                const float x = link.shifter ? link.shifter->process(sent[i]) : sent[i];
                // Each sender's samples are scaled by the link's gain and summed, so stations
                // transmitting at once overlap at the receiver.
                heard[i] += link.gain * x;
            }
        }
        // The mix is built even for a station that is not capturing, so shifters still process it;
        // it just gets no noise and is not captured.
        if (!rx.audio.receiving || now_ < rx.receiveResumesAt) continue;
        // Noise is added to every sample of the mix.
        for (float& x : heard) x = static_cast<float>(x + rx.noise.next());
        captureFrames(rx.rings, heard.data(), heard.size(), 1);
    }
}

void VirtualBand::finish() {
    // finish works once; later calls return at once.
    if (finished_) return;
    finished_ = true;
    savePictures(true);
    for (auto& st : stations_) {
        // Stations shut down in declaration order; a setup file that could not be saved is noted
        // with its reason.
        const SetupSaveResult saved = shutDown(*st->station);
        if (!saved.saved) transcript_.event(now_, st->name, "setup file", "not saved: " + saved.reason);
    }
    // Flushing last closes the streams still open, including any text produced while shutting
    // down.
    transcript_.flush();
}

}  // namespace verevav::sim
