#include "selcall/listings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "state/regular_file.h"

namespace verevav {
namespace fs = std::filesystem;

LocalTime fileCreationTimeUtc(const fs::path& path) {
    struct statx info {};
    std::time_t seconds = 0;
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME | STATX_MTIME, &info) == 0)
        seconds = (info.stx_mask & STATX_BTIME) ? info.stx_btime.tv_sec : info.stx_mtime.tv_sec;
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
}

namespace {

struct Entry {
    fs::path path;
    bool folder;
};

// A name with a control character would break the listing's lines.
bool listable(const std::string& name) {
    return std::none_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 32 || c == 127; });
}

// Entries in name order; a folder that cannot be read has none. Links are
// left out: no request is served through one, and a link cannot lead the
// listing in circles.
std::vector<Entry> entriesOf(const fs::path& folder) {
    std::vector<Entry> entries;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        const fs::file_type type = it->symlink_status(statusError).type();
        if (type == fs::file_type::symlink || !listable(it->path().filename().string())) continue;
        entries.push_back({it->path(), type == fs::file_type::directory});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.path.filename() < b.path.filename(); });
    return entries;
}

// One line per entry; a folder's own entries follow its line.
void listFolder(const fs::path& folder, bool longForm, std::string& text, const FileTimeSource& fileTime) {
    for (const Entry& entry : entriesOf(folder)) {
        const std::string name = entry.path.filename().string();
        if (entry.folder) {
            text += (longForm ? "\t\t\t\tFolder: " : "Folder: ") + name + "\n";
            listFolder(entry.path, longForm, text, fileTime);
            continue;
        }
        if (longForm) {
            std::error_code error;
            const std::uintmax_t size = fs::file_size(entry.path, error);
            const LocalTime t = fileTime(entry.path);
            char line[96];
            std::snprintf(line, sizeof line, "%02d-%02d-%d %02d:%02d\t\t%d\t", t.day, t.month, t.year, t.hour, t.minute,
                          static_cast<int>(static_cast<std::uint32_t>(error ? 0 : size)));
            text += line;
        }
        text += name + "\n";
    }
}

// Empties the listing, lists the folder (which now shows the listing itself
// as empty), and writes the listing.
void produceListing(const fs::path& folder, const fs::path& listing, bool longForm, const FileTimeSource& fileTime) {
    const FileDescriptor file = openRegularFile(listing, O_WRONLY | O_CREAT);
    if (!file.valid() || ::ftruncate(file.get(), 0) != 0) return;
    std::string text;
    listFolder(folder, longForm, text, fileTime);
    writeAll(file.get(), text);
}

}  // namespace

void produceListings(const fs::path& folder, const fs::path& shortListing, const fs::path& longListing,
                     const FileTimeSource& fileTime) {
    produceListing(folder, shortListing, false, fileTime);
    produceListing(folder, longListing, true, fileTime);
}

}  // namespace verevav
