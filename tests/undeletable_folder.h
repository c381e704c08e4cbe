#pragma once
// A folder whose entries cannot be deleted (nor new ones made) while this
// lives, as a read-only folder is for the program: without write permission,
// or, for root, whom permissions do not stop, with the immutable attribute.
// The files in it can still be read and rewritten.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

namespace verevav {

class UndeletableFolder {
public:
    explicit UndeletableFolder(std::filesystem::path folder) : folder_(std::move(folder)) {
        if (::geteuid() != 0) {
            done_ = ::chmod(folder_.c_str(), 0555) == 0;
        } else {
            done_ = setImmutable(true);
        }
    }
    ~UndeletableFolder() {
        if (!done_) return;
        if (::geteuid() != 0) ::chmod(folder_.c_str(), 0755);
        else setImmutable(false);
    }
    UndeletableFolder(const UndeletableFolder&) = delete;
    UndeletableFolder& operator=(const UndeletableFolder&) = delete;

    // Whether it worked here: nothing can be made in the folder.
    bool holds() const {
        const std::filesystem::path probe = folder_ / ".probe";
        const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0) return done_;
        ::close(fd);
        ::unlink(probe.c_str());
        return false;
    }

private:
    bool setImmutable(bool on) const {
        const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }

    std::filesystem::path folder_;
    bool done_ = false;
};

}  // namespace verevav
