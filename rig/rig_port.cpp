/*
 * Opens, closes and keys the rig port. openRigPort always closes an open port first, then checks
 * the line settings before touching the device. keyRadio and unkeyRadio share key, which chooses
 * by keying mode between moving DTR and RTS and writing the CAT bytes from commandBytes.
 */
#include "rig/rig_port.h"

#include <cctype>
#include <string_view>

namespace verevav {
namespace {

bool key(const RigState& rig, SerialPort& port, bool transmit) {
    if (!port.isOpen() || rig.keyingMode == KeyingMode::Hamlib) return true;
    if (rig.keyingMode == KeyingMode::Ptt) {
        // Both lines are set before the results are combined, so RTS still moves when DTR fails.
        const bool dtr = port.setDtr(transmit);
        const bool rts = port.setRts(transmit);
        return dtr && rts;
    }
    const std::string bytes = commandBytes(rig, transmit);
    // Empty bytes come from form None; nothing is written, and this still counts as success.
    return bytes.empty() || port.write(bytes);
}

}  // namespace

SerialOpenResult openRigPort(SerialPort& port, const std::string& devicePath, const RigSettings& settings) {
    // Only the first character counts, upper-cased, so "even" is accepted as 'E'; an empty parity
    // becomes '\0' and fails the check below.
    const char parity = settings.parity.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(settings.parity[0])));
    closeRigPort(port);
    if (devicePath.empty()) return {false, "No port selected"};
    if (parity != 'E' && parity != 'N' && parity != 'O') return {false, "Parity must be E, N or O"};
    if (settings.stopBits != 1 && settings.stopBits != 2) return {false, "Stop bits must be 1 or 2"};
    return port.open(devicePath, {settings.baudRate, parity, settings.dataBits, settings.stopBits});
}

void closeRigPort(SerialPort& port) {
    if (!port.isOpen()) return;
    port.setDtr(false);
    port.setRts(false);
    port.close();
}

bool keyRadio(const RigState& rig, SerialPort& port) { return key(rig, port, true); }

bool unkeyRadio(const RigState& rig, SerialPort& port) { return key(rig, port, false); }

std::string commandBytes(const RigState& rig, bool transmit) {
    if (rig.keyingMode == KeyingMode::Ptt || rig.keyingMode == KeyingMode::Hamlib) return {};
    const RigCommand& command = transmit ? rig.transmitCommand : rig.receiveCommand;
    switch (rig.commandForm) {
        // The whole 80-byte array is sent, trailing zero bytes included.
        case CommandForm::Binary: return std::string(command.bytes.data(), command.bytes.size());
        case CommandForm::Text: return command.text;
        case CommandForm::None: break;
    }
    return {};
}

}  // namespace verevav
