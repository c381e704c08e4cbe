/*
 * Formats heard records and signal reports from an snr truncated to whole dB, and appends records
 * to log files.
 */
#include "selcall/logs.h"

#include <algorithm>
#include <cstdio>

#include "state/regular_file.h"

namespace verevav {

int truncatedDb(float snr) {
    // NaN is the only value unequal to itself and reports as 0; the clamp keeps the cast within
    // int range, so -12.7 gives -12.
    if (!(snr == snr)) return 0;
    return static_cast<int>(std::clamp(static_cast<double>(snr), -1.0e6, 1.0e6));
}

std::string heardRecord(const std::string& capturedCallsign, const LocalTime& t, float snr) {
    char fields[96];
    std::snprintf(fields, sizeof fields, ", %02d/%02d/%02d, %02d:%02d:%02d, %s,%d,%s", t.day, t.month, t.year, t.hour,
                  t.minute, t.second, "snr=", truncatedDb(snr), "dB");
    return capturedCallsign + fields;
}

std::string snrReportText(float snr) {
    char text[32];
    std::snprintf(text, sizeof text, " snr=%d%s", truncatedDb(snr), "dB");
    return text;
}

void appendRecord(const std::filesystem::path& log, std::string_view record) {
    appendToRegularFile(log, record);  // a log that cannot be written loses the record
}

}  // namespace verevav
