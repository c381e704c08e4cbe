/*
 * Encodes and plays the fuzzer's input language: free helpers build input pieces, and AirInput
 * walks a byte span, turning each byte into a decoded character, a button press, a timer tick or a
 * receive block on the station. playRange recurses for repeats and charges steps to one counter
 * shared across the recursion, so an exhausted stepBudget stops the whole play. After each
 * non-repeat step, finishStep runs the queued clicks and the afterStep hook, then ends any
 * transmission at once.
 */
#include "fuzz/air_input.h"

#include <algorithm>

#include "selcall/crc8.h"
#include "selcall/header_detection.h"
#include "selcall/relay_and_alert.h"
#include "station/commands.h"
#include "station/memory_ports.h"
#include "station/run_mode.h"
#include "station/screen_text.h"
#include "station/station.h"

namespace verevav::air {

std::string callHeader(std::string_view callsign) {
    // The size is written as one byte, and playing reduces it mod 24; "DL1XYZ" becomes 0xF0, 6,
    // then its six characters.
    return std::string{static_cast<char>(kCallHeader), static_cast<char>(callsign.size())} + std::string(callsign);
}

std::string repeated(int times, std::string_view piece) {
    return std::string{static_cast<char>(kRepeat), static_cast<char>(times), static_cast<char>(piece.size())} +
           std::string(piece);
}

std::string steer(Steer code, int argument) {
    std::string s(1, static_cast<char>(code));
    if (argument >= 0) s += static_cast<char>(argument);
    return s;
}

std::string literal(std::string_view text) {
    std::string s;
    for (char c : text) {
        // A byte of 0xF0 or more gets a 0xFF prefix so it plays as a character, not a steering
        // code; 0xF5 becomes 0xFF 0xF5.
        if (static_cast<unsigned char>(c) >= kCallHeader) s += static_cast<char>(kLiteral);
        s += c;
    }
    return s;
}

std::string seriesCallsign(int n) { return "S" + std::to_string(n); }

void AirInput::play(std::span<const std::uint8_t> input) { playRange(input, 0, input.size()); }

bool AirInput::playRange(std::span<const std::uint8_t> input, std::size_t begin, std::size_t end) {
    std::size_t i = begin;
    // The argument byte of a steering code, or 0 past the end.
    auto argument = [&]() -> std::uint8_t { return i < end ? input[i++] : 0; };
    auto receiveText = [&](const std::string& text) {
        for (char c : text) receive(c);
    };
    while (i < end) {
        const std::uint8_t b = input[i++];
        if (b == kRepeat) {  // a step for each repetition, and the steps it repeats
            const int times = argument();
            const std::size_t length = argument();
            // Clamping to end lets a length that overruns the input repeat only what remains; 0xFE
            // 3 2 'a' 'b' plays "ab" three times for 3 + 6 = 9 steps.
            const std::size_t pieceEnd = std::min(i + length, end);
            // Each repetition is charged a step, so that repeats of repeats of
            // nothing cannot run without end.
            for (int k = 0; k < times; ++k) {
                if (steps_++ >= stepBudget) return false;
                if (!playRange(input, i, pieceEnd)) return false;
            }
            // Skips the piece so it is not played once more as ordinary steps; no finishStep runs
            // for the repeat byte itself.
            i = pieceEnd;
            continue;
        }
        // Every other byte costs one step, including plain characters.
        if (steps_++ >= stepBudget) return false;
        switch (b) {
            case kCallHeader: {
                // A header plays as " \n", the callsign, ':' and its CRC-8 in hex, the same
                // framing used for series headers.
                const std::size_t n = argument() % 24;
                std::string call;
                while (call.size() < n && i < end) call += static_cast<char>(input[i++]);
                receiveText(" \n" + call + ":" + crc8Hex(crc8(call)));
                break;
            }
            // The argument range 0..255 maps to levels 300..810.
            case kSquelchLevel: station_.receiver->decoder.squelchLevel = 300 + 2 * argument(); break;
            case kActive: runCommand(station_, kActiveButton); break;
            case kSave: runCommand(station_, kSaveButton); break;
            case kReplyTick: onTimer(station_, kReplyTimer); break;
            case kDataFileTicks:
                onTimer(station_, kDataFileTimer);
                onTimer(station_, kDataFileTimer);
                break;
            case kReceiveBlock:
                station_.receiver->decoder.peakBin = argument();
                onReceiveBlock(station_.protocol);
                betweenReceiveBlocks(station_.protocol);
                blocksSeen_ = true;
                break;
            case kCloseAlert:
                if (!ui_.openAlerts.empty()) {
                    // Copied before the erase, which would invalidate a reference to front().
                    const AlertRecord alert = ui_.openAlerts.front();
                    ui_.openAlerts.erase(ui_.openAlerts.begin());
                    onAlertClosed(station_.protocol, alert);
                }
                break;
            // The argument is read as a signed byte, so 0xFE gives -2 + 0.4 = -1.6 dB.
            case kSnr: station_.receiver->decoder.snr = static_cast<float>(static_cast<std::int8_t>(argument())) + 0.4f; break;
            case kSound: runCommand(station_, kSoundButton); break;
            case kMsgRx: runCommand(station_, kMsgRxButton); break;
            case kSeriesHeader: {
                const std::string call = seriesCallsign(nextSeries_++);
                receiveText(" \n" + call + ":" + crc8Hex(crc8(call)));
                break;
            }
            // A zero argument is dropped by receive.
            case kLiteral: receive(static_cast<char>(argument())); break;
            default: receive(static_cast<char>(b)); break;
        }
        finishStep();
    }
    return true;
}

void AirInput::receive(char c) {
    if (c == '\0') return;  // the receiver never hands on a zero
    Station& s = station_;
    s.receiver->rxHistory.append(c);
    showDecodedCharacter(s.ports.receiveScreen, s.ports.monitorScreen, s.flags, squelchOf(*s.receiver, s.modem),
                         static_cast<unsigned char>(c));
    onDecodedCharacter(s.protocol, c);
}

void AirInput::finishStep() {
    runQueuedClicks(station_);
    if (afterStep) afterStep();
    // The transmission counts as sent at once: the window is cleared and the receiver restarted.
    if (station_.flags.runMode == RunMode::Transmitting) {
        station_.ports.transmitWindow.replace("");  // sent
        startReceiver(station_);
    }
}

}  // namespace verevav::air
