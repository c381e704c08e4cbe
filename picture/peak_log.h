#pragma once
// The strongest bin of every receive block of a message being collected,
// kept for encoded files that are decoded outside the program (".RS" files).

#include <cstdint>
#include <filesystem>
#include <vector>

namespace verevav {

struct PeakLog {
    static constexpr int kEntries = 400001;
    std::vector<std::int32_t> entries = std::vector<std::int32_t>(kEntries, 0);
    int peakCount = 0;
    // One past the furthest entry written since the last clear: a clear
    // empties only these, so it costs what was written, not the whole log.
    int used = 0;

    // After 400001 entries the log starts again at the front.
    void append(int peakBin) {
        entries[static_cast<std::size_t>(peakCount)] = peakBin;
        if (peakCount >= used) used = peakCount + 1;
        if (++peakCount > kEntries - 1) peakCount = 0;
    }
    // All entries 0, the write position at the front.
    void clear();
};

// Entries 0 to peakCount - 1, each followed by ",", nothing else. A file that
// cannot be written is skipped.
void writeRawFile(const PeakLog& log, const std::filesystem::path& path);

}  // namespace verevav
