#include "rig/rig_commands.h"

namespace verevav {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// One or two characters as a base-16 number, up to the first character that
// is no hexadecimal digit; 0 when the first one is none.
int hexPair(std::string_view pair) {
    int value = 0;
    for (std::size_t i = 0; i < pair.size() && i < 2; ++i) {
        const int digit = hexDigit(pair[i]);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

void setBytes(RigCommand& command, std::initializer_list<int> bytes) {
    command.bytes.fill(0);
    std::size_t i = 0;
    for (int b : bytes) command.bytes[i++] = static_cast<char>(b);
}

void setText(RigCommand& command, std::string_view text) {
    command.bytes.fill(0);
    command.text = text;
}

// Reads one command line into its command; gives the form it takes.
CommandForm loadLine(RigCommand& command, const std::string& line) {
    if (line.find_first_of("0123456789ABCDEF") == std::string::npos) {
        command.text = line;
        return CommandForm::Text;
    }
    command.bytes.fill(0);
    for (std::size_t i = 0; i < line.size() && i / 2 < kRigCommandBytes; i += 2)
        command.bytes[i / 2] = static_cast<char>(hexPair(std::string_view(line).substr(i, 2)) & 0xff);
    return CommandForm::Binary;
}

}  // namespace

bool selectRig(RigState& rig, std::string_view entry) {
    const int code = hexPair(entry.substr(0, 2));
    RigCommand& tx = rig.transmitCommand;
    RigCommand& rx = rig.receiveCommand;
    if (code > 0x50) {
        setBytes(tx, {0xfe, 0xfe, code, 0xe0, 0x1c, 0x00, 0x01, 0xfd});
        setBytes(rx, {0xfe, 0xfe, code, 0xe0, 0x1c, 0x00, 0x00, 0xfd});
        rig.commandForm = CommandForm::Binary;
        return true;
    }
    switch (code) {
        case 0x00:  // Kenwood, older models
            setText(tx, "TX;");
            setText(rx, "RX;");
            break;
        case 0x01:  // Kenwood, newer models
            setText(tx, "TX1;");
            setText(rx, "RX;");
            break;
        case 0x02:  // Yaesu FTDX3000 and the like
            setText(tx, "TX1;");
            setText(rx, "TX0;");
            break;
        case 0x03:  // Yaesu FT1000 and the like
            setBytes(tx, {0x00, 0x00, 0x00, 0x01, 0x0f});
            setBytes(rx, {0x00, 0x00, 0x00, 0x00, 0x0f});
            rig.commandForm = CommandForm::Binary;
            return true;
        case 0x04:  // Yaesu FT847 and the like
            setBytes(tx, {0x00, 0x00, 0x00, 0x00, 0x08});
            setBytes(rx, {0x00, 0x00, 0x00, 0x00, 0x88});
            rig.commandForm = CommandForm::Binary;
            return true;
        default: return false;
    }
    rig.commandForm = CommandForm::Text;
    return true;
}

void loadFileCommands(RigState& rig, const RigSettings& settings) {
    if (rig.keyingMode != KeyingMode::CatFromFile) return;
    loadLine(rig.transmitCommand, settings.catTransmit);
    rig.commandForm = loadLine(rig.receiveCommand, settings.catReceive);
}

}  // namespace verevav
