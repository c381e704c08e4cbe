#include "selcall/file_transfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "selcall/listings.h"
#include "selcall/message_processing.h"
#include "selcall/selcall_station.h"
#include "state/regular_file.h"

namespace verevav {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kAnswerBytes = 4000;

bool isControl(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 32 || byte == 127;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// Shared/Data.txt is text the operator's own programs drop there to be sent
// (timer 5): a file of the air must never become it, nor be read from it.
bool isDropFile(const SelcallStation& station, std::string_view name) {
    return equalIgnoringCase(name, station.paths.dataFile.filename().string());
}

// Names the air may not use: a path out of the shared folder, control
// characters (a line feed in a name would forge lines in the listings that
// other stations read), and the drop file.
bool illegalName(const SelcallStation& station, std::string_view name) {
    return name.find_first_of("\\/") != std::string_view::npos || std::any_of(name.begin(), name.end(), isControl) ||
           isDropFile(station, name);
}

bool isRegular(int fd, struct stat& info) { return fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

std::string withName(const char* format, const std::string& name) {
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, name.c_str())), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name.c_str());
    return text;
}

// Puts the file back as it was before a failed append: removed when the
// append created it, else cut back to its old size. Only the file that was
// appended to is touched, found again by its identity.
void undoAppend(const fs::path& path, const struct stat& before, bool created) {
    struct stat now {};
    if (created) {
        if (::lstat(path.c_str(), &now) == 0 && sameFile(now, before)) ::unlink(path.c_str());
        return;
    }
    const FileDescriptor file = openRegularFile(path, O_WRONLY, Links::Refuse);
    if (isRegular(file.get(), now) && sameFile(now, before)) (void)::ftruncate(file.get(), before.st_size);
}

// Refused: a link stands in the name's place (or the name is illegal).
enum class Stored { Yes, NoName, Refused, Failed };

// Appends the text to a regular file directly in the shared folder, created
// when missing. All of it is written, or the file is left as it was.
Stored appendToSharedFile(const fs::path& path, std::string_view text) {
    constexpr int kAppend = O_WRONLY | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    bool created = false;
    int fd = ::open(path.c_str(), kAppend);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(path.c_str(), kAppend | O_CREAT | O_EXCL, 0666);
        created = fd >= 0;
    }
    if (fd < 0) return errno == ELOOP ? Stored::Refused : Stored::Failed;
    FileDescriptor file(fd);
    struct stat before {};
    if (!isRegular(file.get(), before)) return Stored::Failed;  // a folder or a pipe in the way
    const bool written = writeAll(file.get(), text);
    if (written && file.close()) return Stored::Yes;
    file.close();
    undoAppend(path, before, created);
    return Stored::Failed;
}

// The received text and a line feed are appended to the named file; the
// names "", "." and ".." name no file and store nothing. lastFilePath names
// the file once it holds the text.
Stored store(SelcallStation& station, const std::string& name, std::string_view content) {
    const fs::path path = station.paths.sharedFolder / name;
    if (name.empty() || name == "." || name == "..") {
        station.lastFilePath = path.string();
        return Stored::NoName;
    }
    std::string text(content);
    text += '\n';
    const Stored stored = appendToSharedFile(path, text);
    if (stored == Stored::Yes) station.lastFilePath = path.string();
    return stored;
}

// Links in the shared folder are not followed for the air: a stranger reads
// and writes only the regular files that are really there. The operator's own
// choice of a file to send may be a link.

// A request for a stored picture: "%" and the mode letter before the file name.
// Returns the reply (a nak, or empty when no mode letter follows the "%"), or
// nothing when the picture is being sent.
std::optional<std::string> pictureRequest(SelcallStation& station, const std::string& name) {
    const std::string fileName = name.size() > 2 ? name.substr(2) : "";
    const fs::path path = station.paths.sharedFolder / fileName;
    station.lastFilePath = path.string();
    if (!readRegularFile(path, 0, Links::Refuse).opened) return withName(" nak: file %s doesn't exist.", fileName);
    for (char letter : {'S', 'L', 'V', 'F'}) {  // tested in this order
        if (name.find(std::string("%") + letter) == std::string::npos) continue;
        const PictureMode mode = *pictureModeFromLetter(letter);
        station.pictureMode = mode;
        station.picture.modes = pictureModeFlags(mode);
        insertAtCaretThenEnd(station.ports.transmitWindow, station.selcall.senderCallsign);
        station.ports.transmitWindow.insertAtCaret(std::string("% ") + letter);
        // Command 3214: one send window at a time; the announcement stays
        // and goes out with the next transmission.
        PictureSendWindow& send = station.picture.send;
        if (send.sendWindowOpen) {
            station.ports.ui.showWarning("Window already open", "Warning!");
            return std::nullopt;
        }
        send.sendWindowOpen = true;
        send.mode = mode;
        send.path = path.string();
        send.announcement = station.selcall.senderCallsign + "% " + letter;
        send.buffer.reset();
        station.picture.transmitter.pictureArmed = false;
        station.ports.timers.start(kPictureLoadTimer, 1000);
        station.ports.ui.openRemotePictureSend(mode, path.string());
        return std::nullopt;
    }
    return "";
}

// The answer to a request for an ordinary file or a pickup.
std::string fileAnswer(SelcallStation& station, const std::string& name, bool pickup) {
    const fs::path path = station.paths.sharedFolder / name;
    station.lastFilePath = path.string();
    const FileRead file = readRegularFile(path, kAnswerBytes, Links::Refuse);
    if (!file.opened) return pickup ? " No file for your station." : withName(" nak: file %s doesn't exist.", name);
    if (file.failed) return withName(" nak: error reading file '%s'.", name);
    return (pickup ? " [Msg Pickup] " : "#[" + name + "]") + file.content;
}

}  // namespace

void fileReceipt(SelcallStation& station, std::string_view r) {
    if (r.empty() || r[0] != '[') return;
    const std::size_t close = r.substr(0, 256).find(']');
    if (close == std::string_view::npos) {
        queueReply(station, " ack", randomDelay(station));
    } else {
        const std::string name(r.substr(1, close - 1));
        const Stored stored = illegalName(station, name) ? Stored::Refused : store(station, name, r.substr(close + 1));
        if (stored == Stored::Refused) {  // refused: nothing is stored or shown
            queueReply(station, " Illegal filename", randomDelay(station));
            return;
        }
        const bool answered = name.find('-') == std::string::npos;
        if (stored != Stored::Failed && station.lastFilePath.find(".enc") != std::string::npos)
            writeRawFile(station.peakLog, station.lastFilePath + ".RS");
        station.peakLog.clear();
        station.selcall.collecting = false;
        if (stored == Stored::Failed) {
            // Not stored (a full disk, a folder in the way): the sender hears
            // so instead of an ack, and MSG_RX has nothing new to show.
            if (answered) queueReply(station, withName(" nak: error writing file '%s'.", name), randomDelay(station));
            showReceived(station, r);
            return;
        }
        station.flags.messageToggle = true;
        if (answered) queueReply(station, " ack", randomDelay(station));
        if (stored == Stored::Yes)
            station.ports.events.report(StationEvent(EventKind::FileReceived)
                                            .withText(name)
                                            .from(station.selcall.senderCallsign)
                                            .withDetail(station.lastFilePath));
    }
    showReceived(station, r);
    clickControl(station.clicks, kMsgRxButton);
    refreshListings(station);
}

void fileRequest(SelcallStation& station, std::string_view r) {
    const std::string& requester = station.selcall.senderCallsign;
    std::string reply;
    std::string name = requester;  // no brackets: the requester's own pickup file
    if (!r.empty() && r[0] == '[') {
        const std::size_t close = r.find(']');
        if (close == std::string_view::npos) {
            reply = " nak: missing ]";
            name.clear();
        } else {
            name = std::string(r.substr(1, close - 1));
        }
    }
    const bool pickup = requester.find(name) != std::string::npos;

    // A picture request names its file after the "%" and the mode letter.
    const bool dropPicture = name.find('%') != std::string::npos && name.size() > 2 && isDropFile(station, name.substr(2));
    if (illegalName(station, name) || dropPicture) {
        reply = " Illegal filename";
    } else {
        if (name.find('%') != std::string::npos) {
            const std::optional<std::string> pictureReply = pictureRequest(station, name);
            if (!pictureReply) return;  // the picture window starts the transmission
            reply = *pictureReply;      // a nak, or empty: "%" without a mode letter is an ordinary name
        }
        if (reply.empty() && !name.empty()) reply = fileAnswer(station, name, pickup);
    }
    queueReply(station, reply, randomDelay(station));
}

}  // namespace verevav
