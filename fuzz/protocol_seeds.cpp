/*
 * Builds the named seed list that make_protocol_seeds writes out, one file per seed. Each input is
 * a byte string of framed transmissions to "nocall" and steering bytes, put together with literal,
 * steer and repeated from fuzz/air_input.h and the frame pieces of station/call_frame.h. frame
 * wraps a whole text between header and trailer. header and endMark let a seed place receive
 * blocks or very long bodies between them. answerSent follows a frame with the steps after which
 * the station's answer goes out.
 */
#include "fuzz/protocol_seeds.h"

#include "fuzz/air_input.h"
#include "selcall/crc8.h"
#include "station/call_frame.h"

namespace verevav::air {
namespace {

// A whole transmission of an Active station, as its TX command frames it.
std::string frame(const std::string& text, const std::string& from = "G0ABC") {
    // G0ABC is the sender unless a seed passes another one; M0XYZ is used where a seed needs
    // traffic from a second station.
    return literal(framedText(text, from, true, false));
}

// The header alone and the end mark alone, for traffic that carries receive
// blocks or long repeated text between them.
std::string header(const std::string& from = "G0ABC") { return literal(callHeaderPrefix(from, true, false)); }
std::string endMark() { return literal(callFrameTrailer(true)); }

// The other station has finished: the squelch closes, timer 1 fires and the
// answer goes out; then the squelch opens again for the next signal.
std::string answerSent() {
    // The order matters: the squelch must close before the reply tick and reopen after it. A seed
    // with no answerSent after its last frame, such as plain_message, ends before any answer goes
    // out.
    return steer(kSquelchLevel, 100) + steer(kReplyTick) + steer(kSquelchLevel, 50);
}

// Each block is the kReceiveBlock steer with 17 as its argument, repeated count times. The seeds
// that use it pass five, between a header and the rest of the body.
std::string receiveBlocks(int count) { return repeated(count, steer(kReceiveBlock, 17)); }

// 300 characters without a "]".
std::string longName() { return repeated(2, repeated(150, "a")); }

}  // namespace

// Names double as file names, so two seeds with one name would leave only the later one on disk.
// The sizes are chosen to exceed capacities: longName is 2 × 150 = 300 characters, long_message's
// body is 200 × 170 = 34000 characters, many_stations sends 20 series headers, and busy_channel
// puts 21 reply ticks between two frames.
std::vector<ProtocolSeed> protocolSeeds() {
    std::vector<ProtocolSeed> seeds = {
        {"query_snr", steer(kSnr, 0xF4) + frame("nocall?") + answerSent()},
        {"query_heard", frame("nocall$") + answerSent()},
        {"query_location", frame("nocall@") + answerSent()},
        {"query_message", frame("nocall&") + answerSent()},
        {"query_version", frame("nocall^") + answerSent()},
        {"query_squelch", frame("nocall_") + answerSent()},
        {"speed_up", frame("nocall>") + answerSent()},
        {"speed_down", frame("nocall<") + answerSent()},
        {"commands", frame("nocall?") + frame("nocall@") + answerSent() + frame("nocall^") + frame("nocall<", "M0XYZ") +
                         answerSent()},
        {"busy_channel", frame("nocall?") + repeated(21, steer(kReplyTick)) + frame("nocall&") + answerSent()},
        {"wake", steer(kActive) + frame("nocall?") + frame("nocall*wake up") + answerSent()},
        {"alert", frame("nocall|need help") + steer(kCloseAlert) + answerSent()},
        {"relay", frame("nocall!M0XYZ hello") + answerSent()},
        {"relay_later", frame("nocall~M0XYZ hello") + answerSent()},
        {"plain_message", frame("nocall hello")},
        {"heard_answer", frame("nocall Heard \nM0XYZ\nnocall\n")},
        {"allcall", frame("allcall hello")},
        {"allcall_query", frame("allcall?")},
        {"cqcqcq", frame("cqcqcq de G0ABC")},
        {"file_receipt", frame("nocall#[notes.txt]hello") + answerSent() + steer(kMsgRx)},
        {"file_receipt_no_ack", frame("nocall#[a-b.txt]x")},
        {"file_receipt_encoded", header() + literal("nocall#[pic.enc]") + receiveBlocks(5) + literal("abc") + endMark()},
        {"file_receipt_illegal", frame("nocall#[../x]y") + answerSent() + frame("nocall#[a\\b]y", "M0XYZ") + answerSent()},
        {"file_receipt_long_name", header() + literal("nocall#[") + longName() + literal("]text") + endMark() + answerSent()},
        {"file_receipt_high_codes", frame("nocall#[\xE9t\xE9\xFF.txt]caf\xE9")},
        {"allcall_file", frame("allcall#[news.txt]hello all") + answerSent()},
        {"file_request", frame("nocall#[notes.txt]hello") + answerSent() + frame("nocall+[notes.txt]") + answerSent()},
        {"file_request_missing", frame("nocall+[none.txt]") + answerSent() + frame("nocall+[abc") + answerSent()},
        {"file_request_long_name", header() + literal("nocall+[") + longName() + literal("]") + endMark() + answerSent()},
        {"pickup", frame("nocall#[G0ABC]see you", "M0XYZ") + answerSent() + frame("nocall+") + answerSent()},
        {"picture", frame("nocall#[cam.jpg]jpeg") + answerSent() + frame("nocall+[%Scam.jpg]") + answerSent()},
        {"picture_announcement", frame("nocall% S") + frame("allcall% L")},
        {"webcam", frame("nocall%") + answerSent()},
        {"data_file", frame("nocall#[Data.txt]queued text") + steer(kDataFileTicks) + answerSent()},
        {"emergency", steer(kSave) + header() + receiveBlocks(5) + literal("data") + endMark()},
        {"sounding", frame("")},
        {"sounding_locator", frame(" " + locatorWithCrc("JN58td30"))},
        {"own_sounding", steer(kSquelchLevel, 100) + steer(kSound)},
        // Capacities: more stations than the heard list keeps, a message
        // longer than the message buffer.
        {"many_stations", repeated(20, steer(kSeriesHeader) + endMark()) + frame("nocall$") + answerSent()},
        {"long_message", header() + literal("nocall!") + repeated(200, repeated(170, "x")) + endMark() + answerSent()},
    };
    // A fresh vector is built and returned on every call.
    return seeds;
}

}  // namespace verevav::air
