// Serial line on a POSIX descriptor (serial devices, USB adapters, pseudo-terminals).
// This layer is the only reader of the descriptor: a reader thread waits on it and takes
// in what the OS holds the moment it arrives, each run of bytes stamped with the steady
// clock, whatever the program's own thread is doing (a wait's pause sleeps); the owner is
// told from the event loop. The queue length and reads never touch error states. An empty
// or would-block read means only "nothing now"; whether the device went away is judged by
// the device itself (the descriptor reporting hang-up or error, the device node gone, an
// I/O error), and then the line is closed once and the reason named.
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
#include <QObject>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/transport.h"

namespace platform {

namespace {

constexpr size_t kChunk = 4096;
// Past this many bytes taken in and not yet read, the OS keeps the rest (it is counted
// by queued() all the same), so a port nobody reads holds a bounded amount here.
constexpr size_t kHoldLimit = 64 * 1024;
// A busy line is told to its owner at most once in this long, so a stream of small arrivals
// costs the program's thread one wake-up per interval instead of one per arrival (the
// reader thread still stamps each arrival). Explicit event processing ends the rest
// (endReadRests), so a wait that processes events after its pause still hears of what
// arrived during the pause at once.
constexpr int kCollectMs = 40;
// A line told of this recently is busy: each telling is followed by a rest. A reply on a
// line quiet for longer is told at once.
constexpr int kBusyMs = 100;
// After each take, the reader thread lets arrivals gather this long: a stamp is at most
// this late, and a line at full rate wakes the thread at most a thousand times a second.
constexpr int kGatherMs = 1;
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

// Every open line, so that explicit event processing tells each what it holds.
std::vector<DescriptorLine *> &openLines() {
    static std::vector<DescriptorLine *> lines;
    return lines;
}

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
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return fail(std::strerror(errno));
        collectTimer_ = new QTimer;
        collectTimer_->setSingleShot(true);
        QObject::connect(collectTimer_, &QTimer::timeout, [this] { resume(); });
        error_.clear();
        stopping_ = false;
        suspended_ = false;
        full_ = false;
        reader_ = std::thread([this] { readLoop(); });
        openLines().push_back(this);
        return true;
    }

    void close() override {
        if (fd_ < 0) return;
        auto &open = openLines();
        open.erase(std::remove(open.begin(), open.end(), this), open.end());
        stopping_ = true;
        wakeReader();
        if (reader_.joinable()) reader_.join();
        // Deleted later: close() may run inside the timer's own time-out.
        collectTimer_->stop();
        collectTimer_->deleteLater();
        endRest();
        collectTimer_ = nullptr;
        notifyPending_ = false;
        ::close(wake_[0]);
        ::close(wake_[1]);
        wake_[0] = wake_[1] = -1;
#ifdef TIOCNXCL
        ioctl(fd_, TIOCNXCL);
#endif
        ::close(fd_);
        fd_ = -1;
        held_.clear();
    }

    bool isOpen() const override {
        return fd_ >= 0;
    }

    long queued() override {
        if (fd_ < 0) return -1;
        // What the OS holds and the reader thread has not taken yet is taken here (the thread
        // may not have run since it came): the owner is told at the next turn of the event
        // loop, as if the thread had taken it.
        const long held = takeInWaiting();
        // An empty line is asked whether it is still there, so a poller learns of a hang-up
        // at once rather than at the next turn of the event loop.
        if (held == 0 && lossSuspected() && lostNow(0)) return -1;
        return held;
    }

    long read(char *buffer, long count) override {
        if (fd_ < 0) return -1;
        std::lock_guard<std::mutex> lock(mutex_);
        long n = held_.take(buffer, count, arrivals_);
        // What the reader thread has not taken in yet is read here, under the same lock, so
        // the bytes keep their order.
        while (n < count) {
            const ssize_t got = ::read(fd_, buffer + n, static_cast<size_t>(count - n));
            if (got <= 0) break;  // nothing more now; a lost device is the reader's to judge
            arrivals_.push_back({static_cast<long>(got), steadyUs()});
            n += got;
        }
        if (full_ && held_.size() < static_cast<long>(kHoldLimit)) {
            full_ = false;
            wakeReader();
        }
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
        std::lock_guard<std::mutex> lock(mutex_);
        held_.clear();
        tcflush(fd_, TCIFLUSH);
        if (full_) {
            full_ = false;
            wakeReader();
        }
    }

    // Writes go straight to the driver, so nothing is held here: what the driver took is
    // on its way to the camera (on a pseudo-terminal, already with the far end) and stays.
    void flushOutput() override {}

    std::string errorText() const override {
        return error_;
    }

    // Explicit event processing: what the line holds is told now, as a read notification
    // would tell it at this turn of the event loop, however far the reader thread has got.
    void tellNow() {
        if (paused_) return resume();
        if (fd_ < 0 || takeInWaiting() <= 0 || heldCount() == 0 || !onReadyRead) return;
        sinceLast_.start();
        onReadyRead();
    }

private:
    long heldCount() {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_.size();
    }

    // Takes in what the OS holds now (up to the hold's limit); the bytes waiting after it.
    long takeInWaiting() {
        long held = 0;
        bool took = false, untold = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            int os = 0;
            while (!full_ && ioctl(fd_, FIONREAD, &os) == 0 && os > 0) {
                char chunk[kChunk];
                const ssize_t n =
                    ::read(fd_, chunk, std::min(sizeof chunk, static_cast<size_t>(os)));
                if (n <= 0) break;
                held_.push(chunk, static_cast<long>(n), steadyUs());
                full_ = held_.size() >= static_cast<long>(kHoldLimit);
                took = true;
            }
            // Past the hold's limit the OS keeps the rest; it is counted all the same.
            if (ioctl(fd_, FIONREAD, &os) != 0) os = 0;
            untold = held_.size() > 0;
            held = held_.size() + os;
        }
        // Whatever is held is told at the next turn of the event loop, also when the reader
        // thread took it and has not told it yet (its telling may come after that turn).
        if (took || untold) notify();
        return held;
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

    // The reader thread: waits on the descriptor (unless the hold is full or the device
    // looked gone) and on the wake pipe; takes in and stamps what arrives.
    void readLoop() {
        for (;;) {
            const bool watch = !full_ && !suspended_;
            pollfd fds[2] = {{watch ? fd_ : -1, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            if (::poll(fds, 2, -1) < 0 && errno != EINTR) return;
            if (fds[1].revents) drainWake();
            if (stopping_) return;
            if (watch && fds[0].revents != 0 && takeIn(fds[0].revents)) gather();
        }
    }

    // Reads what the OS holds into the hold with its stamp; false when nothing came. A
    // descriptor that ends, fails or hangs up with nothing to read may mean the device is
    // gone: the program's thread judges, and the reader waits until told.
    bool takeIn(short revents) {
        long got = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            char chunk[kChunk];
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            const int readErrno = errno;
            if (n > 0) {
                held_.push(chunk, static_cast<long>(n), steadyUs());
                full_ = held_.size() >= static_cast<long>(kHoldLimit);
                got = static_cast<long>(n);
            } else if (!nothingNow(n) || n == 0 || (revents & (POLLHUP | POLLERR | POLLNVAL))) {
                suspended_ = true;
                lastErrno_ = n < 0 ? readErrno : 0;
            }
        }
        if (got > 0 || suspended_) notify();
        return got > 0;
    }

    void gather() {
        pollfd wake{wake_[0], POLLIN, 0};
        ::poll(&wake, 1, kGatherMs);
    }

    void wakeReader() {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(wake_[1], &byte, 1);
    }

    void drainWake() {
        char bytes[64];
        while (::read(wake_[0], bytes, sizeof bytes) > 0) {
        }
    }

    // Tells the program's thread, once until it has heard; not while the line rests (the
    // rest's end tells what came meanwhile), so a busy line wakes that thread rarely.
    void notify() {
        if (paused_) return;
        if (notifyPending_.exchange(true)) return;
        QMetaObject::invokeMethod(&context_, [this] { notified(); }, Qt::QueuedConnection);
    }

    // In the program's thread: the device looked gone, or bytes came; on a busy line the
    // owner is told again only after a rest, so arrivals collect.
    void notified() {
        notifyPending_ = false;
        if (suspended_ && !judgeSuspension()) return;
        if (paused_ || heldCount() == 0) return;
        if (sinceLast_.isValid() && sinceLast_.elapsed() < kBusyMs) pause();
        sinceLast_.start();
        if (onReadyRead) onReadyRead();
    }

    // The reader saw the descriptor end or fail: closed when the device is gone, else the
    // reader waits on it again. False when the line was closed.
    bool judgeSuspension() {
        if (lostNow(lastErrno_)) return false;
        suspended_ = false;
        // A descriptor that keeps failing without the device being gone is looked at again
        // after a rest, never in a spin.
        QTimer::singleShot(kCollectMs, &context_, [this] {
            if (fd_ >= 0) wakeReader();
        });
        return true;
    }

    void pause() {
        if (!paused_) restingLines().push_back(this);
        paused_ = true;
        collectTimer_->start(kCollectMs);
    }

    // The rest ends: what came meanwhile is told now, and a line that brought something rests
    // again, so a busy line is told once a rest.
    void resume() {
        const bool wasPaused = paused_;
        endRest();
        if (collectTimer_) collectTimer_->stop();
        if (!wasPaused || fd_ < 0 || heldCount() == 0 || !onReadyRead) return;
        sinceLast_.start();
        pause();
        onReadyRead();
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
    int wake_[2] = {-1, -1};  // ends the reader thread's wait
    std::string device_;
    std::string error_;
    std::thread reader_;
    std::mutex mutex_;          // the hold, and reads of the descriptor
    ArrivalQueue held_;         // taken from the OS, not yet read
    std::atomic<bool> full_{false};       // the hold is full: the OS keeps the rest
    std::atomic<bool> suspended_{false};  // the descriptor ended or failed: judged first
    std::atomic<bool> stopping_{false};
    std::atomic<bool> notifyPending_{false};
    std::atomic<int> lastErrno_{0};
    // Notifications are delivered through it in the program's thread; one still posted when
    // the line goes is dropped with it (after a close, it finds nothing held).
    QObject context_;
    QTimer *collectTimer_ = nullptr;
    QElapsedTimer sinceLast_;
    QElapsedTimer nodeChecked_;
    std::atomic<bool> paused_{false};  // resting: set and cleared by the program's thread
};

}  // namespace

void endReadRests() {
    const std::vector<DescriptorLine *> lines = openLines();
    for (DescriptorLine *line : lines) {
        // A receive callback may have closed (and so dropped) a line told before it.
        const auto &open = openLines();
        if (std::find(open.begin(), open.end(), line) != open.end()) line->tellNow();
    }
}

std::unique_ptr<Transport> makeSerialTransport() {
    return std::make_unique<DescriptorLine>();
}

}  // namespace platform

#endif  // Q_OS_UNIX
