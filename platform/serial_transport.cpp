// Serial line on a POSIX descriptor (serial devices, USB adapters, pseudo-terminals).
// This layer is the only reader of the descriptor: a read notification drains what the OS
// holds into a queue here, and the queue length and reads never touch error states. An
// empty or would-block read means only "nothing now"; whether the device went away is
// judged by the device itself (the descriptor reporting hang-up or error, the device node
// gone, an I/O error), and then the line is closed once and the reason named.
// Other systems use the QSerialPort backend (serial_transport_qt.cpp).
#include <QtGlobal>

#ifdef Q_OS_UNIX

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/transport.h"

namespace platform {

namespace {

constexpr size_t kChunk = 4096;
// Past this many bytes taken in and not yet read, the OS keeps the rest (it is counted
// by queued() all the same), so a port nobody reads holds a bounded amount here.
constexpr size_t kHoldLimit = 64 * 1024;
// A busy line is collected for this long between reads, so a stream of small arrivals
// costs one wake-up per interval instead of one per arrival. Explicit event processing
// ends the rest (endReadRests), so a wait that processes events after its pause still
// hears of what arrived during the pause at once.
constexpr int kCollectMs = 40;
// A line read from this recently is busy: each read of it is followed by a rest. A reply
// on a line quiet for longer is read at once.
constexpr int kBusyMs = 100;
// An empty line asks the descriptor on every queue-length query whether the device hung
// up, and looks for the device node at most this often.
constexpr int kNodeCheckMs = 250;

// clang-format off
struct SpeedRow { long baud; speed_t code; };
const SpeedRow kSpeeds[] = {
    {1200, B1200},     {2400, B2400},     {4800, B4800},   {9600, B9600},
    {19200, B19200},   {38400, B38400},   {57600, B57600}, {115200, B115200},
    {230400, B230400},
};
// clang-format on

bool speedOf(long baud, speed_t &code) {
    for (const SpeedRow &row : kSpeeds) {
        if (row.baud != baud) continue;
        code = row.code;
        return true;
    }
    return false;
}

bool lineSettings(int fd, const LineSettings &s) {
    termios t{};
    speed_t speed = 0;
    if (!speedOf(s.baudRate, speed) || s.dataBits < 5 || s.dataBits > 8) return false;
    if (tcgetattr(fd, &t) != 0) return false;
    cfmakeraw(&t);
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= CLOCAL | CREAD | sizes[s.dataBits - 5];
    if (s.parity != 0) t.c_cflag |= PARENB | (s.parity == 1 ? PARODD : 0);
    if (s.stopBits == 2) t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cc[VMIN] = 1;  // with O_NONBLOCK an empty line reads as EAGAIN
    t.c_cc[VTIME] = 0;
    return cfsetispeed(&t, speed) == 0 && cfsetospeed(&t, speed) == 0 &&
           tcsetattr(fd, TCSANOW, &t) == 0;
}

bool nothingNow(long n) {
    return n == 0 || (n < 0 && (errno == EAGAIN || errno == EINTR));
}

class DescriptorLine;

std::vector<DescriptorLine *> &restingLines() {
    static std::vector<DescriptorLine *> lines;
    return lines;
}

class DescriptorLine : public Transport {
    friend void platform::endReadRests();

public:
    ~DescriptorLine() override { close(); }

    bool open(const LineSettings &s) override {
        close();
        device_ = s.device;
        fd_ = ::open(s.device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0) return fail(std::strerror(errno));
#ifdef TIOCEXCL
        ioctl(fd_, TIOCEXCL);  // one program per port; refused by some devices, harmless
#endif
        if (!lineSettings(fd_, s)) return fail("line settings refused");
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read);
        QObject::connect(notifier_, &QSocketNotifier::activated, [this] { readable(); });
        collectTimer_ = new QTimer;
        collectTimer_->setSingleShot(true);
        QObject::connect(collectTimer_, &QTimer::timeout, [this] { resume(); });
        error_.clear();
        return true;
    }

    void close() override {
        if (fd_ < 0) return;
        // Deleted later: close() may run inside the notifier's own activation.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        collectTimer_->stop();
        collectTimer_->deleteLater();
        endRest();
        notifier_ = nullptr;
        collectTimer_ = nullptr;
#ifdef TIOCNXCL
        ioctl(fd_, TIOCNXCL);
#endif
        ::close(fd_);
        fd_ = -1;
        held_.clear();
        head_ = 0;
    }

    bool isOpen() const override {
        return fd_ >= 0;
    }

    long queued() override {
        if (fd_ < 0) return -1;
        int os = 0;
        if (ioctl(fd_, FIONREAD, &os) != 0) os = 0;
        // An empty line is asked whether it is still there, so a poller learns of a hang-up
        // at once rather than at the next turn of the event loop.
        if (os == 0 && held() == 0 && lossSuspected() && lostNow(0)) return -1;
        return static_cast<long>(held()) + os;
    }

    long read(char *buffer, long count) override {
        if (fd_ < 0) return -1;
        long n = std::min<long>(count, static_cast<long>(held()));
        if (n > 0) std::memcpy(buffer, held_.data() + head_, static_cast<size_t>(n));
        head_ += static_cast<size_t>(n);
        while (n < count) {
            ssize_t got = ::read(fd_, buffer + n, static_cast<size_t>(count - n));
            if (got <= 0) break;  // nothing more now; a lost device is the notifier's to judge
            n += got;
        }
        if (held() < kHoldLimit && !paused_) notifier_->setEnabled(true);
        return n;
    }

    // Returns once the line has carried the bytes (or the time-out ran out), so the next
    // sender's discarding of the output queue never cuts a frame short.
    long write(const char *data, long count, int timeoutMs) override {
        if (fd_ < 0) return -1;
        QElapsedTimer clock;
        clock.start();
        long done = 0;
        while (done < count) {
            ssize_t n = ::write(fd_, data + done, static_cast<size_t>(count - done));
            if (n > 0) done += n;
            if (n < 0 && errno != EAGAIN && errno != EINTR) break;
            if (n > 0 || clock.elapsed() >= timeoutMs) continue;
            pollfd p{fd_, POLLOUT, 0};
            ::poll(&p, 1, static_cast<int>(timeoutMs - clock.elapsed()));
            if (clock.elapsed() >= timeoutMs) break;
        }
        if (done == 0 && count > 0) return failedWrite();
        return done - std::min(done, waitForLine(clock, timeoutMs));
    }

    void flushInput() override {
        if (fd_ < 0) return;
        held_.clear();
        head_ = 0;
        tcflush(fd_, TCIFLUSH);
        if (!paused_) notifier_->setEnabled(true);
    }

    // Writes go straight to the driver, so nothing is held here: what the driver took is
    // on its way to the camera (on a pseudo-terminal, already with the far end) and stays.
    void flushOutput() override {}

    std::string errorText() const override {
        return error_;
    }

private:
    size_t held() const {
        return held_.size() - head_;
    }

    bool fail(const std::string &why) {
        error_ = why;
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        return false;
    }

    long failedWrite() {
        int writeErrno = errno;
        if (!lostNow(writeErrno)) error_ = std::strerror(writeErrno);
        return -1;
    }

    // True, after closing the line and telling the owner once, when the device itself says
    // it is gone.
    bool lostNow(int ioErrno) {
        std::string why = lostReason(ioErrno);
        if (why.empty()) return false;
        close();
        error_ = why;
        if (onLost) onLost(why);
        return true;
    }

    // The notifier saw the descriptor readable: take in what the OS holds and tell the
    // reader; on a busy line wait a moment before the next read so arrivals collect.
    void readable() {
        if (head_ > 0) held_.erase(held_.begin(), held_.begin() + static_cast<long>(head_));
        head_ = 0;
        size_t before = held();
        long last = 0;
        while (held() < kHoldLimit) {
            size_t at = held_.size();
            held_.resize(at + kChunk);
            last = ::read(fd_, held_.data() + at, kChunk);
            held_.resize(at + static_cast<size_t>(std::max(0L, last)));
            if (last < static_cast<long>(kChunk)) break;
        }
        if (held() == before) return nothingRead(last);
        if (held() >= kHoldLimit) notifier_->setEnabled(false);
        if (sinceLast_.isValid() && sinceLast_.elapsed() < kBusyMs) pause();
        sinceLast_.start();
        if (onReadyRead) onReadyRead();
    }

    void pause() {
        if (!paused_) restingLines().push_back(this);
        paused_ = true;
        notifier_->setEnabled(false);
        collectTimer_->start(kCollectMs);
    }

    void resume() {
        endRest();
        if (collectTimer_) collectTimer_->stop();
        if (fd_ >= 0 && held() < kHoldLimit) notifier_->setEnabled(true);
    }

    void endRest() {
        paused_ = false;
        auto &lines = restingLines();
        lines.erase(std::remove(lines.begin(), lines.end(), this), lines.end());
    }

    // Whether the empty line may be gone: the descriptor reports hang-up or error, or the
    // device node is due to be looked for.
    bool lossSuspected() {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLNVAL | POLLERR))) return true;
        if (nodeChecked_.isValid() && nodeChecked_.elapsed() < kNodeCheckMs) return false;
        nodeChecked_.start();
        return true;
    }

    // A notification that found nothing: another read got there first, or the device is
    // gone. Only the device's own state decides.
    void nothingRead(long result) {
        int readErrno = result < 0 ? errno : 0;
        lostNow(result < 0 && !nothingNow(result) ? readErrno : 0);
    }

    std::string lostReason(int readErrno) const {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLNVAL))) return "device hung up";
        struct stat st {};
        if (::stat(device_.c_str(), &st) != 0 && errno == ENOENT) return "device removed";
        if ((p.revents & POLLERR) || readErrno == EIO || readErrno == ENXIO || readErrno == ENODEV)
            return "I/O error";
        return {};
    }

    // Bytes the driver still holds for the line once the time is up (0 when all went out).
    long waitForLine(const QElapsedTimer &clock, int timeoutMs) {
        int pending = 0;
        while (ioctl(fd_, TIOCOUTQ, &pending) == 0 && pending > 0) {
            if (clock.elapsed() >= timeoutMs) return pending;
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 1);
        }
        return 0;
    }

    int fd_ = -1;
    std::string device_;
    std::string error_;
    std::vector<char> held_;  // taken from the OS, not yet read; starts at head_
    size_t head_ = 0;
    QSocketNotifier *notifier_ = nullptr;
    QTimer *collectTimer_ = nullptr;
    QElapsedTimer sinceLast_;
    QElapsedTimer nodeChecked_;
    bool paused_ = false;
};

}  // namespace

void endReadRests() {
    std::vector<DescriptorLine *> lines = restingLines();
    for (DescriptorLine *line : lines)
        line->resume();
}

std::unique_ptr<Transport> makeSerialTransport() {
    return std::make_unique<DescriptorLine>();
}

}  // namespace platform

#endif  // Q_OS_UNIX
