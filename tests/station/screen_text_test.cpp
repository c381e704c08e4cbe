// What the screens show besides decoded text: the ten-minute timestamp.

#include <gtest/gtest.h>

#include "state/memory_text_area.h"
#include "station/screen_text.h"

namespace verevav {
namespace {

TEST(Timestamp, OnlyAtSecondZeroOfEveryTenthMinute) {
    struct Case { int hour, minute, second; bool on; const char* shown; };
    // Only 12:00:00 and 09:50:00 with the flag on print a line, and the hour is padded to two
    // digits; a nonzero second, a minute not divisible by ten, or the flag off leaves both areas
    // empty.
    const Case cases[] = {
        {12, 0, 0, true, "\n[Local time 12:00]\n"},
        {9, 50, 0, true, "\n[Local time 09:50]\n"},
        {12, 0, 1, true, ""},
        {12, 5, 0, true, ""},
        {12, 0, 0, false, ""},
    };
    for (const Case& c : cases) {
        MemoryTextArea receive, monitor;
        ShellFlags flags;
        flags.timestampOn = c.on;
        // The date is fixed, so only the time of day and the flag decide the result; receive and
        // monitor must get identical text.
        showTimestamp(receive, monitor, flags, LocalTime{2026, 3, 5, c.hour, c.minute, c.second});
        EXPECT_EQ(receive.text(), c.shown) << c.hour << ":" << c.minute << ":" << c.second;
        EXPECT_EQ(monitor.text(), c.shown);
    }
}

TEST(Timestamp, GreyWithColoursAndBlackWithout) {
    for (bool colours : {true, false}) {
        MemoryTextArea receive, monitor;
        ShellFlags flags;
        flags.textColourOn = colours;
        showTimestamp(receive, monitor, flags, LocalTime{2026, 3, 5, 12, 0, 0});
        // Only the monitor's colours are checked: each must be the timestamp grey when text
        // colours are on, black otherwise.
        for (Rgb c : monitor.colours()) EXPECT_EQ(c, colours ? kTimestampColour : kBlack);
    }
}

}  // namespace
}  // namespace verevav
