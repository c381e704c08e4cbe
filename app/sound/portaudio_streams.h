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
// started records the error, and the shell takes it (takeError), shows it and
// ends the program.
//
// Streams open when first started: the station's start-up (start receive, stop
// it, start transmit, stop it, start receive) opens both and leaves the
// station receiving. A stream that should run but has stopped by itself, or
// whose callback has gone quiet, is reopened by watch(), which the shell
// calls from a timer.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "app/sound/callback_times.h"
#include "app/sound/device_list.h"
#include "modem/audio/audio_rings.h"
#include "state/station_ports.h"

namespace verevav {

struct SoundError {
    std::string caption;  // "Portaudio input error" or "Portaudio output error"
    std::string text;
};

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
    // Reopening that fails this many times in a row is reported as an error.
    int reopenAttempts = 3;
};

enum class StreamKind { Receive, Transmit };

class PortAudioStreams final : public AudioStreams {
public:
    PortAudioStreams(AudioRings& rings, int inputEntry, int outputEntry, SoundOptions options = {});
    ~PortAudioStreams() override;
    PortAudioStreams(const PortAudioStreams&) = delete;
    PortAudioStreams& operator=(const PortAudioStreams&) = delete;

    // The setup file's entries, told by the station before it first starts a stream.
    void useDevices(int inputEntry, int outputEntry) override {
        inputEntry_ = inputEntry;
        outputEntry_ = outputEntry;
    }
    void startReceive() override;
    void stopReceive() override;
    void startTransmit() override;
    void stopTransmit() override;

    // OK in the sound-card dialog: both streams closed and opened again on the
    // new entries, receive left running and transmit stopped.
    void restart(int inputEntry, int outputEntry);

    // The shell's timer: reopens and restarts a stream that should run but
    // does not. Returns how many streams it restarted.
    int watch() { return watch(std::chrono::steady_clock::now()); }
    int watch(std::chrono::steady_clock::time_point now);
    int restarts() const { return restarts_; }

    // The first error not yet taken.
    std::optional<SoundError> takeError();

    // Frames at 8000 Hz between the transmit callback and the output, as the
    // library reports it; 0 while the transmit stream is not open.
    int outputLatencyFrames() const;

    // The device lists' source; initialises the library when needed.
    DeviceList devices();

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
        int failedReopens = 0;
        int lastError = 0;       // PaError of the last open or start
    };

private:
    Slot& slot(StreamKind kind) { return kind == StreamKind::Receive ? receive_ : transmit_; }
    const Slot& slot(StreamKind kind) const { return kind == StreamKind::Receive ? receive_ : transmit_; }

    bool initialise(StreamKind kind);
    bool open(Slot& s, bool reportErrors);
    bool startStream(Slot& s, bool reportErrors);
    void stopStream(Slot& s);
    void closeStream(Slot& s);
    void start(Slot& s);
    void stop(Slot& s);
    void recordError(StreamKind kind, int paError);

    SoundOptions options_;
    int inputEntry_;
    int outputEntry_;
    bool initialised_ = false;
    Slot receive_;
    Slot transmit_;
    int restarts_ = 0;
    std::optional<SoundError> error_;
};

}  // namespace verevav
