// Routing and reply scheduling of one camera.
// Message: 8x <payload> FF. Replies: y0 4z FF acknowledge, y0 5z FF completion (socket z),
// y0 50 ... FF answer, y0 6z ee FF error (01 length, 02 syntax, 03 buffer full,
// 04 cancelled, 05 no socket, 41 not executable).
#include "sim/engine/camera.h"

#include <algorithm>

#include "visca/command_table.h"
#include "visca/header.h"
#include "visca/inquiry_table.h"
#include "visca/replies.h"

namespace sim {
namespace {

// Byte 2 of the inquiry, compared in handle() with byte 2 of a command: both carry the setting's
// code in the same place.
constexpr std::uint8_t kPowerCode = visca::inquiryNamed("power").code[2];
constexpr int kPowerOn = visca::valueNamed(visca::kPower, "on");

using visca::errorByte;
using visca::kNoSocket;

constexpr const visca::CommandRow &kInterfaceClear = visca::commandNamed("Interface Clear");
constexpr const visca::CommandRow &kTest = visca::commandNamed("Test");
constexpr const visca::CommandRow &kChipCommand = visca::commandNamed("Chip Command");

}  // namespace

// Searched from the top, and the first match wins: a row that takes any second byte hides later
// rows with the same first byte. Interface clear, cancel and inquiries also work while the camera
// is off.
const Camera::Route Camera::kRoutes[] = {
    {kInterfaceClear.pattern[0], kInterfaceClear.pattern[1], false, false, &Camera::interfaceClear},
    {visca::cancelByte(1), 0x00, true, false, &Camera::cancel},
    {visca::cancelByte(2), 0x00, true, false, &Camera::cancel},
    {visca::kCameraFamily[0], visca::kCameraFamily[1], false, true, &Camera::cameraCommand},
    {visca::kPanTiltFamily[0], visca::kPanTiltFamily[1], false, true, &Camera::panTiltCommand},
    {kTest.pattern[0], kTest.pattern[1], false, true, &Camera::testCommand},
    {kChipCommand.pattern[0], 0x00, true, true, &Camera::imageCommand},
    {visca::kInquiryFamily[0], 0x00, true, false, &Camera::inquiry},
};

// `address` counts from 1. The two generators get different seeds, so dropped acknowledges and
// garbage do not disturb each other: seed 1 and address 2 give 18 and 26. The counter behind
// `order` is not owned and must outlive the camera.
Camera::Camera(int address, const ChainConfig &config, std::uint64_t *order)
    : address_(address),
      ackDelayMs_(config.ackDelayMs),
      completionMs_(config.completionMs),
      fault_(config.faults[address - 1]),
      dropRng_(config.seed * 16 + static_cast<std::uint32_t>(address)),
      garbageRng_(config.seed * 16 + 8 + static_cast<std::uint32_t>(address)),
      order_(order) {}

void Camera::handle(std::span<const std::uint8_t> message, TimeMs nowMs) {
    // The message must hold at least header and terminator, or the length wraps around. With just
    // those two the payload is empty and ends as a syntax error.
    const Payload payload = message.subspan(1, message.size() - 2);
    const Route *route = findRoute(payload);
    if (route == nullptr) {
        rejectSyntax(nowMs);
        return;
    }
    // The one command of the power-needing routes that a switched-off camera lets through; without
    // this it could not be switched on again by command.
    const bool powerOn = payload.size() == 4 && payload[2] == kPowerCode &&
                         payload[3] == kPowerOn && route->handler == &Camera::cameraCommand;
    if (route->needsPower && !poweredOn() && !powerOn) {
        answerAtAck({errorByte(1), visca::kNotExecutable}, nowMs);
        return;
    }
    (this->*route->handler)(payload, nowMs);
}

const Camera::Route *Camera::findRoute(Payload payload) const {
    if (payload.empty()) return nullptr;
    for (const Route &route : kRoutes) {
        if (payload[0] != route.first) continue;
        // Decided before the second byte is looked at, since a cancel has only one.
        if (route.anySecond) return &route;
        if (payload.size() >= 2 && payload[1] == route.second) return &route;
    }
    return nullptr;
}

void Camera::rejectSyntax(TimeMs nowMs) {
    answerAtAck({errorByte(0), visca::kSyntaxError}, nowMs);
}

void Camera::rejectOverlong(TimeMs nowMs) {
    answerAtAck({errorByte(0), visca::kMessageLength}, nowMs);
}

void Camera::clearActivity(TimeMs nowMs) {
    // Replies already due at nowMs but not yet taken stay and still go out.
    std::erase_if(pending_, [nowMs](const Pending &p) { return p.dueMs > nowMs; });
    busyUntil_.fill(0);
    panTilt_.stop(nowMs);
    panTiltSocket_ = 0;
}

void Camera::interfaceClear(Payload payload, TimeMs nowMs) {
    // The route matched two bytes only; the length is tested first so that the third can be read.
    if (payload.size() != kInterfaceClear.patternLength ||
        payload[2] != kInterfaceClear.pattern[2]) {
        rejectSyntax(nowMs);
        return;
    }
    clearActivity(nowMs);
    answerNow({visca::kAnswerByte}, nowMs);
}

void Camera::cancel(Payload payload, TimeMs nowMs) {
    if (payload.size() != 1) {
        rejectSyntax(nowMs);
        return;
    }
    const int socket = payload[0] & 0x0F;
    const std::uint8_t code = errorByte(socket);
    if (busyUntil_[socket - 1] <= nowMs) {
        answerAtAck({code, kNoSocket}, nowMs);
        return;
    }
    // Only the completion carries the socket number. An acknowledge still waiting is filed under 0
    // and goes out before the cancel's reply: with a 20 ms delay, a command at 100 and its cancel
    // at 110 give replies at 120 and 130.
    std::erase_if(pending_, [socket](const Pending &p) { return p.socket == socket; });
    busyUntil_[socket - 1] = 0;
    // panTiltSocket_ names the latest move, so cancelling an earlier one does not stop the motion.
    if (panTiltSocket_ == socket) {
        panTilt_.stop(nowMs);
        panTiltSocket_ = 0;
    }
    answerAtAck({code, visca::kCancelled}, nowMs);
}

// The lower free socket, or 0 when both are busy. Nothing is reserved here; accept() does that by
// setting busyUntil_.
int Camera::freeSocket(TimeMs nowMs) const {
    for (int socket = 1; socket <= 2; ++socket) {
        if (busyUntil_[socket - 1] <= nowMs) return socket;
    }
    return 0;
}

void Camera::accept(TimeMs nowMs, TimeMs actionMs) {
    const int socket = freeSocket(nowMs);
    if (socket == 0) {
        answerAtAck({errorByte(0), visca::kBufferFull}, nowMs);
        return;
    }
    const TimeMs ackMs = ackTime(nowMs);
    // A dropped acknowledge changes nothing else: the socket is still taken and the completion
    // still comes.
    if (!chance(fault_.dropProbability)) {
        schedule(ackMs, {visca::acknowledgeByte(socket)}, 0);
    }
    // The socket is free from the moment its completion is due: at 1000 with a 20 ms delay and a
    // 500 ms action, acknowledge at 1020, completion and free socket at 1520.
    busyUntil_[socket - 1] = ackMs + actionMs;
    schedule(ackMs + actionMs, {visca::completionByte(socket)}, socket);
}

void Camera::acceptMove(TimeMs nowMs, PanTiltPoint target, int panSpeed, int tiltSpeed) {
    // Checked before moveTo() so that a refused move leaves the motion alone. accept() asks again
    // with the same time and gets the same socket, as nothing in between changes busyUntil_.
    const int socket = freeSocket(nowMs);
    if (socket == 0) {
        answerAtAck({errorByte(0), visca::kBufferFull}, nowMs);
        return;
    }
    const TimeMs moveMs = panTilt_.moveTo(target, panSpeed, tiltSpeed, ackTime(nowMs));
    panTiltSocket_ = socket;
    accept(nowMs, moveMs);
}

void Camera::answerNow(std::vector<std::uint8_t> body, TimeMs nowMs) {
    schedule(nowMs, std::move(body), 0);
}

void Camera::answerAtAck(std::vector<std::uint8_t> body, TimeMs nowMs) {
    schedule(ackTime(nowMs), std::move(body), 0);
}

void Camera::schedule(TimeMs dueMs, std::vector<std::uint8_t> body, int socket) {
    // Every reply passes here, so a silent camera still carries out commands and occupies sockets.
    if (fault_.silent) return;
    pending_.push_back(Pending{dueMs, (*order_)++, std::move(body), socket});
}

TimeMs Camera::ackTime(TimeMs nowMs) const {
    return nowMs + ackDelayMs_ + fault_.lateMs;
}

bool Camera::chance(double probability) {
    if (probability <= 0.0) return false;
    constexpr double kRange = 4294967296.0;  // 2^32, mt19937 draws 32 bits
    // The quotient is at least 0 and below 1, so a probability of 1 always hits; 0.25 hits for
    // draws below 1073741824.
    return static_cast<double>(dropRng_()) / kRange < probability;
}

DueReply Camera::wrap(const Pending &pending) {
    DueReply reply;
    reply.dueMs = pending.dueMs;
    reply.order = pending.order;
    reply.split = fault_.split;
    reply.camera = address_;
    if (fault_.garbage) {
        const int count = 1 + static_cast<int>(garbageRng_() % 3);
        for (int i = 0; i < count; ++i) {
            // The remainder is at most 0xFE, so the garbage never holds a terminator and runs into
            // the reply behind it.
            reply.bytes.push_back(static_cast<std::uint8_t>(garbageRng_() % 0xFF));
        }
    }
    // Only the header lies about the sender; reply.camera keeps the real address.
    const int from = fault_.wrongAddress != 0 ? fault_.wrongAddress : address_;
    reply.bytes.push_back(visca::replyHeader(from));
    reply.bytes.insert(reply.bytes.end(), pending.body.begin(), pending.body.end());
    reply.bytes.push_back(visca::kTerminator);
    return reply;
}

void Camera::takeDue(TimeMs nowMs, std::vector<DueReply> &out) {
    auto due = std::stable_partition(pending_.begin(), pending_.end(),
                                     [nowMs](const Pending &p) { return p.dueMs <= nowMs; });
    // pending_ is in scheduling order, not time order: a completion due at 1520 may stand before
    // an acknowledge due at 1100. At equal times the counter decides, which puts an acknowledge
    // before its completion when the action takes 0 ms.
    std::sort(pending_.begin(), due, [](const Pending &a, const Pending &b) {
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.order < b.order;
    });
    for (auto it = pending_.begin(); it != due; ++it)
        out.push_back(wrap(*it));
    pending_.erase(pending_.begin(), due);
}

std::optional<TimeMs> Camera::nextDue() const {
    if (pending_.empty()) return std::nullopt;
    return std::min_element(pending_.begin(), pending_.end(),
                            [](const Pending &a, const Pending &b) { return a.dueMs < b.dueMs; })
        ->dueMs;
}

// A setting without a stored value reads as the inquiry table's power-up value, whatever the
// index, or 0 when the table lacks the code. Code 0x47 with index 1 is stored under 0x4701.
int Camera::value(std::uint8_t code, std::uint8_t index) const {
    const auto it = values_.find((unsigned{code} << 8) | index);
    if (it != values_.end()) return it->second;
    const visca::InquiryRow *row = visca::findCameraInquiry(code);
    return row == nullptr ? 0 : row->powerUp;
}

bool Camera::poweredOn() const {
    return value(kPowerCode) == kPowerOn;
}

// Empty when the register has no entry, which keeps it apart from a stored 0.
std::optional<std::uint8_t> Camera::imageRegister(unsigned reg) const {
    const auto it = registers_.find(reg);
    if (it == registers_.end()) return std::nullopt;
    return it->second;
}

}  // namespace sim
