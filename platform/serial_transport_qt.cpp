// QSerialPort backend for systems without POSIX descriptors (Windows COM ports). A
// vanished device makes Qt report errors in a tight loop; the line is closed on the first
// resource or device error. A read error alone (a notification that found the bytes
// already taken) is no loss. POSIX systems use serial_transport.cpp.
#include <QtGlobal>

#ifndef Q_OS_UNIX

#include <QElapsedTimer>
#include <QSerialPort>

#include "platform/transport.h"

namespace platform {

namespace {

bool isFatal(QSerialPort::SerialPortError e) {
    return e == QSerialPort::ResourceError || e == QSerialPort::PermissionError ||
           e == QSerialPort::DeviceNotFoundError;
}

QSerialPort::Parity parityOf(int p) {
    return p == 1   ? QSerialPort::OddParity
           : p == 2 ? QSerialPort::EvenParity
                    : QSerialPort::NoParity;
}

class SerialTransport : public Transport {
public:
    SerialTransport() {
        QObject::connect(&port_, &QSerialPort::readyRead, [this] {
            if (onReadyRead) onReadyRead();
        });
        QObject::connect(
            &port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
                if (!isFatal(e) || !port_.isOpen()) return;
                std::string why =
                    e == QSerialPort::DeviceNotFoundError ? "device removed" : "I/O error";
                port_.close();
                if (onLost) onLost(why);
            });
    }

    bool open(const LineSettings &s) override {
        port_.setPortName(QString::fromStdString(s.device));
        if (!port_.open(QIODevice::ReadWrite)) return false;
        bool ok =
            port_.setBaudRate(static_cast<qint32>(s.baudRate)) &&
            port_.setDataBits(static_cast<QSerialPort::DataBits>(s.dataBits)) &&
            port_.setParity(parityOf(s.parity)) &&
            port_.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) &&
            port_.setFlowControl(QSerialPort::NoFlowControl);
        port_.setReadBufferSize(0);  // never leave bytes to overflow in the OS queue
        if (!ok) port_.close();
        return ok;
    }

    void close() override {
        if (port_.isOpen()) port_.close();
    }

    bool isOpen() const override { return port_.isOpen(); }

    long queued() override {
        return port_.isOpen() ? static_cast<long>(port_.bytesAvailable()) : -1;
    }

    long read(char *buffer, long count) override {
        if (!port_.isOpen()) return -1;
        return stampedAtRead(static_cast<long>(port_.read(buffer, count)));
    }

    // Returns once the line has carried the bytes (or the time-out ran out), so the next
    // sender's discarding of the output queue never cuts a frame short.
    long write(const char *data, long count, int timeoutMs) override {
        if (!port_.isOpen()) return -1;
        if (port_.write(data, count) < 0) return -1;
        QElapsedTimer clock;
        clock.start();
        while (port_.isOpen() && port_.bytesToWrite() > 0 && clock.elapsed() < timeoutMs)
            port_.waitForBytesWritten(static_cast<int>(timeoutMs - clock.elapsed()));
        if (port_.error() == QSerialPort::TimeoutError) port_.clearError();
        if (!port_.isOpen()) return -1;
        long pending = static_cast<long>(port_.bytesToWrite());
        return count - std::min(count, pending);
    }

    void flushInput() override {
        if (port_.isOpen()) port_.clear(QSerialPort::Input);
    }

    // Only bytes still held here are discarded (they are left from a write that timed
    // out); what the driver took is on its way to the camera or, on a pseudo-terminal,
    // already with the far end, and stays there.
    void flushOutput() override {
        if (port_.isOpen() && port_.bytesToWrite() > 0) port_.clear(QSerialPort::Output);
    }

    std::string errorText() const override { return port_.errorString().toStdString(); }

private:
    QSerialPort port_;
};

}  // namespace

std::unique_ptr<Transport> makeSerialTransport() {
    return std::make_unique<SerialTransport>();
}

// Reads here follow Qt's notifications one by one; there is no rest to end.
void endReadRests() {}

}  // namespace platform

#endif  // not Q_OS_UNIX
