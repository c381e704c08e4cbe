#pragma once
// The protocol's per-character state: header search, message collection.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace verevav {

struct SelcallState {
    static constexpr std::size_t kMessageCapacity = 32000;  // 31999 characters and a terminator

    bool headerSeen = false;
    bool endMarkSeen = false;
    bool collecting = false;
    std::string senderCallsign;  // up to 20 characters as captured; cleaned of line feeds once recognised
    std::uint8_t senderCrc = 0;
    std::uint8_t contentCrc = 0;  // of the message being processed: the reply delays follow from it
    std::string messageText;     // never more than kMessageCapacity - 1 characters
    std::string heardLine;       // heard record of the last header, or empty
    std::string snrReport;       // " snr=-12dB"
    float snrAtLastChar = 0.0f;

    // Characters past the capacity are dropped.
    void collect(char c) {
        if (messageText.size() < kMessageCapacity - 1) messageText.push_back(c);
    }
};

// Item 0 is always "allcall"; then at most 16 callsigns, oldest first.
struct HeardList {
    std::vector<std::string> items{"allcall"};

    bool contains(std::string_view callsign) const;
    // Appends a callsign not yet listed; beyond 16 the oldest goes. False when already listed.
    bool add(const std::string& callsign);
};

}  // namespace verevav
