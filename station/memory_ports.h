#pragma once
// In-memory ports for tests and the simulator: virtual time counted in
// samples, seeded randomness, and a user interface that reports what it would
// show. Each reports its events through an optional callback.

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "state/memory_text_area.h"
#include "state/station_ports.h"
#include "station/timer_table.h"

namespace verevav {

using EventCallback = std::function<void(const std::string& kind, const std::string& text)>;

// Local time = a start time plus the virtual sample clock.
class VirtualClock final : public StationClock {
public:
    VirtualClock(LocalTime start, const std::int64_t& samples) : start_(start), samples_(samples) {}
    LocalTime localTime() const override;

private:
    LocalTime start_;
    const std::int64_t& samples_;
};

class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed) : engine_(seed) {}
    std::uint32_t next() override { return static_cast<std::uint32_t>(engine_() & 0x7fffffffu); }

private:
    std::mt19937_64 engine_;
};

class MemoryAudio final : public AudioStreams {
public:
    void startReceive() override { receiving = true; }
    void stopReceive() override { receiving = false; }
    void startTransmit() override { transmitting = true; }
    void stopTransmit() override { transmitting = false; }
    bool changeDevices(int input, int output) override {
        devices = {input, output};
        receiving = true;
        transmitting = false;
        return input != missingDevice && output != missingDevice;
    }
    bool receiving = false;
    bool transmitting = false;
    std::pair<int, int> devices{0, 0};  // input and output, as last changed
    int missingDevice = -1;             // a device that does not open
};

class MemoryRadio final : public RadioKeying {
public:
    void keyRadio() override { set(true); }
    void unkeyRadio() override { set(false); }
    void closePort() override {}
    bool keyed = false;
    EventCallback onEvent;

private:
    void set(bool on) {
        if (on != keyed && onEvent) onEvent("radio", on ? "keyed" : "unkeyed");
        keyed = on;
    }
};

// Remembers what the window would show; open alerts wait to be closed.
class MemoryUi final : public StationUi {
public:
    void showPicture(int button, std::string_view picture) override;
    void heardListChanged(const std::vector<std::string>& items) override;
    void settingsChanged() override { ++settingsChanges; }
    void focusTransmitWindow() override {}
    void openAlert(const AlertRecord& alert, const std::string& text) override;
    void beep(int hz, int milliseconds) override;
    void openPictureReceiver(PictureMode mode) override;
    void openRemotePictureSend(PictureMode mode, const std::string& path) override;
    void closeRemotePictureSend() override { event("remote picture send", "closed"); }
    void showWarning(const std::string& text, const std::string& caption) override { event("message box", caption + " " + text); }
    void showInformation(const std::string& text, const std::string& caption) override {
        event("message box", caption + " " + text);
    }
    void showReceivedFile(const std::string& path) override { event("show-file", path); }
    void openFolder(const std::string& path) override { event("open-folder", path); }
    void windowTimerTick(int) override {}
    // Kept apart from the events: what the transcripts show stays the same.
    void recordLogged(ReceivedLog log, const std::string& heardRecord) override { logged.emplace_back(log, heardRecord); }

    std::map<int, std::string> pictures;  // the picture each button shows now
    std::vector<std::string> heardList{"allcall"};
    std::vector<AlertRecord> openAlerts;
    int settingsChanges = 0;              // times the check marks were told to follow
    std::vector<std::string> events;      // every event, "kind: text"
    std::vector<std::pair<ReceivedLog, std::string>> logged;  // message and spot records, with their heard records
    EventCallback onEvent;

private:
    void event(const std::string& kind, const std::string& text);
};

// Keeps every event the station reported, in order.
class MemoryEvents final : public StationEvents {
public:
    void report(const StationEvent& event) override {
        events.push_back(event);
        if (onEvent) onEvent(event);
    }
    std::vector<StationEvent> events;
    std::function<void(const StationEvent&)> onEvent;
};

// Every port of one station, in memory, on a virtual clock of samples.
struct MemoryPorts {
    MemoryPorts(const std::int64_t& samples, LocalTime start, std::uint64_t seed)
        : timers([&samples] { return samples; }), clock(start, samples), random(seed) {}
    StationPorts ports() {
        return {receiveScreen, monitorScreen, transmitWindow, ui, timers, clock, random, audio, radio, events};
    }

    MemoryTextArea receiveScreen;
    MemoryTextArea monitorScreen;
    MemoryTransmitText transmitWindow;
    MemoryUi ui;
    TimerTable timers;
    VirtualClock clock;
    SeededRandom random;
    MemoryAudio audio;
    MemoryRadio radio;
    MemoryEvents events;
};

}  // namespace verevav
