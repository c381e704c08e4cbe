#include "picture/peak_log.h"

#include <algorithm>
#include <fstream>
#include <string>

namespace verevav {

void PeakLog::clear() {
    std::fill(entries.begin(), entries.end(), 0);
    peakCount = 0;
}

void writeRawFile(const PeakLog& log, const std::filesystem::path& path) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return;
    std::string text;
    for (int i = 0; i < log.peakCount; ++i) text += std::to_string(log.entries[static_cast<std::size_t>(i)]) + ",";
    file << text;
}

}  // namespace verevav
