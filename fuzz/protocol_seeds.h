#pragma once
// The seed corpus of the protocol fuzzer: real traffic to the station "nocall",
// framed as the sending station's TX command frames it, with the steering
// bytes of fuzz/air_input.h where the station has to act (a timer tick, a
// closed squelch, a button).

#include <string>
#include <vector>

namespace verevav::air {

struct ProtocolSeed {
    std::string name;   // the file name in fuzz/seeds/protocol/
    std::string input;  // the fuzzer input
};

std::vector<ProtocolSeed> protocolSeeds();

}  // namespace verevav::air
