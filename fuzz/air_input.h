#pragma once
// The protocol fuzzer's input language: a byte string that plays traffic from
// the air, and the operator and timers around it, into a station.
//
// A byte below 0xF0 is a decoded character (a zero is dropped, as the
// receiver never hands one on). The bytes from 0xF0 up steer:
//   0xF0 N c1..cN  a valid call header for the callsign c1..cN (N mod 24)
//   0xF1 L         squelch level 300 + 2 L (the threshold is 440: above it the squelch is closed)
//   0xF2           Active button            0xF3  SAVE button
//   0xF4           a tick of timer 1        0xF5  two ticks of timer 5
//   0xF6 B         a receive block whose strongest bin is B
//   0xF7           the oldest ALERT window closed by the operator
//   0xF8 S         snr of S dB (S a signed byte)
//   0xF9           SOUND button             0xFA  MSG_RX button
//   0xFD           a call header of the next station of a series (S0, S1, ...)
//   0xFE N L       the next L bytes (themselves steps) played N times; repeats nest
//   0xFF c         the character c itself, whatever its code
// After every step the clicks it queued run, as the pump runs them between
// two decoded characters; a transmission that starts is over at once (its
// text sent, the station back on receive).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace verevav {

struct Station;
class MemoryUi;

namespace air {

enum Steer : unsigned char {
    kCallHeader = 0xF0,
    kSquelchLevel = 0xF1,
    kActive = 0xF2,
    kSave = 0xF3,
    kReplyTick = 0xF4,
    kDataFileTicks = 0xF5,
    kReceiveBlock = 0xF6,
    kCloseAlert = 0xF7,
    kSnr = 0xF8,
    kSound = 0xF9,
    kMsgRx = 0xFA,
    kSeriesHeader = 0xFD,
    kRepeat = 0xFE,
    kLiteral = 0xFF,
};

// Pieces of an input, for seeds and tests.
std::string callHeader(std::string_view callsign);          // 0xF0 N callsign
std::string repeated(int times, std::string_view piece);    // 0xFE N L piece; piece of at most 255 bytes
std::string steer(Steer code, int argument = -1);           // the code, and its argument byte when it takes one
std::string literal(std::string_view text);                 // every byte as a character, steering codes escaped

// The callsign of station n of the series that 0xFD plays.
std::string seriesCallsign(int n);

class AirInput {
public:
    AirInput(Station& station, MemoryUi& ui) : station_(station), ui_(ui) {}

    // Plays the input. Stops early once the step budget is spent, so a short
    // input that expands by repeats stays bounded.
    void play(std::span<const std::uint8_t> input);

    std::size_t stepBudget = 40000;  // room for a message past the 32000-character buffer
    std::function<void()> afterStep;  // called after every step, before a transmission takes the window
    std::size_t steps() const { return steps_; }
    bool blocksSeen() const { return blocksSeen_; }

private:
    // Plays the steps of input[begin, end); false once the budget is spent.
    bool playRange(std::span<const std::uint8_t> input, std::size_t begin, std::size_t end);
    void receive(char c);
    void finishStep();

    Station& station_;
    MemoryUi& ui_;
    std::size_t steps_ = 0;
    int nextSeries_ = 0;
    bool blocksSeen_ = false;
};

}  // namespace air
}  // namespace verevav
