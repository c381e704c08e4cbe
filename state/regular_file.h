#pragma once
// Files opened by name without ever holding the program up: the open does not
// wait (O_NONBLOCK: a FIFO without a writer, a device), and only what turns
// out to be a regular file is read or written. A FIFO, a device or a folder
// under a file's name counts as a file that cannot be opened.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace verevav {

// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release();
    // Closes it now; false when the close reports an error (a write that did not reach the disk).
    bool close();

private:
    int fd_;
};

// Whether a symbolic link in the file's place is followed or refused.
enum class Links { Follow, Refuse };

// Opens the file with the flags of open(2) and keeps it only when it is a
// regular file; otherwise the descriptor is not valid and errno says why
// (ELOOP for a refused link, EINVAL for a file that is not regular).
FileDescriptor openRegularFile(const std::filesystem::path& path, int flags, Links links = Links::Follow,
                               mode_t mode = 0666);

// The start of a regular file: not opened (missing, a refused link, not a
// regular file, unreadable), failed while reading, or up to limit bytes.
struct FileRead {
    bool opened = false;
    bool failed = false;
    std::string content;
    std::uintmax_t size = 0;        // of the whole file, when opened
    std::int64_t modifiedNs = 0;    // its modification time, nanoseconds since 1970
};
FileRead readRegularFile(const std::filesystem::path& path, std::size_t limit, Links links = Links::Follow);

// Writes all of the text, through interruptions; false when a write fails.
bool writeAll(int fd, std::string_view text);

// Appends the text to a regular file, created when missing. False when it
// could not be opened or not all of it was written.
bool appendToRegularFile(const std::filesystem::path& path, std::string_view text);

// Writes the text to a new file beside the path and renames it over the
// path, so that the path holds either its old content or all of the text,
// never a part. With Links::Follow a symbolic link keeps pointing where it
// did and the file it points to is replaced; with Links::Refuse a link in
// the path's place is itself replaced, and what it pointed to is untouched.
// Something in the place that is not a regular file is not replaced.
// Gives an empty text, or why nothing was written.
std::string replaceFile(const std::filesystem::path& path, std::string_view text, Links links = Links::Follow);

}  // namespace verevav
