#pragma once
// The station's pump: the one way the outside world's time and audio reach
// the station core. The desktop program turns it from a short timer on its
// UI thread (every 10 ms or so); the simulator turns it once per step of its
// virtual band. Each turn does, in this order:
//   1. fire the timers that are due;
//   2. run the queued clicks (ClickControl);
//   3. run the receiver and the protocol over the received audio, in pieces
//      the size of an audio callback;
//   4. click RX once the sound card has played the sample at which the
//      transmitter ran out of text (so the end mark is on the air before the
//      radio is unkeyed), and run that click;
//   5. while transmitting, top the transmit audio up to the lead; otherwise
//      flush what is left of it.
// A turn is never entered twice: a port method that would run a nested event
// loop (a dialog, a message box) must only record its request, and the shell
// carries it out after run() has returned.

#include <cstdint>
#include <vector>

#include "modem/audio/audio_rings.h"

namespace verevav {

struct Station;
class TimerTable;

struct PumpSettings {
    int transmitLeadFrames = 1200;  // transmit audio kept ahead of the sound card (150 ms)
    int outputLatencyFrames = 0;    // from the ring to the sound card's output, as the audio library reports it
    int chunkFrames = 128;          // received audio is handed to the receiver in pieces of this size
};

class StationPump {
public:
    StationPump(Station& station, TimerTable& timers, AudioRings& rings, PumpSettings settings = {});

    // One turn. Returns false, doing nothing, when called from inside a turn.
    bool run();

    const PumpSettings& settings() const { return settings_; }
    void setOutputLatencyFrames(int frames) { settings_.outputLatencyFrames = frames < 0 ? 0 : frames; }
    // The frame (counted from the first generated) at which RX will be
    // clicked once played; -1 when none is pending.
    std::int64_t pendingRxClickFrame() const { return rxClickFrame_; }
    std::int64_t framesGenerated() const { return framesGenerated_; }

private:
    void fireTimers();
    void receive();
    void clickRxWhenPlayed();
    void transmit();

    Station& station_;
    TimerTable& timers_;
    AudioRings& rings_;
    PumpSettings settings_;
    bool running_ = false;
    std::int64_t framesGenerated_ = 0;  // pushed into toPlay, less what was flushed
    std::int64_t rxClickFrame_ = -1;
    std::vector<float> chunk_;
};

}  // namespace verevav
