#pragma once
// The frame that every transmission carries on air: a blank and a line feed,
// the call header, the text, and an end mark. Only the Active-mode frame
// (callsign, ":", two CRC-8 digits ... two blanks, backspace, two blanks) can
// be recognised by a receiving station.

#include <string>
#include <string_view>

namespace verevav {

std::string callHeaderPrefix(std::string_view callsign, bool activeMode, bool suppressCallsign);
std::string callFrameTrailer(bool activeMode);

// The whole framed text, as the start-transmitter command leaves it in the transmit window.
std::string framedText(std::string_view text, std::string_view callsign, bool activeMode,
                       bool suppressCallsign);

}  // namespace verevav
