// Formats of what the protocol writes: log records, signal reports, the
// listings and the raw peak files.

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/read_file.h"
#include "tests/support/temp_folder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "picture/peak_log.h"
#include "selcall/listings.h"
#include "selcall/logs.h"
#include "selcall/relay_and_alert.h"

namespace verevav {
namespace {

namespace fs = std::filesystem;

TEST(Records, HeardRecordSignalReportAndAlertText) {
    const LocalTime t{2026, 12, 14, 13, 45, 10};
    EXPECT_EQ(heardRecord("\nnocall", t, -12.4f), "\nnocall, 14/12/2026, 13:45:10, snr=,-12,dB");
    EXPECT_EQ(snrReportText(-12.4f), " snr=-12dB");
    EXPECT_EQ(snrReportText(-0.6f), " snr=0dB");  // truncated toward zero
    EXPECT_EQ(alertWindowText({"nocall", "need help"}, t), "At 14/12/2026, 13:45, nocall sent:need help");
}

TEST(Records, ListingsOfTheSharedFolder) {
    const TempFolder dir("verevav-listing");
    fs::create_directories(dir / "old");
    std::ofstream(dir / "old/a.txt") << "12345";
    std::ofstream(dir / "b.txt") << "xy";
    const auto fixedTime = [](const fs::path&) { return LocalTime{2026, 3, 4, 5, 6, 7}; };
    produceListings(dir.path(), dir / "Short.G0ABC", dir / "Long.G0ABC", fixedTime);
    // The short listing is made first, before any long one exists; each shows
    // itself, and the long one shows the short one as just written.
    EXPECT_EQ(readFile(dir / "Short.G0ABC"), "Short.G0ABC\nb.txt\nFolder: old\na.txt\n");
    EXPECT_EQ(readFile(dir / "Long.G0ABC"),
              "04-03-2026 05:06\t\t0\tLong.G0ABC\n"
              "04-03-2026 05:06\t\t36\tShort.G0ABC\n"
              "04-03-2026 05:06\t\t2\tb.txt\n"
              "\t\t\t\tFolder: old\n"
              "04-03-2026 05:06\t\t5\ta.txt\n");
    produceListings(dir.path(), dir / "Short.G0ABC", dir / "Long.G0ABC", fixedTime);
    EXPECT_EQ(readFile(dir / "Short.G0ABC"), "Long.G0ABC\nShort.G0ABC\nb.txt\nFolder: old\na.txt\n");
}

TEST(Records, RawPeakFileAndItsWrap) {
    const TempFolder folder("verevav-peaks");
    const fs::path file = folder / "peaks.RS";
    PeakLog log;
    writeRawFile(log, file);
    EXPECT_EQ(readFile(file), "");
    for (int bin : {3072, 3075, 3211}) log.append(bin);
    writeRawFile(log, file);
    EXPECT_EQ(readFile(file), "3072,3075,3211,");
    for (int i = 3; i < PeakLog::kEntries; ++i) log.append(3100);
    EXPECT_EQ(log.peakCount, 0);  // 400001 entries, then the front again
    log.append(3200);
    writeRawFile(log, file);
    EXPECT_EQ(readFile(file), "3200,");
}

// A clear empties only what was written since the last one, which must be
// every entry that is not 0: those before a write position set back (the
// squelch closed outside a message), and all of them after a wrap.
TEST(Records, AClearedPeakLogHoldsOnlyZeros) {
    PeakLog log;
    const auto allZero = [&] {
        return std::all_of(log.entries.begin(), log.entries.end(), [](std::int32_t v) { return v == 0; });
    };
    for (int bin : {3072, 3075, 3211, 3100}) log.append(bin);
    log.peakCount = 0;
    log.append(3090);
    log.clear();
    EXPECT_EQ(log.peakCount, 0);
    EXPECT_TRUE(allZero());
    for (int i = 0; i < PeakLog::kEntries + 3; ++i) log.append(3000 + i % 200);
    log.clear();
    EXPECT_TRUE(allZero());
    log.append(3200);
    EXPECT_EQ(log.entries[0], 3200);
}

}  // namespace
}  // namespace verevav
