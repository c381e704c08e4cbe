#include "app/sound/portaudio_streams.h"

#include <algorithm>
#include <cmath>

#include <portaudio.h>

namespace verevav {

namespace {

constexpr int kChannels = 2;

PaStream* paStream(const PortAudioStreams::Slot& s) { return static_cast<PaStream*>(s.stream); }

std::int64_t nanosecondsSince(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
}

bool troubled(PaStreamCallbackFlags flags) {
    return (flags & (paInputUnderflow | paInputOverflow | paOutputUnderflow | paOutputOverflow)) != 0;
}

int receiveCallback(const void* input, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                    PaStreamCallbackFlags flags, void* userData) {
    const auto t0 = std::chrono::steady_clock::now();
    auto& s = *static_cast<PortAudioStreams::Slot*>(userData);
    captureFrames(*s.rings, static_cast<const float*>(input), frames, kChannels);
    if (output) std::fill_n(static_cast<float*>(output), frames * kChannels, 0.0f);
    s.times.record(nanosecondsSince(t0), troubled(flags), static_cast<std::int64_t>(frames));
    return paContinue;
}

int transmitCallback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
                     PaStreamCallbackFlags flags, void* userData) {
    const auto t0 = std::chrono::steady_clock::now();
    auto& s = *static_cast<PortAudioStreams::Slot*>(userData);
    playFrames(*s.rings, static_cast<float*>(output), frames, kChannels);
    s.times.record(nanosecondsSince(t0), troubled(flags), static_cast<std::int64_t>(frames));
    return paContinue;
}

}  // namespace

PortAudioStreams::PortAudioStreams(AudioRings& rings, int inputEntry, int outputEntry, SoundOptions options)
    : options_(options), inputEntry_(inputEntry), outputEntry_(outputEntry) {
    receive_.kind = StreamKind::Receive;
    receive_.rings = &rings;
    transmit_.kind = StreamKind::Transmit;
    transmit_.rings = &rings;
}

PortAudioStreams::~PortAudioStreams() { close(); }

void PortAudioStreams::startReceive() { start(receive_); }
void PortAudioStreams::stopReceive() { stop(receive_); }
void PortAudioStreams::startTransmit() { start(transmit_); }
void PortAudioStreams::stopTransmit() { stop(transmit_); }

void PortAudioStreams::restart(int inputEntry, int outputEntry) {
    closeStream(receive_);
    closeStream(transmit_);
    receive_.wanted = transmit_.wanted = false;
    inputEntry_ = inputEntry;
    outputEntry_ = outputEntry;
    // As at start-up: each stream must open and start, then only receive runs.
    start(receive_);
    stop(receive_);
    start(transmit_);
    stop(transmit_);
    start(receive_);
}

int PortAudioStreams::watch(std::chrono::steady_clock::time_point now) {
    int restarted = 0;
    for (Slot* s : {&receive_, &transmit_}) {
        if (!s->wanted) continue;
        bool dead = !s->stream;
        if (!dead) {
            const std::int64_t calls = s->times.calls();
            if (calls != s->callsSeen) {
                s->calledSinceStart = true;
                s->callsSeen = calls;
                s->quietSince = now;
            }
            const auto limit = s->calledSinceStart ? options_.quietLimit : options_.firstCallbackLimit;
            dead = Pa_IsStreamActive(paStream(*s)) != 1 || now - s->quietSince > limit;
        }
        if (!dead) continue;
        closeStream(*s);
        if (open(*s, false) && startStream(*s, false)) {
            s->failedReopens = 0;
            ++restarts_;
            ++restarted;
            continue;
        }
        closeStream(*s);
        if (++s->failedReopens >= options_.reopenAttempts) {
            s->wanted = false;
            recordError(s->kind, s->lastError);
        }
    }
    return restarted;
}

std::optional<SoundError> PortAudioStreams::takeError() {
    auto e = std::move(error_);
    error_.reset();
    return e;
}

int PortAudioStreams::outputLatencyFrames() const {
    if (!transmit_.stream) return 0;
    const PaStreamInfo* info = Pa_GetStreamInfo(paStream(transmit_));
    if (!info) return 0;
    return static_cast<int>(std::lround(info->outputLatency * options_.sampleRate));
}

DeviceList PortAudioStreams::devices() {
    if (!initialised_ && Pa_Initialize() == paNoError) initialised_ = true;
    return initialised_ ? readDeviceList() : DeviceList{};
}

void PortAudioStreams::close() {
    receive_.wanted = transmit_.wanted = false;
    closeStream(receive_);
    closeStream(transmit_);
    if (initialised_) Pa_Terminate();
    initialised_ = false;
}

bool PortAudioStreams::isOpen(StreamKind kind) const { return slot(kind).stream != nullptr; }

bool PortAudioStreams::isActive(StreamKind kind) const {
    const Slot& s = slot(kind);
    return s.stream && Pa_IsStreamActive(paStream(s)) == 1;
}

void PortAudioStreams::stopBehindBack(StreamKind kind) {
    Slot& s = slot(kind);
    if (s.stream) Pa_AbortStream(paStream(s));
}

bool PortAudioStreams::initialise(StreamKind kind) {
    if (initialised_) return true;
    const PaError err = Pa_Initialize();
    if (err != paNoError) {
        recordError(kind, err);
        return false;
    }
    initialised_ = true;
    return true;
}

bool PortAudioStreams::open(Slot& s, bool reportErrors) {
    if (s.stream) return true;
    if (!initialise(s.kind)) return false;
    const DeviceList list = readDeviceList();
    PaStreamParameters in{};
    in.device = inputDeviceFor(list, inputEntry_);
    in.channelCount = kChannels;
    in.sampleFormat = paFloat32;
    in.suggestedLatency = options_.suggestedLatency;
    PaStreamParameters out = in;
    out.device = outputDeviceFor(list, outputEntry_);
    PaStream* stream = nullptr;
    // Each stream opens only the direction it uses. The idle half of a
    // full-duplex stream (silence played by the receive stream, input read by
    // the transmit stream) gets the sound server's ALSA plugin spinning at
    // most of a core after any stall of a few seconds, and never recovers.
    const bool receive = s.kind == StreamKind::Receive;
    const PaError err = Pa_OpenStream(&stream, receive ? &in : nullptr, receive ? nullptr : &out, options_.sampleRate,
                                      options_.framesPerBuffer ? options_.framesPerBuffer : paFramesPerBufferUnspecified,
                                      paNoFlag, s.kind == StreamKind::Receive ? receiveCallback : transmitCallback, &s);
    s.lastError = err;
    if (err != paNoError) {
        if (reportErrors) recordError(s.kind, err);
        return false;
    }
    s.stream = stream;
    return true;
}

bool PortAudioStreams::startStream(Slot& s, bool reportErrors) {
    const PaError err = Pa_StartStream(paStream(s));
    s.lastError = err;
    if (err != paNoError && err != paStreamIsNotStopped) {
        if (reportErrors) recordError(s.kind, err);
        return false;
    }
    s.callsSeen = s.times.calls();
    s.quietSince = std::chrono::steady_clock::now();
    s.calledSinceStart = false;
    return true;
}

void PortAudioStreams::stopStream(Slot& s) {
    if (s.stream) Pa_StopStream(paStream(s));  // a stream already stopped says so; nothing to do
}

void PortAudioStreams::closeStream(Slot& s) {
    if (!s.stream) return;
    Pa_CloseStream(paStream(s));  // stops a running stream first
    s.stream = nullptr;
}

void PortAudioStreams::start(Slot& s) {
    if (!s.stream) {
        // Opening includes the first start; either failing ends the program.
        if (!open(s, true)) return;
        if (!startStream(s, true)) {
            closeStream(s);
            return;
        }
    } else {
        // Later failures are left to watch(), which reopens the stream.
        startStream(s, false);
    }
    s.wanted = true;
}

void PortAudioStreams::stop(Slot& s) {
    s.wanted = false;
    stopStream(s);
}

void PortAudioStreams::recordError(StreamKind kind, int paError) {
    if (error_) return;
    SoundError e;
    e.caption = kind == StreamKind::Receive ? "Portaudio input error" : "Portaudio output error";
    const PaHostErrorInfo* host = paError == paUnanticipatedHostError ? Pa_GetLastHostErrorInfo() : nullptr;
    e.text = host && host->errorText && *host->errorText ? host->errorText : Pa_GetErrorText(paError);
    error_ = std::move(e);
}

}  // namespace verevav
