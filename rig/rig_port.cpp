#include "rig/rig_port.h"

#include <cctype>
#include <string_view>

namespace verevav {
namespace {

void sendCommand(const RigState& rig, const RigCommand& command, SerialPort& port) {
    switch (rig.commandForm) {
        case CommandForm::Binary: port.write(std::string_view(command.bytes.data(), command.bytes.size())); break;
        case CommandForm::Text:
            if (!command.text.empty()) port.write(command.text);
            break;
        case CommandForm::None: break;
    }
}

void key(const RigState& rig, SerialPort& port, bool transmit) {
    if (!port.isOpen()) return;
    if (rig.keyingMode == KeyingMode::Ptt) {
        port.setDtr(transmit);
        port.setRts(transmit);
    } else {
        sendCommand(rig, transmit ? rig.transmitCommand : rig.receiveCommand, port);
    }
}

}  // namespace

SerialOpenResult openRigPort(SerialPort& port, const std::string& devicePath, const RigSettings& settings) {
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

void keyRadio(const RigState& rig, SerialPort& port) { key(rig, port, true); }

void unkeyRadio(const RigState& rig, SerialPort& port) { key(rig, port, false); }

}  // namespace verevav
