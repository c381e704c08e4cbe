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
//   5. when the transmission its audio belongs to has ended, void what is
//      left of that audio; while transmitting, top the transmit audio up to
//      the lead, every sample times the transmit drive's gain.
// A turn is never entered twice: a port method that would run a nested event
// loop (a dialog, a message box) must only record its request, and the shell
// carries it out after run() has returned. The shell gives the operator's
// buttons, keys and menu choices to command(), so that no command runs in the
// middle of a turn either.

#include <cstdint>
#include <vector>

#include "modem/audio/audio_rings.h"
#include "modem/audio/input_level.h"

namespace verevav {

struct Station;
class TimerTable;

struct PumpSettings {
    // Transmit audio kept ahead of the sound card: 500 ms, so that the user
    // interface thread may stall that long on a busy machine before the signal
    // on the air has a gap. Typed text is taken that much earlier; a stop is
    // still immediate, since what is queued of an ended transmission is voided.
    int transmitLeadFrames = 4000;
    int outputLatencyFrames = 0;    // from the ring to the sound card's output, as the audio library reports it
    int chunkFrames = 128;          // received audio is handed to the receiver in pieces of this size
};

class StationPump {
public:
    StationPump(Station& station, TimerTable& timers, AudioRings& rings, PumpSettings settings = {});

    // One turn. Returns false, doing nothing, when called from inside a turn
    // or after the station has shut down.
    bool run();
    // The operator's command (a button, a key, a menu item): run now, with
    // the clicks it queues, or with the turn's clicks when called from inside
    // a turn.
    void command(int id);

    const PumpSettings& settings() const { return settings_; }

    // The transmit drive: every transmitted sample, text or picture, is
    // multiplied by this factor on its way to the sound card (1: the
    // transmitter's own level). Audio already queued keeps the old one.
    void setTransmitGain(float gain) { transmitGain_ = gain; }
    float transmitGain() const { return transmitGain_; }

    // The level of the audio received since the last call (dropped audio not counted).
    InputLevel takeInputLevel();
    // The number of the transmit frame at which RX will be clicked once it
    // has been played (AudioRings::framesPushed counts); -1 when none is pending.
    std::int64_t pendingRxClickFrame() const { return rxClickFrame_; }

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
    int transmission_ = 0;        // the station's transmission whose audio is queued; 0: none
    std::int64_t rxClickFrame_ = -1;
    std::int64_t lostHeard_ = 0;  // received frames the ring dropped, heard as silence
    float transmitGain_ = 1.0f;
    InputLevel inputLevel_;
    std::vector<float> chunk_;
};

}  // namespace verevav
