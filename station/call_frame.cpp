/*
 * Builds the on-air frame around a text from the header prefix, the text and the trailer, joined
 * in that order by framedText.
 */
#include "station/call_frame.h"

#include "selcall/crc8.h"

namespace verevav {

std::string callHeaderPrefix(std::string_view callsign, bool activeMode, bool suppressCallsign) {
    std::string prefix = " \n";
    // Active mode writes the callsign even when suppression is on, since the CRC-8 hex digits over
    // it follow the colon. Without either, the prefix is just " \n".
    if (activeMode || !suppressCallsign) {
        prefix.append(callsign);
        prefix += ':';
    }
    if (activeMode) prefix += crc8Hex(crc8(callsign));
    return prefix;
}

std::string callFrameTrailer(bool activeMode) {
    return activeMode ? std::string("  \b  ") : std::string("\n ");
}

std::string framedText(std::string_view text, std::string_view callsign, bool activeMode,
                       bool suppressCallsign) {
    std::string framed = callHeaderPrefix(callsign, activeMode, suppressCallsign);
    framed.append(text);
    framed += callFrameTrailer(activeMode);
    return framed;
}

}  // namespace verevav
