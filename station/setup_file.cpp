#include "station/setup_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <numeric>

#include "rig/port_name.h"
#include "state/regular_file.h"

namespace verevav {
namespace {

constexpr const char* kDescription =
    "Description of parameters above - \n"
    "-comport\n"
    "-baudrate\n"
    "-parity\n"
    "-bits\n"
    "-stopbits\n"
    "-Rig list index\n"
    "-Waterfall brightness setting\n"
    "-callsign\n"
    "-soundcard in\n"
    "-soundcard out\n"
    "-CQ or other message text\n"
    "-Station location (qth etc)\n"
    "-CAT command for TX if not in dropdown list\n"
    "-CAT command for RX if not in dropdown list\n"
    "\n"
    " (note: These can be text or hexadecimal values\n"
    "        -see your radio manual for the commands\n"
    "         The default eaxmple above is for the ICOM7200,\n"
    "         but many rigs use text such as TX; and RX;\n"
    "         You may also have to edit the baudrate and stopbits)\n"
    "\n"
    "-Main window coordinates, x, y, width, and height\n"
    "-Locator and radiated power\n"
    "-Sounding message";

// Room for each of the twenty lines: a text line of its field, a number line 79.
constexpr std::size_t kNumber = 79;
constexpr std::array<std::size_t, 20> kLineCapacity = {
    kShortTextCapacity, kNumber, kShortTextCapacity, kNumber, kNumber, kNumber, kNumber, kShortTextCapacity,
    kNumber, kNumber, kLongTextCapacity, kLongTextCapacity, kShortTextCapacity, kShortTextCapacity,
    kNumber, kNumber, kNumber, kNumber, kLongTextCapacity, kLongTextCapacity};

// The loader takes at most each line's room and a CR LF: nothing further of the file is read.
constexpr std::size_t kReadLimit =
    std::accumulate(kLineCapacity.begin(), kLineCapacity.end(), std::size_t{0}) + 2 * kLineCapacity.size();

// Reads a line into a field of the given capacity: up to and including the
// line end, or capacity characters, or to the end of the text. A line longer
// than the field leaves its rest for the next read. A line end right after a
// full field belongs to that field, so a value of exactly the capacity, as it
// is saved, loads back in place instead of moving every later value down.
class LineReader {
public:
    explicit LineReader(const std::string& text) : text_(text) {}
    // Nothing at the end of the text: the field keeps what it had.
    bool read(std::size_t capacity, std::string& field) {
        if (position_ >= text_.size()) return false;
        std::size_t end = position_;
        bool lineEnded = false;
        while (end < text_.size() && end - position_ < capacity) {
            if (text_[end++] == '\n') {
                lineEnded = true;
                break;
            }
        }
        field = text_.substr(position_, end - position_);
        if (!lineEnded) {
            if (text_.compare(end, 1, "\n") == 0) end += 1;
            else if (text_.compare(end, 2, "\r\n") == 0) end += 2;
        }
        position_ = end;
        field.resize(std::min(field.size(), field.find('\0')));  // a text field ends at a zero byte
        return true;
    }

private:
    const std::string& text_;
    std::size_t position_ = 0;
};

// Leading white space, an optional sign, digits up to the first non-digit; no digits: 0.
int toNumber(const std::string& text) {
    const long value = std::strtol(text.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

std::string withoutLineEnds(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    return text;
}

// The first kReadLimit bytes of the file, however long it is. Only a regular
// file is read: a FIFO or a device in its place is not waited on.
std::string readSetupLines(const std::filesystem::path& path, bool& opened) {
    FileRead file = readRegularFile(path, kReadLimit);
    opened = file.opened;
    return std::move(file.content);
}

}  // namespace

std::string defaultSetupText() {
    SetupValues d;
    d.rig = {"COM0", 9600, "N", 8, 1, 0, "FEFE76E01C0001FD", "FEFE76E01C0000FD"};
    d.brightness = 30;
    d.profile.callsign = "nocall";
    d.profile.qtcMessage = "CQ CQ CQ de nocall";
    d.profile.qth = "noplace";
    d.profile.locatorPower = "AA99zz30";
    d.profile.soundingMessage = "No message";
    d.window = {0, 0, 943, 575};
    return setupText(d);
}

SetupValues parseSetupText(const std::string& text) {
    LineReader reader(text);
    std::string line[21];
    for (std::size_t i = 1; i <= 20; ++i) reader.read(kLineCapacity[i - 1], line[i]);

    SetupValues v;
    v.rig.portName = withoutLineEnds(line[1]);
    v.rig.baudRate = toNumber(line[2]);
    v.rig.parity = withoutLineEnds(line[3]);
    v.rig.dataBits = toNumber(line[4]);
    v.rig.stopBits = toNumber(line[5]);
    v.rig.rigIndex = toNumber(line[6]);
    v.brightness = toNumber(line[7]);
    v.profile.callsign = withoutLineEnds(line[8]);
    v.inputDevice = toNumber(line[9]);
    v.outputDevice = toNumber(line[10]);
    v.profile.qtcMessage = withoutLineEnds(line[11]);
    v.profile.qth = withoutLineEnds(line[12]);
    v.rig.catTransmit = withoutLineEnds(line[13]);
    v.rig.catReceive = withoutLineEnds(line[14]);
    v.window = {toNumber(line[15]), toNumber(line[16]), toNumber(line[17]), toNumber(line[18])};
    v.profile.locatorPower = withoutLineEnds(line[19]);
    v.profile.soundingMessage = withoutLineEnds(line[20]);
    return v;
}

SetupValues loadSetupFile(const std::filesystem::path& path) {
    bool opened = false;
    std::string text = readSetupLines(path, opened);
    if (!opened) {
        replaceFile(path, defaultSetupText());
        text = readSetupLines(path, opened);
    }
    if (opened) return parseSetupText(text);
    SetupValues fallback;
    fallback.rig.portName = "0";
    fallback.rig.baudRate = 9600;
    fallback.rig.stopBits = 1;
    fallback.rig.dataBits = 8;
    fallback.rig.parity = "N";
    fallback.window = {0, 0, 943, 575};
    return fallback;
}

SetupValues clippedSetupValues(SetupValues v) {
    for (std::string* text : {&v.rig.portName, &v.rig.parity, &v.rig.catTransmit, &v.rig.catReceive,
                              &v.profile.callsign, &v.profile.qtcMessage, &v.profile.qth, &v.profile.locatorPower,
                              &v.profile.soundingMessage})
        *text = withoutLineEnds(*text);
    clipToCapacity(v.rig);
    clipToCapacity(v.profile);
    return v;
}

std::string setupText(SetupValues v) {
    // A port held as a device path is saved as a name that opens it again.
    v.rig.portName = storedPortName(v.rig.portName);
    const auto n = [](int value) { return std::to_string(value) + "\n"; };
    const auto t = [](const std::string& value) { return value + "\n"; };
    // No text may reach into the next line.
    v = clippedSetupValues(std::move(v));
    std::string text = t(v.rig.portName) + n(v.rig.baudRate) + t(v.rig.parity) + n(v.rig.dataBits) +
                       n(v.rig.stopBits) + n(v.rig.rigIndex) + n(v.brightness) +
                       t(v.profile.callsign) + n(v.inputDevice) + n(v.outputDevice) +
                       t(v.profile.qtcMessage) + t(v.profile.qth) + t(v.rig.catTransmit) + t(v.rig.catReceive) +
                       n(v.window.x) + n(v.window.y) + n(v.window.width) + n(v.window.height) +
                       t(v.profile.locatorPower) + t(v.profile.soundingMessage);
    return text + "\n\n\n\n" + kDescription;
}

SetupSaveResult saveSetupFile(const std::filesystem::path& path, SetupValues values) {
    std::string reason = replaceFile(path, setupText(std::move(values)));
    return {reason.empty(), std::move(reason)};
}

}  // namespace verevav
