#include "selcall/file_transfer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "selcall/listings.h"
#include "selcall/message_processing.h"
#include "selcall/selcall_station.h"

namespace verevav {
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kAnswerBytes = 4000;
constexpr std::size_t kFileToSendBytes = 20000;

bool illegalName(std::string_view name) {
    return name.find('\\') != std::string_view::npos || name.find('/') != std::string_view::npos;
}

// The start of a regular file: not opened (missing, a folder, unreadable),
// failed while reading, or up to the limit of its bytes.
struct FileRead {
    bool opened = false;
    bool failed = false;
    std::string content;
};

FileRead readStart(const fs::path& path, std::size_t limit) {
    FileRead result;
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return result;
    std::ifstream file(path, std::ios::binary);
    if (!file) return result;
    result.opened = true;
    result.content.resize(limit);
    file.read(result.content.data(), static_cast<std::streamsize>(limit));
    result.failed = file.bad();
    result.content.resize(static_cast<std::size_t>(file.gcount()));
    return result;
}

std::string withName(const char* format, const std::string& name) {
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, format, name.c_str())), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name.c_str());
    return text;
}

// The received text is appended to the named file; the names "", "." and
// ".." name no file and store nothing.
void store(SelcallStation& station, const std::string& name, std::string_view content) {
    const fs::path path = station.paths.sharedFolder / name;
    station.lastFilePath = path.string();
    if (name.empty() || name == "." || name == "..") return;
    std::ofstream file(path, std::ios::binary | std::ios::app);
    if (!file) return;
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    file.put('\n');
}

// A request for a stored picture: "%" and the mode letter before the file name.
// Returns the reply (a nak, or empty when no mode letter follows the "%"), or
// nothing when the picture is being sent.
std::optional<std::string> pictureRequest(SelcallStation& station, const std::string& name) {
    const std::string fileName = name.size() > 2 ? name.substr(2) : "";
    const fs::path path = station.paths.sharedFolder / fileName;
    station.lastFilePath = path.string();
    if (!readStart(path, 0).opened) return withName(" nak: file %s doesn't exist.", fileName);
    for (char letter : {'S', 'L', 'V', 'F'}) {  // tested in this order
        if (name.find(std::string("%") + letter) == std::string::npos) continue;
        const PictureMode mode = *pictureModeFromLetter(letter);
        station.pictureMode = mode;
        insertAtCaretThenEnd(station.ports.transmitWindow, station.selcall.senderCallsign);
        station.ports.transmitWindow.insertAtCaret(std::string("% ") + letter);
        station.ports.ui.openRemotePictureSend(mode, path.string());
        return std::nullopt;
    }
    return "";
}

// The answer to a request for an ordinary file or a pickup.
std::string fileAnswer(SelcallStation& station, const std::string& name, bool pickup) {
    const fs::path path = station.paths.sharedFolder / name;
    station.lastFilePath = path.string();
    const FileRead file = readStart(path, kAnswerBytes);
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
        if (illegalName(name)) {
            queueReply(station, " Illegal filename", randomDelay(station));
            return;
        }
        store(station, name, r.substr(close + 1));
        if (station.lastFilePath.find(".enc") != std::string::npos) writeRawFile(station.peakLog, station.lastFilePath + ".RS");
        station.peakLog.clear();
        station.selcall.collecting = false;
        station.flags.messageToggle = true;
        if (name.find('-') == std::string::npos) queueReply(station, " ack", randomDelay(station));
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

    if (illegalName(name)) {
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

void insertFileToSend(SelcallStation& station, const std::string& path) {
    const FileRead file = readStart(path, kFileToSendBytes);
    if (!file.opened) return;
    station.ports.transmitWindow.insertAtCaret("[" + fs::path(path).filename().string() + "]" + file.content);
}

}  // namespace verevav
