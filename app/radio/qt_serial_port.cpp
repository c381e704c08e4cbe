#include "app/radio/qt_serial_port.h"

#include <filesystem>

#include <QDeadlineTimer>
#include <QMetaObject>

#include "app/radio/emergency_unkey.h"

namespace verevav {
namespace {

// How long close() waits for written bytes to reach the driver.
constexpr int kCloseFlushMs = 200;

bool parityOf(char letter, QSerialPort::Parity& parity) {
    switch (letter) {
        case 'E': case 'e': parity = QSerialPort::EvenParity; return true;
        case 'N': case 'n': parity = QSerialPort::NoParity; return true;
        case 'O': case 'o': parity = QSerialPort::OddParity; return true;
        default: return false;
    }
}

}  // namespace

QtSerialPort::QtSerialPort(QObject* parent) : QObject(parent) {
    connect(&port_, &QSerialPort::errorOccurred, this, &QtSerialPort::onError);
    // Nothing the radio sends is used (an ICOM bus echoes every command);
    // read it away so it does not pile up.
    connect(&port_, &QSerialPort::readyRead, this, [this] { port_.readAll(); });
}

QtSerialPort::~QtSerialPort() { close(); }

SerialOpenResult QtSerialPort::open(const std::string& devicePath, const SerialLineSettings& line) {
    close();
    QSerialPort::Parity parity{};
    if (!parityOf(line.parity, parity)) return {false, "Parity must be E, N or O"};
    if (line.stopBits != 1 && line.stopBits != 2) return {false, "Stop bits must be 1 or 2"};
    if (line.dataBits < 5 || line.dataBits > 8) return {false, "Data bits must be 5 to 8"};
    if (line.baudRate <= 0) return {false, "The baud rate must be above 0"};
    // A name without a folder would be looked for in /dev by QSerialPort.
    if (devicePath.empty() || devicePath.front() != '/') return {false, "Not a device path: " + devicePath};

    // The device itself, not the link to it: the lock that keeps other
    // programs out is named after the path, and must be the same whether
    // the port was chosen by its by-id link or its /dev name.
    std::error_code error;
    const std::filesystem::path device = std::filesystem::canonical(devicePath, error);
    port_.setPortName(QString::fromStdString(error ? devicePath : device.string()));
    port_.setBaudRate(line.baudRate);
    port_.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits));
    port_.setParity(parity);
    port_.setStopBits(line.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    port_.setReadBufferSize(512);
    // QSerialPort opens the device for this process alone (a lock file and
    // an exclusive tty), or fails.
    if (!port_.open(QIODevice::ReadWrite)) {
        const std::string reason = port_.errorString().toStdString();
        port_.clearError();
        return {false, reason};
    }
    lost_ = false;
    return {true, ""};
}

bool QtSerialPort::write(std::string_view bytes) {
    if (!isOpen()) return false;
    const qint64 n = port_.write(bytes.data(), static_cast<qint64>(bytes.size()));
    // To the driver now, not at the next turn of the event loop, which may
    // be held up (the receive command pauses before unkeying).
    port_.flush();
    return n == static_cast<qint64>(bytes.size());
}

bool QtSerialPort::setDtr(bool raised) {
    if (!isOpen()) return false;
    if (port_.setDataTerminalReady(raised)) return true;
    if (port_.error() != QSerialPort::ResourceError) port_.clearError();
    return false;
}

bool QtSerialPort::setRts(bool raised) {
    if (!isOpen()) return false;
    if (port_.setRequestToSend(raised)) return true;
    if (port_.error() != QSerialPort::ResourceError) port_.clearError();
    return false;
}

void QtSerialPort::close() {
    if (!port_.isOpen()) {
        lost_ = false;
        return;
    }
    if (!lost_) {
        const QDeadlineTimer deadline(kCloseFlushMs);
        while (port_.bytesToWrite() > 0 && !deadline.hasExpired())
            if (!port_.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) break;
        port_.setDataTerminalReady(false);
        port_.setRequestToSend(false);
    }
    disarmEmergencyUnkey(static_cast<int>(port_.handle()));  // its descriptor goes with the port
    port_.close();
    port_.clearError();
    lost_ = false;  // closed by the program: a loss found just before is not reported
}

bool QtSerialPort::isOpen() const { return port_.isOpen() && !lost_; }

void QtSerialPort::onError(QSerialPort::SerialPortError error) {
    // A read that fails at all means the device hung up; so does a resource
    // error. Anything else (a modem line a pty cannot set) leaves the port open.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
    if (lost_ || !port_.isOpen()) return;
    lost_ = true;
    // A read that finds the line hung up fails without an error of its own,
    // and the system's text is then that of some earlier call.
    const QString reason = error == QSerialPort::ReadError ? QStringLiteral("The device hung up or was unplugged")
                                                            : port_.errorString();
    // Not from inside QSerialPort's own notification: close and report on
    // the next turn of the event loop, where a slot may also open a message box.
    QMetaObject::invokeMethod(this, [this, reason] {
        if (!lost_) return;  // closed or opened again in between
        disarmEmergencyUnkey(static_cast<int>(port_.handle()));
        port_.close();
        port_.clearError();
        emit portLost(reason);
    }, Qt::QueuedConnection);
}

}  // namespace verevav
