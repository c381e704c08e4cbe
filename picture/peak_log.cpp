#include "picture/peak_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace verevav {

void PeakLog::clear() {
    std::fill(entries.begin(), entries.begin() + used, 0);
    used = 0;
    peakCount = 0;
}

void writeRawFile(const PeakLog& log, const std::filesystem::path& path) {
    // The name comes from the air: a link in its place is not followed, and
    // only a regular file is emptied and written.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::ftruncate(fd, 0) == 0) {
        std::string text;
        for (int i = 0; i < log.peakCount; ++i) text += std::to_string(log.entries[static_cast<std::size_t>(i)]) + ",";
        for (std::string_view rest = text; !rest.empty();) {
            const ssize_t n = ::write(fd, rest.data(), rest.size());
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
}

}  // namespace verevav
