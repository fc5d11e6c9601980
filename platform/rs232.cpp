/*
 * Keeps a table of ports by number and hands each call on to the transport line behind that
 * number. Opening picks the line, ties its events to the port number and stores a fresh record;
 * reads, writes and settings then find that record through one lookup and return -3 when no open
 * line is there. Arrivals go from the line's read notification to the installed callback, which
 * takes them with ComRd, and the amount it took decides whether it is called again. No lock guards
 * the tables, so the calls belong on one thread.
 */
#include "platform/rs232.h"

#include <QtGlobal>
#include <algorithm>
#include <chrono>
#include <map>
#include <thread>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

#include "platform/event_relay.h"

namespace {

// Also returned when an open line answers a queue query, read or write with a negative count.
constexpr int kPortNotOpen = -3;
constexpr int kCannotOpen = -2;

struct PortRec {
    std::unique_ptr<platform::Transport> line;
    ComCallbackPtr callback = nullptr;
    void *callbackData = nullptr;
    int eventMask = 0;
    int timeoutMs = 5000;
    // Holds a port to one posted delivery at a time.
    bool notifyPending = false;
    bool inCallback = false;
    unsigned long long bytesRead = 0;  // by ComRd, since the port opened
    std::string device;                // what it opened
};

std::map<int, PortRec> &ports() {
    static std::map<int, PortRec> table;
    return table;
}

// A port number is in this map or in lineMap(), not both: setting one mapping erases the other.
std::map<int, std::string> &deviceMap() {
    static std::map<int, std::string> table;
    return table;
}

std::map<int, std::shared_ptr<platform::InProcessLine>> &lineMap() {
    static std::map<int, std::shared_ptr<platform::InProcessLine>> table;
    return table;
}

std::function<void(int, const std::string &)> &lostHandler() {
    static std::function<void(int, const std::string &)> handler;
    return handler;
}

std::function<void(int, const std::string &)> &noticeHandler() {
    static std::function<void(int, const std::string &)> handler;
    return handler;
}

// Read when a port opens, so a change leaves ports already open as they are.
int &networkReplyTimeoutMs() {
    static int milliseconds = platform::LineSettings{}.replyTimeoutMs;
    return milliseconds;
}

// A line that closed itself after a loss keeps its record until CloseCom, yet counts as not open
// here. The pointer dies with the record, so look it up again after anything that may close the
// port.
PortRec *openPort(int n) {
    auto it = ports().find(n);
    return it != ports().end() && it->second.line && it->second.line->isOpen() ? &it->second
                                                                               : nullptr;
}

void postNotify(int n);

// Runs the receive callback while characters wait; once more, from the event loop, if the
// callback took only part of what waited when it began. What arrived while it ran is told
// by the line's own read notification, which on a busy line comes after the line's rest:
// chasing each new arrival from here would read a busy line a few bytes at a time.
void deliver(int n) {
    PortRec *port = openPort(n);
    if (!port || !port->callback || !(port->eventMask & LWRS_RXCHAR)) return;
    long before = port->line->queued();
    if (before <= 0) return;
    const unsigned long long readBefore = port->bytesRead;
    port->inCallback = true;
    port->callback(n, LWRS_RXCHAR, port->callbackData);
    // The callback may have closed the port, which frees the record, so the old pointer must not
    // be used.
    port = openPort(n);
    if (!port) return;
    port->inCallback = false;
    const unsigned long long taken = port->bytesRead - readBefore;
    // With 100 bytes waiting, a callback that took 60 is called again for the rest; one that took
    // all 100 is not, even if 20 more came meanwhile. One that took nothing is not called again
    // from here either, or it would be posted without end.
    if (taken > 0 && taken < static_cast<unsigned long long>(before) && port->line->queued() > 0)
        postNotify(n);
}

void postNotify(int n) {
    PortRec *p = openPort(n);
    if (!p || p->notifyPending) return;
    p->notifyPending = true;
    // The number is captured instead of the record, since the port may be closed before the event
    // loop gets here. The flag is cleared before delivering so that deliver can post the next
    // round.
    platform::EventRelay::instance().post([n] {
        PortRec *port = openPort(n);
        if (!port) return;
        port->notifyPending = false;
        deliver(n);
    });
}

// Characters arrived (told from the event loop by the line's read notification): the
// callback runs at once, or after the current one when the notice comes from inside it.
void notify(int n) {
    PortRec *p = openPort(n);
    if (!p || p->notifyPending) return;
    // Posting keeps the callback from being entered a second time while it still runs.
    if (p->inCallback)
        postNotify(n);
    else
        deliver(n);
}

}  // namespace

namespace platform {

void mapPortToDevice(int portNumber, const std::string &device) {
    lineMap().erase(portNumber);
    deviceMap()[portNumber] = device;
}

void mapPortToLine(int portNumber, std::shared_ptr<InProcessLine> line) {
    deviceMap().erase(portNumber);
    lineMap()[portNumber] = std::move(line);
}

void clearPortMap() {
    deviceMap().clear();
    lineMap().clear();
}

std::string portDevice(int portNumber) {
    // An in-process mapping has no entry in deviceMap(), so such a port goes by the system's
    // default name.
    if (PortRec *open = openPort(portNumber); open && !open->device.empty()) return open->device;
    auto it = deviceMap().find(portNumber);
    if (it != deviceMap().end()) return it->second;
#ifdef _WIN32
    return "COM" + std::to_string(portNumber);
#else
    return "/dev/ttyS" + std::to_string(portNumber - 1);
#endif
}

bool parsePortMapping(const std::string &text, int &portNumber, std::string &device) {
    size_t eq = text.find('=');
    if (eq == std::string::npos || eq == 0 || eq + 1 >= text.size()) return false;
    int n = 0;
    for (size_t i = 0; i < eq; ++i) {
        // The limit is tested before the next digit is added, so n stays at or below 99999 and
        // cannot overflow.
        if (text[i] < '0' || text[i] > '9' || n > 9999) return false;
        n = n * 10 + (text[i] - '0');
    }
    if (n < 1) return false;
    // The outputs are written only on success: "3=/dev/ttyUSB0" gives 3 and "/dev/ttyUSB0". The
    // split is at the first '=', so the device may contain more of them.
    portNumber = n;
    device = text.substr(eq + 1);
    return true;
}

void setPortLostHandler(std::function<void(int, const std::string &)> handler) {
    lostHandler() = std::move(handler);
}

void setPortNoticeHandler(std::function<void(int, const std::string &)> handler) {
    noticeHandler() = std::move(handler);
}

void setNetworkReplyTimeout(int milliseconds) {
    networkReplyTimeoutMs() = milliseconds;
}

}  // namespace platform

int OpenComConfig(int portNumber, const char *deviceName, long baudRate, int parity, int dataBits,
                  int stopBits, int, int) {
    // The old line has to let go of the device before it is opened again. If the new open fails,
    // the port therefore ends up closed.
    CloseCom(portNumber);
    platform::LineSettings s;
    s.device = deviceName && *deviceName ? deviceName : platform::portDevice(portNumber);
    s.baudRate = baudRate;
    s.parity = parity;
    s.dataBits = dataBits;
    s.stopBits = stopBits;
    s.replyTimeoutMs = networkReplyTimeoutMs();
    s.connectWaitMs = 0;  // the window goes on while a network camera is reached
    const bool named = deviceName && *deviceName;  // a name given beats the port's mapping
    auto line = !named && lineMap().count(portNumber)
                    ? platform::makeInProcessTransport(lineMap()[portNumber])
                    : platform::makeTransport(s.device);
    if (!line->open(s)) return kCannotOpen;
    line->onReadyRead = [portNumber] { notify(portNumber); };
    // Posted because the handler may close or reopen the port, which would destroy the line while
    // it is still inside this call. The text is copied as the reference may not last until then.
    line->onLost = [portNumber](const std::string &why) {
        platform::EventRelay::instance().post([portNumber, why] {
            if (lostHandler()) lostHandler()(portNumber, why);
        });
    };
    line->onNotice = [portNumber](const std::string &text) {
        platform::EventRelay::instance().post([portNumber, text] {
            if (noticeHandler()) noticeHandler()(portNumber, text);
        });
    };
    PortRec &rec = ports()[portNumber];
    // Callback, mask and time-out go back to their defaults, so InstallComCallback and SetComTime
    // must be called again after each open.
    rec = PortRec{};
    rec.line = std::move(line);
    rec.device = s.device;
    return 0;
}

int CloseCom(int portNumber) {
    // Searches the table directly, so the record of a line already lost can be removed too.
    auto it = ports().find(portNumber);
    if (it == ports().end()) return kPortNotOpen;
    if (it->second.line) it->second.line->close();
    ports().erase(it);
    return 0;
}

int SetComTime(int portNumber, double timeoutSeconds) {
    PortRec *p = openPort(portNumber);
    if (!p) return kPortNotOpen;
    // Only ComWrt uses this limit; 0.25 s becomes 250 ms, and fractions of a millisecond are cut
    // off.
    p->timeoutMs = static_cast<int>(timeoutSeconds * 1000.0);
    return 0;
}

int SetXMode(int portNumber, int) {
    // The mode is ignored; the result only tells whether the port is open.
    return openPort(portNumber) ? 0 : kPortNotOpen;
}
int SetCTSMode(int portNumber, int) {
    return openPort(portNumber) ? 0 : kPortNotOpen;
}

int InstallComCallback(int portNumber, int eventMask, int, int, ComCallbackPtr callback,
                       void *callbackData) {
    PortRec *p = openPort(portNumber);
    if (!p) return kPortNotOpen;
    // A zero mask or a null callback removes the installed one.
    p->eventMask = callback ? eventMask : 0;
    p->callback = eventMask ? callback : nullptr;
    p->callbackData = callbackData;
    // Bytes that came before there was a callback were told to nobody, so they are announced now,
    // from the event loop and not from inside this call.
    if (p->callback && p->line->queued() > 0) postNotify(portNumber);
    return 0;
}

int GetInQLen(int portNumber) {
    PortRec *p = openPort(portNumber);
    if (!p) return kPortNotOpen;
    long n = p->line->queued();
    return n < 0 ? kPortNotOpen : static_cast<int>(n);
}

int ComRd(int portNumber, char *buffer, int count) {
    PortRec *p = openPort(portNumber);
    if (!p) return kPortNotOpen;
    long n = p->line->read(buffer, count);
    // deliver compares this count before and after the callback to learn how much was taken.
    if (n > 0) p->bytesRead += static_cast<unsigned long long>(n);
    return n < 0 ? kPortNotOpen : static_cast<int>(n);
}

namespace platform {

std::vector<Arrival> lastReadArrivals(int portNumber) {
    PortRec *p = openPort(portNumber);
    if (!p) return {};
    return p->line->lastArrivals();
}

void restWatchingLines(double seconds) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(seconds));
    std::vector<Transport *> quiet;  // took nothing when readable: not watched again now
    for (auto now = Clock::now(); now < until; now = Clock::now()) {
        // Rounded up: 0.4 ms left would otherwise become a zero wait and the loop would spin until
        // the end.
        const int leftMs = static_cast<int>(
            std::chrono::ceil<std::chrono::milliseconds>(until - now).count());
#ifdef Q_OS_UNIX
        std::vector<pollfd> fds;
        std::vector<Transport *> lines;
        for (auto &[number, port] : ports()) {
            Transport *line = port.line.get();
            // A negative descriptor marks a line that is not to be watched here.
            if (!line || !line->isOpen() || line->restWatchDescriptor() < 0) continue;
            if (std::find(quiet.begin(), quiet.end(), line) != quiet.end()) continue;
            fds.push_back({line->restWatchDescriptor(), POLLIN, 0});
            lines.push_back(line);
        }
        if (fds.empty()) {
            std::this_thread::sleep_until(until);
            return;
        }
        // A time-out or an interrupted wait goes back to the loop condition, which decides whether
        // time is left.
        if (::poll(fds.data(), fds.size(), leftMs) <= 0) continue;
        // A line that is ready but yields nothing, as after a hang-up, would make each further
        // poll return at once, so it is left out for the rest of this call.
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents != 0 && !lines[i]->takeWaiting()) quiet.push_back(lines[i]);
#else
        std::this_thread::sleep_for(std::chrono::milliseconds(leftMs));
#endif
    }
}

std::int64_t lineClockUs(int portNumber) {
    PortRec *p = openPort(portNumber);
    // A port that is not open gets the steady clock's time, not an error code.
    return p ? p->line->clockUs() : steadyUs();
}

}  // namespace platform

int ComWrt(int portNumber, const char *buffer, int count) {
    PortRec *p = openPort(portNumber);
    if (!p) return kPortNotOpen;
    // The count can be smaller than asked for when the port's time-out runs out first.
    long n = p->line->write(buffer, count, p->timeoutMs);
    return n < 0 ? kPortNotOpen : static_cast<int>(n);
}

int FlushInQ(int portNumber) {
    PortRec *p = openPort(portNumber);
    if (!p) return kPortNotOpen;
    p->line->flushInput();
    return 0;
}

int FlushOutQ(int portNumber) {
    PortRec *p = openPort(portNumber);
    if (!p) return kPortNotOpen;
    // What is dropped is up to the line: the POSIX serial line discards nothing here.
    p->line->flushOutput();
    return 0;
}
