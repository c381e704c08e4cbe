// Random character streams from the air into a station's protocol. Whatever
// arrives, nothing may be read or written outside the station's folder and
// its Shared/ (beyond the three logs and the setup file), and nothing may
// crash or overrun a buffer.
//
// Input bytes are decoded characters, except a few that steer the station:
//   0xF0 N c1..cN  a valid call header for the callsign c1..cN (so the
//                  fuzzer reaches the commands behind headers)
//   0xF1 L         squelch level 300 + 2 L (the threshold is 440)
//   0xF2           Active button      0xF3  SAVE button
//   0xF4           a tick of timer 1  0xF5  two ticks of timer 5
//   0xF6           queued clicks run  0xF7  the oldest ALERT window closed

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "selcall/crc8.h"
#include "selcall/header_detection.h"
#include "selcall/relay_and_alert.h"
#include "station/commands.h"
#include "station/memory_ports.h"
#include "station/run_mode.h"
#include "station/station.h"

namespace fs = std::filesystem;
using namespace verevav;

namespace {

fs::path root;     // holds nothing but the station's folder
fs::path working;  // the station's working folder
long runs = 0;

// One station for the whole run; each input starts from its state after start-up.
const std::int64_t kTimeStandsStill = 0;

struct Harness : MemoryPorts {
    Station station{working, ports()};

    Harness() : MemoryPorts(kTimeStandsStill, LocalTime{2026, 12, 14, 13, 45, 10}, 1) { startUp(station); }
    void reset() {
        station.flags = ShellFlags{};
        station.selcall = SelcallState{};
        station.heardList = HeardList{};
        station.scheduling = SchedulingState{};
        station.queuedClicks.clear();
        station.receiver->rxHistory = RxHistory{};
        station.receiver->decoder.squelchLevel = 400;
        station.modem.symbolLengthFactor = 2.0f;
        transmitWindow.replace("");
        ui.openAlerts.clear();
        ui.events.clear();
        receiveScreen.clear();
    }
};
Harness* harness = nullptr;

void receive(Station& station, char c) {
    station.receiver->rxHistory.append(c);
    onDecodedCharacter(station, c);
}

// Only the station's own files may appear in its folder, and nothing beside it.
void checkFolders() {
    for (const auto& entry : fs::directory_iterator(root))
        if (entry.path() != working) std::abort();
    static const std::set<std::string> allowed = {"Shared", "VEZIVUz100_setup.txt", "Heardlog.txt", "Spotlog.txt"};
    for (const auto& entry : fs::directory_iterator(working)) {
        const std::string name = entry.path().filename().string();
        const bool messageLog = name.size() > 14 && name.compare(name.size() - 14, 14, "Messagelog.txt") == 0;
        if (!allowed.count(name) && !messageLog) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/verevav-fuzz-protocol-XXXXXX";
    root = mkdtemp(pattern);
    working = root / "station";
    fs::create_directories(working / "Shared");
    harness = new Harness;
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (++runs % 2000 == 0) {  // keep the folder small: received files and logs pile up
        for (const auto& entry : fs::directory_iterator(working))
            if (entry.path().filename() != "VEZIVUz100_setup.txt") fs::remove_all(entry.path());
        fs::create_directories(working / "Shared");
    }
    harness->reset();
    Station& station = harness->station;
    MemoryUi& ui = harness->ui;

    for (std::size_t i = 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        switch (b) {
            case 0xF0: {
                const std::size_t n = i + 1 < size ? data[++i] % 24 : 0;
                std::string call;
                while (call.size() < n && i + 1 < size) call += static_cast<char>(data[++i]);
                for (char c : " \n" + call + ":" + crc8Hex(crc8(call))) receive(station, c);
                break;
            }
            case 0xF1: station.receiver->decoder.squelchLevel = 300 + 2 * (i + 1 < size ? data[++i] : 0); break;
            case 0xF2: runCommand(station, kActiveButton); break;
            case 0xF3: runCommand(station, kSaveButton); break;
            case 0xF4: onTimer(station, kReplyTimer); break;
            case 0xF5: onTimer(station, kDataFileTimer); onTimer(station, kDataFileTimer); break;
            case 0xF6: runQueuedClicks(station); station.flags.runMode = RunMode::Receiving; break;
            case 0xF7:
                if (!ui.openAlerts.empty()) {
                    onAlertClosed(station, ui.openAlerts.front());
                    ui.openAlerts.erase(ui.openAlerts.begin());
                }
                break;
            default:
                if (b != 0) receive(station, static_cast<char>(b));  // the receiver never hands on a zero
        }
        if (station.selcall.messageText.size() >= SelcallState::kMessageCapacity) std::abort();
    }
    checkFolders();
    return 0;
}
