/*
 * Opens, reads, appends to and replaces files by name, keeping only descriptors that fstat shows
 * to be regular files. FileDescriptor owns one descriptor and closes it when destroyed or
 * reassigned, and every function here holds its files in one, so an early return closes them.
 * readRegularFile and appendToRegularFile open through openRegularFile. replaceFile writes a
 * temporary file beside the target with writeAll, syncs it and renames it into place.
 */
#include "state/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace verevav {
namespace fs = std::filesystem;

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // A self-move would otherwise close the descriptor it then keeps.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

// Leaves -1 behind, so the destructor no longer closes what the caller now owns.
int FileDescriptor::release() { return std::exchange(fd_, -1); }

bool FileDescriptor::close() {
    // Released before closing, so the descriptor is never closed twice even when the close fails;
    // an already invalid one gives false.
    const int fd = release();
    return fd >= 0 && ::close(fd) == 0;
}

FileDescriptor openRegularFile(const fs::path& path, int flags, Links links, mode_t mode) {
    // O_NONBLOCK keeps the open from waiting on a FIFO without a writer; with Links::Refuse,
    // O_NOFOLLOW makes a link in the last component fail with ELOOP.
    const int extra = O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0);
    FileDescriptor file(::open(path.c_str(), flags | extra, mode));
    if (!file.valid()) return file;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        // Assigning an empty descriptor closes the one just opened; errno is set after that close
        // so the close cannot overwrite it.
        file = FileDescriptor();
        errno = EINVAL;
    }
    return file;
}

FileRead readRegularFile(const fs::path& path, std::size_t limit, Links links) {
    FileRead result;
    const FileDescriptor file = openRegularFile(path, O_RDONLY, links);
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0) return result;
    result.opened = true;
    result.size = static_cast<std::uintmax_t>(info.st_size);
    result.modifiedNs = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    // Room for the file as it is now (plus one byte to see its end); more as it grows.
    result.content.resize(std::min<std::uintmax_t>(limit, result.size + 1));
    std::size_t got = 0;
    while (got < limit) {
        // With limit 20000 and a 100-byte file the buffer starts at 101 bytes; if the file has
        // grown and all 101 arrive, it grows to min(20000, 4298); a read of zero then ends the
        // loop and the content is cut to what came.
        if (got == result.content.size()) result.content.resize(std::min(limit, 2 * got + 4096));
        const ssize_t n = ::read(file.get(), result.content.data() + got, result.content.size() - got);
        // An interrupted read is retried; any other error keeps the bytes read so far but marks
        // the read failed.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result.failed = true;
            break;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    result.content.resize(got);
    return result;
}

bool writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as a failure, so the loop cannot spin forever.
        if (n <= 0) return false;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool appendToRegularFile(const fs::path& path, std::string_view text) {
    FileDescriptor file = openRegularFile(path, O_WRONLY | O_APPEND | O_CREAT);
    // The close runs only after a full write, and its result counts because a close can report a
    // write that did not reach the disk; after an earlier failure the destructor closes the file.
    return file.valid() && writeAll(file.get(), text) && file.close();
}

namespace {

// Joins a description with the system's text for the error number.
std::string failure(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The file a path names after its symbolic links, or an empty path when they
// cannot be followed.
fs::path linkTarget(const fs::path& path) {
    std::error_code error;
    fs::path target = path;
    for (int links = 0; fs::is_symlink(target, error); ++links) {
        const fs::path link = fs::read_symlink(target, error);
        if (error || links == 40) return {};
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    return target;
}

}  // namespace

std::string replaceFile(const fs::path& path, std::string_view text, Links links) {
    const fs::path target = links == Links::Follow ? linkTarget(path) : path;
    if (target.empty()) return "cannot follow the link " + path.string();
    struct stat old {};
    // A symbolic link found at the target counts as nothing to replace, so the new file takes the
    // link's place and no mode is copied.
    const bool replacing = ::lstat(target.c_str(), &old) == 0 && !S_ISLNK(old.st_mode);
    if (replacing && !S_ISREG(old.st_mode)) return target.string() + " is not a regular file";

    // The mode of a new file is left to the umask; a replaced file keeps its own.
    const fs::path temporary = target.string() + "." + std::to_string(::getpid()) + ".new";
    const auto create = [&] {
        return FileDescriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
    };
    // O_EXCL with O_NOFOLLOW means the temporary is always newly created, never an existing file
    // or a link under its name.
    FileDescriptor file = create();
    if (!file.valid() && errno == EEXIST && ::unlink(temporary.c_str()) == 0) file = create();  // left by an earlier crash
    if (!file.valid()) return failure("cannot create " + temporary.string(), errno);
    std::string reason;
    // The permission bits, setuid, setgid and sticky included, are copied from the replaced file.
    if (replacing && ::fchmod(file.get(), old.st_mode & 07777) != 0)
        reason = failure("cannot set the mode of " + temporary.string(), errno);
    // Each step runs only while no reason is recorded, so the first failure is the one reported;
    // an errno of zero after a failed write is reported as EIO.
    if (reason.empty() && !writeAll(file.get(), text))
        reason = failure("cannot write " + temporary.string(), errno ? errno : EIO);
    if (reason.empty() && ::fsync(file.get()) != 0) reason = failure("cannot write " + temporary.string(), errno);
    // The close runs even after an earlier failure, and its error is kept only when nothing failed
    // before it.
    if (!file.close() && reason.empty()) reason = failure("cannot write " + temporary.string(), errno);
    if (reason.empty() && ::rename(temporary.c_str(), target.c_str()) != 0)
        reason = failure("cannot replace " + target.string(), errno);
    // On any failure the temporary is removed and the target keeps its old content.
    if (!reason.empty()) {
        ::unlink(temporary.c_str());
        return reason;
    }
    // The rename itself reaches the disk with the folder.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : ".";
    const FileDescriptor folderFile(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // The result of the folder's fsync is ignored, since the rename has already taken place.
    if (folderFile.valid()) ::fsync(folderFile.get());
    return "";
}

}  // namespace verevav
