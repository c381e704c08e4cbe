/*
 * Runs the station's receive and transmit sound as two PortAudio streams, each opened for one
 * direction only. Their callbacks move frames between the shared AudioRings and the device and
 * time themselves in their slot's CallbackTimes. Each Slot records whether its stream is wanted:
 * start and stop open or close it, and watch reopens a wanted stream that is closed, inactive or
 * quiet too long, with a doubling back-off after failures. Errors are queued once per outage for
 * takeError, and takeRecovered reports the return. The library is initialised lazily, and after
 * close renumbers devices the cached list is reread.
 */
#include "app/sound/portaudio_streams.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <pa_linux_alsa.h>
#include <portaudio.h>

#include "app/sound/quiet_libraries.h"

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
    // The receive stream is opened for input only, so output is expected to be null; it is zeroed
    // if it is present.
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

std::string soundAdvice(const DeviceList& devices, int entry) {
    const std::vector<DeviceEntry> entries = deviceEntryList(devices);
    std::string device;
    if (entry == 0) device = "the system's default device";
    else if (entry > 0 && entry < static_cast<int>(entries.size()))
        device = "\"" + entries[static_cast<std::size_t>(entry)].label + "\"";
    else device = "device " + std::to_string(entry) + " of the setup file, which the system does not list";
    return "Tried " + device + ". Start a sound server, or choose another device in Soundcard > Select soundcard.";
}

PortAudioStreams::PortAudioStreams(AudioRings& rings, int inputEntry, int outputEntry, SoundOptions options)
    : options_(options), inputEntry_(inputEntry), outputEntry_(outputEntry) {
    receive_.kind = StreamKind::Receive;
    receive_.rings = &rings;
    transmit_.kind = StreamKind::Transmit;
    transmit_.rings = &rings;
}

PortAudioStreams::~PortAudioStreams() { close(); }

void PortAudioStreams::useDevices(int inputEntry, int outputEntry) {
    inputEntry_ = inputEntry;
    outputEntry_ = outputEntry;
    listStale_ = true;  // the entries stand for what the lists hold now
    // Without remembered devices, the entries are used as given. With them, the list is read now
    // and each entry is remapped by chooseDevice, and a message is queued for each missing device.
    if (!remembered_) return;
    useList(devices());
    if (!initialised_) return;  // opening will fail and say so
    const std::vector<DeviceEntry> entries = deviceEntryList(listed_);
    const auto& [input, output] = *remembered_;
    const DeviceChoice in = chooseDevice(entries, inputEntry, input);
    const DeviceChoice out = chooseDevice(entries, outputEntry, output);
    if (in.missing) missing_.push_back(missingDeviceText(true, inputEntry, input));
    if (out.missing) missing_.push_back(missingDeviceText(false, outputEntry, output));
    // The chosen entries replace the given ones, so a missing device is opened later as entry 0,
    // the system default.
    inputEntry_ = in.entry;
    outputEntry_ = out.entry;
    inputMissing_ = in.missing;
    outputMissing_ = out.missing;
}

void PortAudioStreams::followRemembered(const RememberedDevice& input, const RememberedDevice& output) {
    remembered_.emplace(input, output);
}

void PortAudioStreams::startReceive() { start(receive_); }
void PortAudioStreams::stopReceive() { stop(receive_); }
void PortAudioStreams::startTransmit() { start(transmit_); }
void PortAudioStreams::stopTransmit() { stop(transmit_); }

void PortAudioStreams::restart(int inputEntry, int outputEntry) { restart(inputEntry, outputEntry, devices()); }

void PortAudioStreams::restart(int inputEntry, int outputEntry, const DeviceList& listed) {
    // The given list becomes the cached one. The overload without a list reads it first,
    // initialising the library if needed.
    useList(listed);
    closeStream(receive_);
    closeStream(transmit_);
    // Cleared before starting again, so an earlier outage's back-off and failing_ state do not
    // carry over.
    receive_.wanted = transmit_.wanted = false;
    receive_.failures = transmit_.failures = 0;
    failing_ = recovered_ = false;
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
            // A changed call count means the callback ran since the last watch, so the quiet time
            // starts again from now.
            if (calls != s->callsSeen) {
                s->calledSinceStart = true;
                s->callsSeen = calls;
                s->quietSince = now;
            }
            const auto limit = s->calledSinceStart ? options_.quietLimit : options_.firstCallbackLimit;
            // Dead when the library reports the stream inactive, as after stopBehindBack, or when
            // no callback came within the limit. The limit is firstCallbackLimit until the first
            // callback after a start, and quietLimit after it.
            dead = Pa_IsStreamActive(paStream(*s)) != 1 || now - s->quietSince > limit;
        }
        if (!dead) continue;
        closeStream(*s);
        // Closed at once, but reopened only once the back-off time set by failed has passed.
        if (now < s->nextTry) continue;
        std::optional<QuietStandardError> quiet;
        if (s->failures > 0) quiet.emplace();
        if (openAndStart(*s)) {
            s->failures = 0;
            ++restarts_;
            ++restarted;
        } else {
            failed(*s, now);
        }
    }
    // Back only once a stream runs again: a pause during an outage is no return.
    if (failing_ && (receive_.wanted || transmit_.wanted) && allWantedRun()) {
        failing_ = false;
        recovered_ = true;
    }
    return restarted;
}

std::optional<SoundError> PortAudioStreams::takeError() {
    if (errors_.empty()) return std::nullopt;
    SoundError e = std::move(errors_.front());
    errors_.pop_front();
    return e;
}

bool PortAudioStreams::takeRecovered() { return std::exchange(recovered_, false); }

int PortAudioStreams::outputLatencyFrames() const { return outputLatencyFrames_; }

DeviceList PortAudioStreams::devices() {
    if (!initialised_) {
        silenceSoundLibraries();
        // initialised_ records only success, so a later call tries Pa_Initialize again after a
        // failure.
        initialised_ = Pa_Initialize() == paNoError;
    }
    return initialised_ ? readDeviceList() : DeviceList{};
}

void PortAudioStreams::useList(const DeviceList& listed) {
    listed_ = listed;
    // A list read while uninitialised is empty, so it stays stale and open reads it again.
    listStale_ = !initialised_;
}

void PortAudioStreams::close() {
    receive_.wanted = transmit_.wanted = false;
    closeStream(receive_);
    closeStream(transmit_);
    if (initialised_) Pa_Terminate();
    initialised_ = false;
    listStale_ = true;  // the library numbers its devices afresh when initialised again
}

bool PortAudioStreams::isOpen(StreamKind kind) const { return slot(kind).stream != nullptr; }

bool PortAudioStreams::isActive(StreamKind kind) const {
    const Slot& s = slot(kind);
    return s.stream && Pa_IsStreamActive(paStream(s)) == 1;
}

void PortAudioStreams::stopBehindBack(StreamKind kind) {
    Slot& s = slot(kind);
    // Aborted but not closed: the slot keeps its handle, so watch sees an inactive wanted stream
    // and reopens it.
    if (s.stream) Pa_AbortStream(paStream(s));
}

bool PortAudioStreams::initialise(Slot& s) {
    if (initialised_) return true;
    silenceSoundLibraries();
    const PaError err = Pa_Initialize();
    s.lastError = err;
    if (err != paNoError) return false;
    initialised_ = true;
    return true;
}

bool PortAudioStreams::open(Slot& s) {
    if (s.stream) return true;
    const bool receive = s.kind == StreamKind::Receive;
    // Kept in the slot so that failed can name the device that was tried.
    s.entry = receive ? inputEntry_ : outputEntry_;
    if (!initialise(s)) return false;
    if (listStale_) useList(devices());
    const DeviceTarget target = receive ? inputTarget(listed_, s.entry) : outputTarget(listed_, s.entry);
    PaStreamParameters parameters{};
    parameters.device = target.device;
    parameters.channelCount = kChannels;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = options_.suggestedLatency;
    // A device of the sound server: opened through its ALSA plugin, named for this stream alone.
    PaAlsaStreamInfo alsa{};
    // Built outside the branch so that its c_str stays valid until Pa_OpenStream has used it.
    const std::string deviceString = serverDeviceString(target.serverDevice);
    if (!target.serverDevice.empty()) {
        PaAlsa_InitializeStreamInfo(&alsa);
        alsa.deviceString = deviceString.c_str();
        parameters.device = paUseHostApiSpecificDeviceSpecification;
        parameters.hostApiSpecificStreamInfo = &alsa;
    }
    PaStream* stream = nullptr;
    // Each stream opens only the direction it uses. The idle half of a
    // full-duplex stream (silence played by the receive stream, input read by
    // the transmit stream) gets the sound server's ALSA plugin spinning at
    // most of a core after any stall of a few seconds, and never recovers.
    const PaError err = Pa_OpenStream(&stream, receive ? &parameters : nullptr, receive ? nullptr : &parameters,
                                      options_.sampleRate,
                                      options_.framesPerBuffer ? options_.framesPerBuffer : paFramesPerBufferUnspecified,
                                      paNoFlag, receive ? receiveCallback : transmitCallback, &s);
    s.lastError = err;
    // On failure the handle stays null, and lastError keeps the code for failed's message.
    if (err != paNoError) return false;
    s.stream = stream;
    if (!receive) {
        if (const PaStreamInfo* info = Pa_GetStreamInfo(stream))
            outputLatencyFrames_ = static_cast<int>(std::lround(info->outputLatency * options_.sampleRate));
    }
    return true;
}

bool PortAudioStreams::startStream(Slot& s) {
    const PaError err = Pa_StartStream(paStream(s));
    s.lastError = err;
    // paStreamIsNotStopped counts as success, since the stream is already running.
    if (err != paNoError && err != paStreamIsNotStopped) return false;
    // The watch baseline is reset, so callbacks from before this start do not count as its first
    // callback.
    s.callsSeen = s.times.calls();
    s.quietSince = std::chrono::steady_clock::now();
    s.calledSinceStart = false;
    return true;
}

void PortAudioStreams::closeStream(Slot& s) {
    if (!s.stream) return;
    Pa_CloseStream(paStream(s));  // stops a running stream first
    s.stream = nullptr;
}

bool PortAudioStreams::openAndStart(Slot& s) {
    if (open(s) && startStream(s)) return true;
    // A stream that opened but did not start is closed, so a slot holds only streams that started.
    closeStream(s);
    return false;
}

void PortAudioStreams::start(Slot& s) {
    s.wanted = true;
    // A running stream is left as it is; any other handle is closed and opened afresh.
    if (s.stream && Pa_IsStreamActive(paStream(s)) == 1) return;
    closeStream(s);
    if (openAndStart(s)) s.failures = 0;
    else failed(s, std::chrono::steady_clock::now());
}

// Closed, not only stopped: a stream stopped while the sound server went
// away would hang the program for good when started again (the audio
// library waits for a callback thread that never comes), and a stream opened
// afresh costs a few milliseconds.
void PortAudioStreams::stop(Slot& s) {
    s.wanted = false;
    closeStream(s);
}

void PortAudioStreams::failed(Slot& s, std::chrono::steady_clock::time_point now) {
    ++s.failures;
    ++failedTries_;
    auto wait = options_.firstRetry;
    // wait is firstRetry doubled failures - 1 times, then capped. With firstRetry 1 s and
    // retryLimit 30 s, failures 1, 2 and 3 wait 1, 2 and 4 s, and the sixth failure onward waits
    // 30 s.
    for (int i = 1; i < s.failures && wait < options_.retryLimit; ++i) wait *= 2;
    s.nextTry = now + std::min(wait, options_.retryLimit);
    if (failing_) return;  // said once an outage
    failing_ = true;
    SoundError e;
    e.caption = s.kind == StreamKind::Receive ? "Portaudio input error" : "Portaudio output error";
    const PaHostErrorInfo* host = s.lastError == paUnanticipatedHostError ? Pa_GetLastHostErrorInfo() : nullptr;
    // The host API's own text is used for an unanticipated host error when it has some; otherwise
    // PortAudio's text for the code is used.
    e.text = host && host->errorText && *host->errorText ? host->errorText : Pa_GetErrorText(s.lastError);
    e.advice = soundAdvice(listed_, s.entry);
    errors_.push_back(std::move(e));
}

bool PortAudioStreams::allWantedRun() const {
    for (const Slot* s : {&receive_, &transmit_})
        if (s->wanted && (!s->stream || Pa_IsStreamActive(paStream(*s)) != 1)) return false;
    return true;
}

}  // namespace verevav
