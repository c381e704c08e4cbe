#include "tools/simulator/virtual_band.h"

#include <cmath>
#include <fstream>

#include "modem/modem_constants.h"
#include "selcall/file_transfer.h"
#include "selcall/relay_and_alert.h"
#include "station/commands.h"
#include "station/run_mode.h"
#include "station/setup_file.h"

namespace verevav::sim {
namespace fs = std::filesystem;

namespace {

constexpr int kStep = 128;               // samples per turn of the loop (16 ms)
constexpr std::int64_t kReceiveGap = kSampleRate / 20;  // 50 ms from transmit stop to receive start

// A unit sine has power 0.5; each receiver's noise has variance 1, so 0.625 in 2500 Hz.
float linkGain(double snrDb) { return static_cast<float>(std::sqrt(2.0 * 0.625 * std::pow(10.0, snrDb / 10.0))); }

[[noreturn]] void badSetting(const std::string& station, const std::string& key, const std::string& value) {
    throw ScenarioError("station " + station + ": " + key + "=" + value + " is not a valid value");
}

bool onOff(const std::string& station, const std::string& key, const std::string& value) {
    if (value == "on") return true;
    if (value == "off") return false;
    badSetting(station, key, value);
}

int popupCommand(const std::string& arg) {
    const std::string characters = "?$@&^<>#+|";
    if (arg.size() == 1) {
        if (const auto at = characters.find(arg[0]); at != std::string::npos) return 4500 + static_cast<int>(at);
        if (arg == "!") return 4511;
        if (arg == "~") return 4512;
        if (arg == "_") return 4513;
        if (arg == "*") return 4514;
    }
    return std::atoi(arg.c_str());
}

void writeFile(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace

SimStation::SimStation(const std::string& stationName, const fs::path& stationFolder, const LocalTime& start,
                       const std::int64_t& samples, std::uint64_t seed)
    : MemoryPorts(samples, start, seed), name(stationName), folder(stationFolder), noise(seed ^ 0x5eedULL) {}

VirtualBand::VirtualBand(const Scenario& scenario, const fs::path& outDir) : scenario_(scenario), outDir_(outDir) {
    const std::size_t n = scenario_.stations.size();
    links_.resize(n);
    for (std::size_t from = 0; from < n; ++from) {
        links_[from].resize(n);
        for (std::size_t to = 0; to < n; ++to) links_[from][to].gain = from == to ? 0.0f : linkGain(scenario_.defaultSnrDb);
    }
    const auto index = [&](const std::string& name) {
        for (std::size_t i = 0; i < n; ++i)
            if (scenario_.stations[i].name == name) return i;
        throw ScenarioError("unknown station " + name);
    };
    for (const LinkSpec& declared : scenario_.links) {
        Link& link = links_[index(declared.from)][index(declared.to)];
        link.gain = declared.heard ? linkGain(declared.snrDb) : 0.0f;
        link.shifter = declared.offsetHz != 0 ? std::make_unique<tools::FrequencyShifter>(declared.offsetHz) : nullptr;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const StationSpec& declared = scenario_.stations[i];
        auto st = std::make_unique<SimStation>(declared.name, outDir_ / declared.name, scenario_.start, now_,
                                               scenario_.seed * 1000003u + i * 7919u + 1);
        setUpStation(*st, declared);
        stations_.push_back(std::move(st));
    }
}

VirtualBand::~VirtualBand() = default;

void VirtualBand::setUpStation(SimStation& st, const StationSpec& declared) {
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
    saveSetupFile(st.folder / "VEZIVUz100_setup.txt", setup);

    const std::string name = st.name;
    st.receiveScreen.onAppend = [this, name](std::string_view t) { transcript_.stream(now_, name, "receive", t); };
    st.monitorScreen.onAppend = [this, name](std::string_view t) { transcript_.stream(now_, name, "monitor", t); };
    st.transmitWindow.onChange = [this, name](const std::string& t) { transcript_.event(now_, name, "tx window", sim::quoted(t)); };
    st.transmitWindow.onTake = [this, name](char c) { transcript_.stream(now_, name, "sent", std::string_view(&c, 1)); };
    st.ui.onEvent = [this, name](const std::string& kind, const std::string& t) { transcript_.event(now_, name, kind, t); };
    st.radio.onEvent = st.ui.onEvent;
    st.timers.onEvent = [this, name](const std::string& kind, const std::string& t) {
        if (t.rfind("1 ", 0) == 0 || t.rfind("2 ", 0) == 0) transcript_.event(now_, name, kind, t);  // the protocol's timers
    };

    st.station = std::make_unique<Station>(st.folder, st.ports());
    // The band plays each step's samples as it needs them: a lead of one step.
    st.pump = std::make_unique<StationPump>(*st.station, st.timers, st.rings, PumpSettings{kStep, 0, kStep});
    Station& s = *st.station;
    const LocalTime start = scenario_.start;
    s.protocol.fileTimes = [start](const fs::path&) { return start; };  // listings alike on every run
    startUp(s);

    for (const auto& [key, value] : declared.settings) {
        if (key == "speed") {
            if (value == "1") s.modem.symbolLengthFactor = 1.0f;
            else if (value == "0.5") s.modem.symbolLengthFactor = 2.0f;
            else if (value == "0.25") s.modem.symbolLengthFactor = 4.0f;
            else badSetting(name, key, value);
        } else if (key == "spacing") {
            if (value != "3" && value != "4") badSetting(name, key, value);
            s.modem.toneSpacing = std::stoi(value);
        } else if (key == "active") {
            if (!onOff(name, key, value)) runCommand(s, kActiveButton);
        } else if (key == "txinhibit") {
            s.flags.txInhibit = onOff(name, key, value);
        } else if (key == "suppress") {
            s.flags.suppressCallsign = onOff(name, key, value);
        } else if (key == "soundingtext") {
            s.flags.soundingTextOn = onOff(name, key, value);
        } else if (key == "prop") {
            s.flags.propSounding = onOff(name, key, value);
        } else if (key == "retries") {
            if (value != "10" && value != "20" && value != "100") badSetting(name, key, value);
            s.flags.replyRetries = std::stoi(value);
        } else if (key == "interval") {
            if (value != "1" && value != "10" && value != "30") badSetting(name, key, value);
            s.flags.soundingIntervalMs = std::stoi(value) * 60000;
        } else if (key == "hits") {
            if (value != "3" && value != "6") badSetting(name, key, value);
            s.modem.hitParadeCount = std::stoi(value);
        } else if (key == "squelch") {
            s.modem.squelchThreshold = std::stoi(value);
        }
    }
}

SimStation& VirtualBand::station(const std::string& name) {
    for (auto& st : stations_)
        if (st->name == name) return *st;
    throw ScenarioError("unknown station " + name);
}

void VirtualBand::runScenario() {
    for (const Action& action : scenario_.actions) perform(action);
    finish();
}

void VirtualBand::perform(const Action& a) {
    if (a.verb == "run") {
        run(static_cast<std::int64_t>(std::llround(std::stod(a.args[0]) * kSampleRate)));
        return;
    }
    SimStation& st = station(a.station);
    Station& s = *st.station;
    std::string shown = a.verb;
    for (const auto& arg : a.args) shown += " " + (a.verb == "type" || a.verb == "data" || a.verb == "drop" ? sim::quoted(arg) : arg);
    transcript_.event(now_, st.name, "operator", shown);

    if (a.verb == "type") {
        st.transmitWindow.type(a.args[0]);
    } else if (a.verb == "press") {
        runCommand(s, buttonId(a.args[0]));
    } else if (a.verb == "menu") {
        runCommand(s, std::atoi(a.args[0].c_str()));
    } else if (a.verb == "popup") {
        runCommand(s, popupCommand(a.args[0]));
    } else if (a.verb == "select") {
        const auto& items = s.protocol.heardList.items;
        const auto it = std::find(items.begin(), items.end(), a.args[0]);
        if (it == items.end()) transcript_.event(now_, st.name, "operator", a.args[0] + " is not in the heard list");
        else selectHeardListItem(s, static_cast<int>(it - items.begin()));
    } else if (a.verb == "drop") {
        writeFile(s.paths.sharedFolder / a.args[0], a.args[1]);
    } else if (a.verb == "data") {
        writeFile(s.paths.dataFile, a.args[0]);
    } else if (a.verb == "send-file") {
        insertFileToSend(s.protocol, (st.folder / a.args[0]).string());
    } else if (a.verb == "close-alert") {
        if (st.ui.openAlerts.empty()) {
            transcript_.event(now_, st.name, "operator", "no ALERT window is open");
        } else {
            const AlertRecord alert = st.ui.openAlerts.front();
            st.ui.openAlerts.erase(st.ui.openAlerts.begin());
            onAlertClosed(s.protocol, alert);
        }
    } else if (a.verb == "squelch") {
        s.modem.squelchThreshold = std::atoi(a.args[0].c_str());
    }
}

void VirtualBand::run(std::int64_t samples) {
    const std::int64_t end = now_ + samples;
    while (now_ < end) step();
}

// Each station's pump turns (timers, clicks, the audio it heard in the
// previous step, the transmit audio topped up), then the band plays what each
// transmitting station queued and carries it to every receiver.
void VirtualBand::step() {
    for (auto& st : stations_) st->pump->run();
    exchangeAudio();
    now_ += kStep;
}

void VirtualBand::exchangeAudio() {
    const std::size_t n = stations_.size();
    for (auto& st : stations_) {
        st->sent.assign(kStep, 0.0f);
        if (st->audio.transmitting) playFrames(st->rings, st->sent.data(), st->sent.size(), 1);
        if (st->wasTransmitting && !st->audio.transmitting) st->receiveResumesAt = now_ + kReceiveGap;
        st->wasTransmitting = st->audio.transmitting;
    }
    std::vector<float> heard(kStep);
    for (std::size_t to = 0; to < n; ++to) {
        SimStation& rx = *stations_[to];
        std::fill(heard.begin(), heard.end(), 0.0f);
        for (std::size_t from = 0; from < n; ++from) {
            Link& link = links_[from][to];
            if (link.gain == 0.0f) continue;
            const std::vector<float>& sent = stations_[from]->sent;
            for (std::int64_t i = 0; i < kStep; ++i) {
                const float x = link.shifter ? link.shifter->process(sent[i]) : sent[i];
                heard[i] += link.gain * x;
            }
        }
        if (!rx.audio.receiving || now_ < rx.receiveResumesAt) continue;
        for (float& x : heard) x = static_cast<float>(x + rx.noise.next());
        captureFrames(rx.rings, heard.data(), heard.size(), 1);
    }
}

void VirtualBand::finish() {
    if (finished_) return;
    finished_ = true;
    for (auto& st : stations_) shutDown(*st->station);
    transcript_.flush();
}

}  // namespace verevav::sim
