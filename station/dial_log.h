#pragma once
// The program's own log of the rig's dial: for every record the message
// and spot logs get while a rig is read through Hamlib, one line with the
// time, the log, the sender and the dial. The message and spot logs stay as
// they are: a message record ends in text that may hold anything, line feeds
// and commas included, so no field could follow it that a reader could tell
// apart, and the spot log is read by other programs.
//
// "Diallog.txt" in the working folder, one line each:
//   14/12/2026, 13:45:10, message, G0ABC, 14074000, USB

#include <filesystem>
#include <string>

#include "rig/hamlib_choice.h"
#include "state/station_ports.h"

namespace verevav {

std::filesystem::path dialLogFile(const std::filesystem::path& workingFolder);

// The line for a record of this log, whose heard record (empty for a spot
// received with Active mode off) gives the sender; the time is the station's.
std::string dialLogRecord(const LocalTime& time, ReceivedLog log, const std::string& heardRecord,
                          const DialReading& dial);

}  // namespace verevav
