// One serial line behind the numbered-port operations. Two backends: a QSerialPort for
// real devices and pseudo-terminals, and an in-process line for a peer living in the
// same program (the built-in camera chain where no pseudo-terminal exists, and faults
// a pseudo-terminal cannot produce, such as a short write). A device name of the form
// "udp:HOST[:PORT]" or "tcp:HOST:PORT" opens a network link instead (net/), which hands
// up and takes the same bytes a serial line would.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/arrival_queue.h"

namespace platform {

struct LineSettings {
    std::string device;
    long baudRate = 9600;
    int parity = 0;  // 0 none, 1 odd, 2 even
    int dataBits = 8;
    int stopBits = 1;
    // Network links: a message without a reply this long is sent once more, then reported.
    int replyTimeoutMs = 300;
    // TCP links: how long opening waits for the connection. 0: opening returns at once and
    // the connection is made in the background (the window never waits for a camera).
    int connectWaitMs = 2000;
};

class Transport {
public:
    virtual ~Transport() = default;
    virtual bool open(const LineSettings &settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual long queued() = 0;  // bytes waiting to be read, including what the OS holds
    virtual long read(char *buffer, long count) = 0;
    virtual long write(const char *data, long count, int timeoutMs) = 0;  // count that went out
    virtual void flushInput() = 0;
    virtual void flushOutput() = 0;
    virtual std::string errorText() const = 0;

    std::function<void()> onReadyRead;                // characters arrived
    std::function<void(const std::string &)> onLost;  // the device went away; already closed
    // Something about the link worth a line in the log that is no loss: a bad datagram, a
    // message sent again, a connection lost and made again. Serial lines say nothing here.
    std::function<void(const std::string &)> onNotice;

    // When the bytes the last read() returned came in, oldest first, on the line's clock
    // (steadyUs() unless the line has a clock of its own): stamped when the device handed
    // them to the program, however late they were read.
    const std::vector<Arrival> &lastArrivals() const { return arrivals_; }
    // Now on the line's clock.
    virtual std::int64_t clockUs() const { return steadyUs(); }
    // A line read by the program's own thread (a network socket) names the descriptor to
    // watch while that thread rests (Delay), -1 when it takes in its bytes by itself.
    virtual int restWatchDescriptor() const { return -1; }
    // The rest saw that descriptor readable: take in what arrived, stamped now, and tell the
    // owner at the next turn of the event loop; false when nothing was taken.
    virtual bool takeWaiting() { return false; }

protected:
    // A read whose bytes are stamped as they are read (a backend that cannot tell better).
    long stampedAtRead(long got) {
        arrivals_.clear();
        if (got > 0) arrivals_.push_back({got, steadyUs()});
        return got;
    }
    std::vector<Arrival> arrivals_;
};

// The host side and the peer side of an in-process line.
class InProcessLine {
public:
    // The clock the peer's bytes are stamped with as they are delivered: the steady clock
    // unless set (a simulated chain on a virtual clock sets its own).
    std::function<std::int64_t()> clock;
    // Bytes the host wrote; the peer answers through deliverToHost.
    std::function<void(const uint8_t *data, size_t count)> onHostWrite;
    void deliverToHost(const uint8_t *data, size_t count);
    // The same, arrived at `us` on the line's clock.
    void deliverToHost(const uint8_t *data, size_t count, std::int64_t us);
    // Accept at most this many bytes of each write (a short write); -1: no limit.
    void setWriteLimit(long limit) { writeLimit_ = limit; }
    void setOpenFails(bool fails) { openFails_ = fails; }
    // Every read reports an error while set (a fault a pseudo-terminal cannot produce).
    void setReadFails(bool fails) { readFails_ = fails; }

private:
    friend class InProcessTransport;
    ArrivalQueue toHost_;
    long writeLimit_ = -1;
    bool openFails_ = false;
    bool readFails_ = false;
    std::function<void()> hostNotify_;
};

std::unique_ptr<Transport> makeSerialTransport();
// The transport a device name asks for: a network link for "udp:..." and "tcp:...", else
// a serial line. Defined with the network links (net/transport_by_name.cpp).
std::unique_ptr<Transport> makeTransport(const std::string &device);
// A busy serial line rests between reads, so that many small arrivals cost one wake-up.
// Explicit event processing ends every rest first: bytes that arrived during a wait's
// pause are told to the receive callback at that processing, as on a quiet line.
void endReadRests();
std::unique_ptr<Transport> makeInProcessTransport(std::shared_ptr<InProcessLine> line);

}  // namespace platform
