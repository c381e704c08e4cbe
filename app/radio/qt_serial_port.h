#pragma once
// The rig's serial port on a real device, through QSerialPort.
//
// Writing never waits: the bytes go to the driver at once and the call
// returns. A device that goes away while open (a USB adapter pulled, the
// far end of a pseudo-terminal closed) is reported once by portLost, after
// the port has been closed; keying then writes nothing until the port is
// opened again.

#include <QObject>
#include <QSerialPort>
#include <QString>

#include "rig/serial_port.h"

namespace verevav {

class QtSerialPort : public QObject, public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(QObject* parent = nullptr);
    ~QtSerialPort() override;

    // devicePath is a full path ("/dev/ttyUSB0", a by-id link, a pty link).
    SerialOpenResult open(const std::string& devicePath, const SerialLineSettings& line) override;
    bool write(std::string_view bytes) override;
    bool setDtr(bool raised) override;
    bool setRts(bool raised) override;
    void close() override;
    bool isOpen() const override;
    // The open port's file descriptor; -1 when closed.
    int handle() const { return isOpen() ? static_cast<int>(port_.handle()) : -1; }

signals:
    // The open port went away; it is closed by the time this arrives.
    void portLost(const QString& reason);

private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    bool lost_ = false;  // gone; the close and the report are on their way
};

}  // namespace verevav
