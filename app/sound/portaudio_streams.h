#pragma once
// The sound card: two PortAudio streams, 2 channels of 32-bit float at
// 8000 Hz. The receive stream records the chosen input device; its callback
// moves the left channel into the received ring. The transmit stream plays
// on the chosen output device; its callback plays the toPlay ring on both
// channels. (Each opens only its own direction: see open().) The callbacks do
// nothing else: no lock, no allocation, no logging (see
// modem/audio/audio_rings.h).
//
// Every other call runs on the UI thread, inside the station's pump among
// others, so nothing here opens a window: a stream that cannot be opened or
// started records the error, and the shell takes it (takeError) and shows it.
//
// A stream is open while it runs: starting opens it afresh, stopping closes it.
// The station's start-up (start receive, stop it, start transmit, stop it,
// start receive) tries both and leaves the station receiving. A stream that
// should run but does not (it stopped by
// itself, its callback went quiet, or it could not be opened) is reopened by
// watch(), which the shell calls from a timer, for as long as it takes: a
// sound server that goes away and comes back is found again. The first
// failure of such an outage is recorded as an error, once; the end of the
// outage once more (takeRecovered).
//
// The devices are entries of the sound-card lists (device_list.h). Given the
// devices the settings file remembers (followRemembered), useDevices() looks
// for them where the setup file's numbers have moved (device_choice.h).

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/sound/callback_times.h"
#include "app/sound/device_choice.h"
#include "app/sound/device_list.h"
#include "modem/audio/audio_rings.h"
#include "state/station_ports.h"

namespace verevav {

struct SoundError {
    std::string caption;  // "Portaudio input error" or "Portaudio output error"
    std::string text;     // the audio library's text for the error
    std::string advice;   // one line: the device tried, and what the operator can do
};

// The advice line for a stream on this entry of the device lists.
std::string soundAdvice(const DeviceList& devices, int entry);

struct SoundOptions {
    double sampleRate = 8000.0;
    // Zero: the library chooses the size of each callback.
    // 8 ms a callback: small enough for the transmit lead, and through a sound
    // server's ALSA plugin four times fewer wake-ups than 16 frames.
    unsigned long framesPerBuffer = 64;
    // The library's smallest latency glitches on a sound server. 200 ms lets
    // the audio threads be late that long on a busy computer before the signal
    // on the air has a gap or received audio is lost; nothing here needs less,
    // since the pump waits for the output latency before it unkeys the radio.
    double suggestedLatency = 0.200;
    // A callback that has not run for this long counts as stopped.
    std::chrono::milliseconds quietLimit{1000};
    // ... and this long after its stream was started, for the first callback.
    std::chrono::milliseconds firstCallbackLimit{3000};
    // A stream that could not be reopened is tried again after this long,
    // twice as long after each further failure, up to retryLimit.
    std::chrono::milliseconds firstRetry{250};
    std::chrono::milliseconds retryLimit{2000};
};

enum class StreamKind { Receive, Transmit };

class PortAudioStreams final : public AudioStreams {
public:
    PortAudioStreams(AudioRings& rings, int inputEntry, int outputEntry, SoundOptions options = {});
    ~PortAudioStreams() override;
    PortAudioStreams(const PortAudioStreams&) = delete;
    PortAudioStreams& operator=(const PortAudioStreams&) = delete;

    // The setup file's entries, told by the station before it first starts
    // a stream: taken as they are, or, once followRemembered() was called,
    // as chooseDevice() finds the remembered devices among them.
    void useDevices(int inputEntry, int outputEntry) override;
    void followRemembered(const RememberedDevice& input, const RememberedDevice& output);
    // The entries the streams open now.
    int inputEntry() const { return inputEntry_; }
    int outputEntry() const { return outputEntry_; }
    // Whether useDevices() found the remembered device of each direction.
    bool inputMissing() const { return inputMissing_; }
    bool outputMissing() const { return outputMissing_; }
    // For each direction whose device was not found, a line that says so; once.
    std::vector<std::string> takeMissing() { return std::exchange(missing_, {}); }
    void startReceive() override;
    void stopReceive() override;
    void startTransmit() override;
    void stopTransmit() override;

    // OK in the sound-card dialog: both streams closed and tried again on the
    // new entries of the lists shown (read afresh when not given), receive
    // left running and transmit stopped.
    void restart(int inputEntry, int outputEntry);
    void restart(int inputEntry, int outputEntry, const DeviceList& listed);
    // The station's way to change devices (changeSoundDevices): the first try
    // is on the entries of the list offered (the one the sound-card dialog
    // showed), a try that goes back after it failed on the list the streams
    // were open from. False when a stream did not open, whose error waits to
    // be taken, before any that a later restart records.
    void offerDevices(const DeviceList& shown) {
        goingBack_ = listed_;
        offered_ = shown;
    }
    bool changeDevices(int inputEntry, int outputEntry) override {
        std::optional<DeviceList> list = std::exchange(offered_, std::nullopt);
        if (!list) list = std::exchange(goingBack_, std::nullopt);
        if (list) restart(inputEntry, outputEntry, *list);
        else restart(inputEntry, outputEntry);
        if (!failing_) goingBack_.reset();
        return !failing_;
    }

    // The shell's timer: reopens and restarts a stream that should run but
    // does not, when its next try is due. Returns how many streams it restarted.
    int watch() { return watch(std::chrono::steady_clock::now()); }
    int watch(std::chrono::steady_clock::time_point now);
    int restarts() const { return restarts_; }
    // Tries to open or start a stream that failed.
    int failedTries() const { return failedTries_; }

    // The first error not yet taken: one for each outage, and one for each
    // restart that failed.
    std::optional<SoundError> takeError();
    // While an outage lasts: a stream that should run could not be opened or
    // started, and watch() keeps trying.
    bool failing() const { return failing_; }
    // True once when every stream that should run runs again after an outage.
    bool takeRecovered();

    // Frames at 8000 Hz between the transmit callback and the output, as the
    // library reported it for the last transmit stream opened; 0 before.
    int outputLatencyFrames() const;

    // The device lists as they are now; initialises the library when needed.
    DeviceList devices();
    // The lists the entries in use stand for: read when the entries were
    // given, and kept, so that a stream reopened after an outage opens the
    // same device even if the lists have changed since.
    const DeviceList& listed() const { return listed_; }

    // Both streams stopped and closed, the library terminated. Also run by
    // the destructor.
    void close();

    bool isOpen(StreamKind kind) const;
    bool isActive(StreamKind kind) const;
    const CallbackTimes& callbackTimes(StreamKind kind) const { return slot(kind).times; }

    // For tests: stops a stream behind this object's back, as a failing
    // sound server does.
    void stopBehindBack(StreamKind kind);

    // The callbacks' shared context: what one stream touches from its thread.
    struct Slot {
        StreamKind kind;
        AudioRings* rings = nullptr;
        void* stream = nullptr;  // PaStream*
        bool wanted = false;     // should be running
        CallbackTimes times;
        std::int64_t callsSeen = 0;        // callbacks counted at the last look
        std::chrono::steady_clock::time_point quietSince{};
        bool calledSinceStart = false;
        int failures = 0;        // opening or starting failed this many times in a row
        std::chrono::steady_clock::time_point nextTry{};
        int lastError = 0;       // PaError of the last open or start
        int entry = 0;           // the device lists' entry it was last opened on
    };

private:
    Slot& slot(StreamKind kind) { return kind == StreamKind::Receive ? receive_ : transmit_; }
    const Slot& slot(StreamKind kind) const { return kind == StreamKind::Receive ? receive_ : transmit_; }

    bool initialise(Slot& s);
    void useList(const DeviceList& listed);
    bool open(Slot& s);
    bool startStream(Slot& s);
    void closeStream(Slot& s);
    bool openAndStart(Slot& s);
    void start(Slot& s);
    void stop(Slot& s);
    void failed(Slot& s, std::chrono::steady_clock::time_point now);
    bool allWantedRun() const;

    SoundOptions options_;
    int inputEntry_;
    int outputEntry_;
    bool initialised_ = false;
    DeviceList listed_;         // what the entries stand for
    bool listStale_ = true;     // listed_ to be read before a stream opens
    std::optional<std::pair<RememberedDevice, RememberedDevice>> remembered_;
    std::vector<std::string> missing_;
    bool inputMissing_ = false;
    bool outputMissing_ = false;
    Slot receive_;
    Slot transmit_;
    int restarts_ = 0;
    int failedTries_ = 0;
    int outputLatencyFrames_ = 0;
    std::deque<SoundError> errors_;  // not yet taken, oldest first
    std::optional<DeviceList> offered_, goingBack_;  // for changeDevices
    bool failing_ = false;
    bool recovered_ = false;
};

}  // namespace verevav
