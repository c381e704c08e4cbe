/*
 * Names the dial log file and formats one of its lines from the station's time, the log, the
 * sender taken from the heard record and the rig's dial reading.
 */
#include "station/dial_log.h"

#include <cstdio>

namespace verevav {

std::filesystem::path dialLogFile(const std::filesystem::path& workingFolder) {
    return workingFolder / "Diallog.txt";
}

std::string dialLogRecord(const LocalTime& time, ReceivedLog log, const std::string& heardRecord,
                          const DialReading& dial) {
    // The heard record begins with a line feed and the callsign, up to its first comma.
    const std::size_t from = heardRecord.find_first_not_of("\r\n ");
    // A record of only blanks and line feeds, or an empty one, gives an empty sender. Without a
    // comma the sender runs to the end, and "\nG0ABC,..." gives "G0ABC".
    std::string sender = from == std::string::npos ? "" : heardRecord.substr(from, heardRecord.find(',', from) - from);
    for (char& c : sender)
        if (c == '\n' || c == '\r') c = ' ';
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d, %02d:%02d:%02d, ", time.day, time.month, time.year, time.hour,
                  time.minute, time.second);
    return stamp + std::string(log == ReceivedLog::Message ? "message" : "spot") + ", " + sender + ", " +
           std::to_string(dial.hz) + ", " + dial.mode + "\n";
}

}  // namespace verevav
