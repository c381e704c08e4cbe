#include "tests/station/station_fixture.h"

#include "station/call_frame.h"

namespace verevav {

void StationFixture::receiveFrom(const std::string& callsign, const std::string& text) {
    // The last blank of the end mark is decoded only when a next symbol comes.
    const std::string framed = framedText(text, callsign, true, true);
    receive(std::string_view(framed).substr(0, framed.size() - 1));
}

}  // namespace verevav
