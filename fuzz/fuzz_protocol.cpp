// Random traffic from the air into a station's protocol (the input language
// is in fuzz/air_input.h). Whatever arrives, nothing may crash or overrun a
// buffer, no file may appear outside the station's folder and its Shared/
// (beyond the three logs and the setup file), and the protocol's records keep
// their capacities: the message text, the heard list, the sender's callsign,
// the alerts, and what one step adds to the transmit window.
//
// One station and one folder serve the whole run. Each input starts from the
// state after start-up, and what it wrote is removed after it, so a crash
// reproduces from the one input that caused it.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "fuzz/air_input.h"
#include "selcall/selcall_state.h"
#include "station/memory_ports.h"
#include "station/station.h"

namespace fs = std::filesystem;
using namespace verevav;

namespace {

const std::int64_t kTimeStandsStill = 0;
constexpr std::size_t kHeardListItems = 17;        // "allcall" and 16 callsigns
constexpr std::size_t kCallsignCharacters = 20;
constexpr std::size_t kAlertTextCharacters = 1023;
// The most one step adds to the transmit window: a relay of a whole message,
// or a nak that names a file of almost that length, behind a callsign and a frame.
constexpr std::size_t kMostAddedByOneStep = SelcallState::kMessageCapacity + 200;

void check(bool holds) {
    if (!holds) std::abort();
}

struct Harness : MemoryPorts {
    fs::path root;     // holds nothing but the station's folder
    fs::path working;  // the station's working folder
    std::set<fs::path> startEntries;  // of the working folder, after start-up
    NullTextArea screen;
    std::unique_ptr<Station> station;

    explicit Harness(fs::path rootFolder)
        : MemoryPorts(kTimeStandsStill, LocalTime{2026, 12, 14, 13, 45, 10}, 1),
          root(std::move(rootFolder)),
          working(root / "station") {
        fs::create_directories(working);
        // Nobody reads the screens here: they take the text and keep none of it.
        station = std::make_unique<Station>(
            working, StationPorts{screen, screen, transmitWindow, ui, timers, clock, random, audio, radio, events});
        startUp(*station);
        for (const auto& entry : fs::directory_iterator(working)) startEntries.insert(entry.path());
    }

    void reset(bool peakLogUsed) {
        Station& s = *station;
        s.flags = ShellFlags{};
        s.protocol.selcall = SelcallState{};
        s.protocol.heardList = HeardList{};
        s.protocol.scheduling = SchedulingState{};
        s.protocol.lastFilePath.clear();
        s.protocol.pictureMode = PictureMode::LoRes;
        if (peakLogUsed) s.protocol.peakLog.clear();
        s.clicks.commands.clear();
        s.receiver->rxHistory = RxHistory{};
        s.receiver->decoder.squelchLevel = 400;  // a signal: the squelch is open
        s.receiver->decoder.snr = 0.0f;
        s.receiver->decoder.peakBin = 0;
        s.modem.symbolLengthFactor = 2.0f;
        for (int timer : {kReplyTimer, kSoundingTimer, kButtonResetTimer}) timers.stop(timer);
        random = SeededRandom(1);
        transmitWindow.replace("");
        ui.openAlerts.clear();
        ui.events.clear();
        events.events.clear();
        ui.pictures.clear();
        ui.heardList = {"allcall"};
    }

    // Only the station's own files may appear in its folder, nothing beside
    // it, and only plain files in Shared/. What the input added goes again.
    void checkAndCleanFolders() {
        for (const auto& entry : fs::directory_iterator(root)) check(entry.path() == working);
        static const std::set<std::string> allowed = {"Shared", "VEZIVUz100_setup.txt", "Heardlog.txt", "Spotlog.txt"};
        for (const auto& entry : fs::directory_iterator(working)) {
            const std::string name = entry.path().filename().string();
            const bool messageLog = name.ends_with("Messagelog.txt");
            check(allowed.count(name) || messageLog);
            if (!startEntries.count(entry.path())) fs::remove_all(entry.path());
        }
        const fs::path shared = station->paths.sharedFolder;
        for (const auto& entry : fs::directory_iterator(shared)) {
            check(entry.symlink_status().type() == fs::file_type::regular);
            fs::remove(entry.path());
        }
    }

    // The records after every step.
    void checkStep(std::size_t& windowBefore) {
        const SelcallStation& p = station->protocol;
        check(p.selcall.messageText.size() < SelcallState::kMessageCapacity);
        check(p.selcall.senderCallsign.size() <= kCallsignCharacters);
        check(p.heardList.items.size() <= kHeardListItems && p.heardList.items.front() == "allcall");
        const std::size_t window = transmitWindow.length();
        check(window <= windowBefore + kMostAddedByOneStep);
        windowBefore = window;
        if (!ui.openAlerts.empty()) {
            const AlertRecord& alert = ui.openAlerts.back();
            check(alert.alertSender.size() <= kCallsignCharacters && alert.alertText.size() <= kAlertTextCharacters);
        }
        // A file the protocol touched lies in Shared/.
        if (!p.lastFilePath.empty()) check(fs::path(p.lastFilePath).parent_path() == station->paths.sharedFolder);
    }

    // The heard list after the input: each callsign once, and the list box shows it.
    void checkHeardList() {
        const auto& items = station->protocol.heardList.items;
        const std::set<std::string> distinct(items.begin(), items.end());
        check(distinct.size() == items.size());
        for (const auto& item : items) check(item.find('\n') == std::string::npos && item.find('\r') == std::string::npos);
        check(ui.heardList == items);
    }
};

Harness* harness = nullptr;

// How deep the run got, told at its end.
struct Reach {
    std::size_t steps = 0;
    std::size_t allSteps = 0;
    std::size_t message = 0;
    std::size_t heardList = 0;
    std::size_t window = 0;
} reach;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/verevav-fuzz-protocol-XXXXXX";
    harness = new Harness(mkdtemp(pattern));
    harness->reset(false);
    std::atexit([] {
        std::fprintf(stderr, "reach: %zu steps in all, %zu in one input, message of %zu characters, %zu heard list items, %zu characters waiting to be sent\n",
                     reach.allSteps, reach.steps, reach.message, reach.heardList, reach.window);
        std::error_code ignored;
        fs::remove_all(harness->root, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    air::AirInput input(*harness->station, harness->ui);
    std::size_t window = 0;
    input.afterStep = [&window] {
        harness->checkStep(window);
        const SelcallStation& p = harness->station->protocol;
        reach.message = std::max(reach.message, p.selcall.messageText.size());
        reach.heardList = std::max(reach.heardList, p.heardList.items.size());
        reach.window = std::max(reach.window, window);
    };
    input.play({data, size});
    reach.steps = std::max(reach.steps, input.steps());
    reach.allSteps += input.steps();
    harness->checkHeardList();
    harness->checkAndCleanFolders();
    // Reset now rather than before the next input: what this input allocated
    // is freed within it, so libFuzzer's leak check is not set off by the
    // harness itself.
    harness->reset(input.blocksSeen());
    return 0;
}
