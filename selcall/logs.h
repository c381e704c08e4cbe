#pragma once
// The heard, message and spot logs: plain text, one record appended at a time.

#include <filesystem>
#include <string>
#include <string_view>

#include "state/station_ports.h"

namespace verevav {

// A line feed (normally part of the captured callsign), the callsign, then
// ", DD/MM/YYYY, hh:mm:ss, snr=,-12,dB". No line end: the next record's line feed ends it.
std::string heardRecord(const std::string& capturedCallsign, const LocalTime& time, float snr);

// " snr=-12dB": the signal report.
std::string snrReportText(float snr);

// The integer part of an snr in dB (truncated toward zero).
int truncatedDb(float snr);

// Opens for appending (created when missing), writes, closes. A log that
// cannot be opened loses the record silently.
void appendRecord(const std::filesystem::path& log, std::string_view record);

}  // namespace verevav
