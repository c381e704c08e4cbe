// The program's own log of the rig's dial, one line for each record the
// message and spot logs get.

#include <gtest/gtest.h>

#include "station/dial_log.h"

namespace verevav {
namespace {

TEST(DialLog, OneLineForEachRecordWithTheSenderAndTheDial) {
    const LocalTime time{2026, 12, 14, 9, 5, 7};
    struct Case {
        ReceivedLog log;
        const char* heard;
        DialReading dial;
        const char* line;
    };
    const Case cases[] = {
        {ReceivedLog::Message, "\nG0ABC, 14/12/2026, 09:05:07, snr=,-12,dB", {14074000, "USB"},
         "14/12/2026, 09:05:07, message, G0ABC, 14074000, USB\n"},
        {ReceivedLog::Spot, "\nDL1XYZ/P, 14/12/2026, 09:05:07, snr=,0,dB", {7074000, "PKTUSB"},
         "14/12/2026, 09:05:07, spot, DL1XYZ/P, 7074000, PKTUSB\n"},
        // A spot heard with Active mode off has no heard record, so no sender.
        {ReceivedLog::Spot, "", {3573000, ""}, "14/12/2026, 09:05:07, spot, , 3573000, \n"},
    };
    for (const Case& c : cases) EXPECT_EQ(dialLogRecord(time, c.log, c.heard, c.dial), c.line);
    EXPECT_EQ(dialLogFile("/home/op/verevav"), "/home/op/verevav/Diallog.txt");
}

}  // namespace
}  // namespace verevav
