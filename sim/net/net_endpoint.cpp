// The socket side of one simulated network camera: UDP datagrams unwrapped into the
// chain's input and its replies wrapped with the number of the message they answer, or a
// TCP byte stream passed as it is.
#include "sim/net/net_endpoint.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "visca/header.h"

namespace sim {
namespace {

namespace ip = visca::ip;

// Carries messages between one socket and a one-camera chain, and adds the network faults on the
// way. readable() feeds input to the chain; replies leave later, when emitDue() polls it, so the
// numbers kept in lastSequence_ and socketSequence_ link the two halves for UDP. nextEventTime()
// tells the caller when emitDue() is next needed, for the chain or for a held-back datagram.
// Replies go to the sender of the latest readable datagram, or to the single TCP client.
constexpr TimeMs kHoldBackMs = 20;  // a reordered reply goes at the latest after this
constexpr std::size_t kLargestDatagram = 2048;

[[noreturn]] void fail(const char *what) {
    throw std::system_error(errno, std::generic_category(), what);
}

ChainConfig oneCamera(const ChainConfig &config) {
    ChainConfig one = config;
    one.cameras = 1;
    one.faults = {};
    one.faults[0] = config.faults[0];
    return one;
}

}  // namespace

// Binds before returning, so deviceName() is valid at once. The requested port is added to the
// seed, which gives endpoints on different given ports different random faults.
NetEndpoint::NetEndpoint(const ChainConfig &camera, const NetConfig &net, std::uint16_t port)
    : net_(net), chain_(oneCamera(camera)), random_(camera.seed + port) {
    split_ = camera.faults[0].split;
    const bool udp = net.kind == NetKind::Udp;
    socket_ = ::socket(AF_INET, (udp ? SOCK_DGRAM : SOCK_STREAM) | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket_ < 0) fail("socket");
    const int on = 1;
    setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (inet_pton(AF_INET, net.host.c_str(), &address.sin_addr) != 1) {
        // inet_pton returns 0 for malformed text without setting errno, and fail() reports errno.
        errno = EINVAL;
        fail(("address " + net.host).c_str());
    }
    if (bind(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) fail("bind");
    if (!udp && listen(socket_, 4) != 0) fail("listen");
    socklen_t length = sizeof address;
    // With port 0 the system has picked one at bind; reading the address back gives the number
    // clients need.
    getsockname(socket_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
}

NetEndpoint::~NetEndpoint() {
    if (client_ >= 0) ::close(client_);
    if (socket_ >= 0) ::close(socket_);
}

std::string NetEndpoint::deviceName() const {
    return (net_.kind == NetKind::Udp ? "udp:" : "tcp:") + net_.host + ":" + std::to_string(port_);
}

void NetEndpoint::descriptors(std::vector<int> &out) const {
    out.push_back(socket_);
    if (client_ >= 0) out.push_back(client_);
}

void NetEndpoint::readable(TimeMs nowMs) {
    // sendDatagram() has no time argument and stamps a held-back reply from now_.
    now_ = nowMs;
    if (net_.kind == NetKind::Udp) return readDatagrams(nowMs);
    acceptClient();
    readStream(nowMs);
}

std::optional<TimeMs> NetEndpoint::nextEventTime() const {
    std::optional<TimeMs> next = chain_.nextEventTime();
    // A datagram held since 100 is due at 120, so it wins over a chain event at 150. Without this
    // the loop could sleep past the hold limit.
    if (heldBack_ && (!next || heldSinceMs_ + kHoldBackMs < *next))
        next = heldSinceMs_ + kHoldBackMs;
    return next;
}

bool NetEndpoint::chance(double probability) {
    // A zero probability draws no random number, so a fault that is off does not shift the draws
    // of the others.
    return probability > 0 && std::uniform_real_distribution<double>(0, 1)(random_) < probability;
}

void NetEndpoint::readDatagrams(TimeMs nowMs) {
    std::uint8_t buffer[kLargestDatagram];
    for (;;) {
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = recvfrom(socket_, buffer, sizeof buffer, 0,
                                   reinterpret_cast<sockaddr *>(&from), &length);
        // The loop empties the socket; on a non-blocking one, a negative result is also how it
        // says nothing is left.
        if (n < 0) return;
        // Lost before decoding, so the datagram neither changes the peer nor counts towards
        // sequenceErrorAt.
        if (chance(net_.lossProbability)) continue;
        takeDatagram(std::span(buffer, static_cast<std::size_t>(n)), from, nowMs);
    }
}

// A camera ignores what it cannot read; a control command resets the numbers and is
// acknowledged with the same number.
void NetEndpoint::takeDatagram(std::span<const std::uint8_t> bytes, const sockaddr_in &from,
                               TimeMs nowMs) {
    const ip::Unpacked u = ip::decode(bytes);
    if (u.problem != ip::Problem::None) return;
    // Only a datagram that decodes may redirect the replies.
    peer_ = from;
    hasPeer_ = true;
    ip::Datagram d;
    switch (u.payloadType()) {
        case ip::PayloadType::ControlCommand:
            if (ip::controlOf(u.payload) != ip::Control::ResetOrAcknowledge) return;
            lastSequence_ = 0;
            // messagesTaken_ is left as it is, so the refusal does not start again at the same
            // count after a reset.
            refusing_ = false;
            ip::encode(ip::PayloadType::ControlReply, u.sequence, ip::kAcknowledge, d);
            sendDatagram(d);
            return;
        case ip::PayloadType::Command:
        case ip::PayloadType::Inquiry:
        case ip::PayloadType::DeviceSetting:
            return takeMessage(u, nowMs);
        default:
            return;
    }
}

// A camera on IP has its address fixed: with noAddressSet, Address Set goes unanswered. A
// camera that finds a message's number abnormal answers 0F 01 and takes nothing until the
// numbers are reset.
void NetEndpoint::takeMessage(const ip::Unpacked &u, TimeMs nowMs) {
    const bool addressSet = u.payload.size() >= 2 && u.payload[0] == 0x88 && u.payload[1] == 0x30;
    if (net_.noAddressSet && addressSet) return;
    // With sequenceErrorAt 3, messages 1 and 2 pass and the third starts the refusal. After a
    // reset counting goes on from 4, past the equality.
    if (!refusing_ && net_.sequenceErrorAt > 0 && ++messagesTaken_ == net_.sequenceErrorAt)
        refusing_ = true;
    if (refusing_) {
        ip::Datagram d;
        ip::encode(ip::PayloadType::ControlReply, u.sequence, ip::kSequenceError, d);
        sendDatagram(d);
        return;
    }
    // Set before the chain gets the message, since replies polled later take their number from
    // here.
    lastSequence_ = u.sequence;
    chain_.receive(u.payload, nowMs);
}

// The number a reply carries: a command's completion that of the command acknowledged in
// its socket, everything else that of the latest message.
std::uint32_t NetEndpoint::sequenceOf(std::span<const std::uint8_t> reply) {
    // Only three-byte replies name a socket this way; longer ones, such as inquiry answers, take
    // the latest number.
    if (reply.size() != 3 || !visca::isHeader(reply[0])) return lastSequence_;
    const int kind = reply[1] & 0xF0;
    const int socket = reply[1] & 0x0F;
    // If message 7 is acknowledged with 90 41 FF, socket 1 keeps 7. When message 8 has arrived
    // meanwhile, the completion 90 51 FF still carries 7.
    if (kind == 0x40) socketSequence_[socket] = lastSequence_;
    if (kind == 0x50 && socket != 0) return socketSequence_[socket];
    return lastSequence_;
}

void NetEndpoint::sendReply(std::span<const std::uint8_t> bytes, std::uint32_t sequence) {
    // Bytes beyond one payload go out in several datagrams: they share the given number, or with
    // ownSequence use up one each.
    for (std::size_t at = 0; at < bytes.size(); at += ip::kMaxPayloadBytes) {
        const auto part = bytes.subspan(at, std::min(ip::kMaxPayloadBytes, bytes.size() - at));
        ip::Datagram d;
        ip::encode(ip::PayloadType::Reply, net_.ownSequence ? ownCounter_++ : sequence, part, d);
        sendDatagram(d);
    }
}

void NetEndpoint::sendDatagram(const ip::Datagram &d) {
    if (!hasPeer_ || chance(net_.lossProbability)) return;
    // At most one datagram is held. While A waits, the next one, B, skips this draw and goes out
    // first, with A right behind it.
    if (!heldBack_ && chance(net_.reorderProbability)) {
        heldBack_ = d;
        heldSinceMs_ = now_;
        return;
    }
    sendto(socket_, d.bytes.data(), d.size, 0, reinterpret_cast<const sockaddr *>(&peer_),
           sizeof peer_);
    if (!heldBack_) return;
    // The late datagram has already passed the loss draw, so it is sent directly and not through
    // this method again.
    const ip::Datagram late = *heldBack_;
    heldBack_.reset();
    sendto(socket_, late.bytes.data(), late.size, 0, reinterpret_cast<const sockaddr *>(&peer_),
           sizeof peer_);
}

void NetEndpoint::emitDue(TimeMs nowMs) {
    now_ = nowMs;
    due_.clear();
    chain_.poll(nowMs, due_);
    for (const Emission &e : due_) {
        if (net_.kind == NetKind::Tcp) {
            writeStream(e.bytes);
            continue;
        }
        // A datagram holds whole messages: the bytes of a split reply are gathered first.
        if (split_) {
            splitHeld_.insert(splitHeld_.end(), e.bytes.begin(), e.bytes.end());
            // The last byte decides: until it is the terminator, the pieces stay in splitHeld_ for
            // a later emission or a later round.
            if (splitHeld_.back() != visca::kTerminator) continue;
            sendReply(splitHeld_, sequenceOf(splitHeld_));
            splitHeld_.clear();
            continue;
        }
        sendReply(e.bytes, sequenceOf(e.bytes));
    }
    // Covers the case where no further reply comes to push the held one out; if one was sent
    // above, heldBack_ is already empty.
    if (heldBack_ && nowMs >= heldSinceMs_ + kHoldBackMs) {
        const ip::Datagram late = *heldBack_;
        heldBack_.reset();
        sendto(socket_, late.bytes.data(), late.size, 0, reinterpret_cast<const sockaddr *>(&peer_),
               sizeof peer_);
    }
}

void NetEndpoint::acceptClient() {
    const int fd = accept4(socket_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) return;
    if (client_ >= 0) ::close(client_);  // the newest client takes over
    client_ = fd;
    // The Nth message is counted per connection.
    messagesSeen_ = 0;
}

void NetEndpoint::readStream(TimeMs nowMs) {
    if (client_ < 0) return;
    std::uint8_t buffer[kLargestDatagram];
    const ssize_t n = ::read(client_, buffer, sizeof buffer);
    // Zero means the client closed its side. EAGAIN and EINTR only mean no bytes this time, so the
    // connection stays.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        ::close(client_);
        client_ = -1;
        return;
    }
    if (n < 0) return;
    const std::span<const std::uint8_t> bytes(buffer, static_cast<std::size_t>(n));
    // Messages are counted by their terminator, so one that arrives over two reads counts once,
    // when its end comes. With resetEvery 3, the third terminator arms the cut for the next bytes
    // written.
    const auto ends = std::count(bytes.begin(), bytes.end(), visca::kTerminator);
    for (long i = 0; i < ends && net_.resetEvery > 0; ++i)
        if (++messagesSeen_ % net_.resetEvery == 0) cutNext_ = true;
    chain_.receive(bytes, nowMs);
}

// A reset cuts the reply after its first byte: the client sees a message begun and the
// connection gone.
void NetEndpoint::writeStream(std::span<const std::uint8_t> bytes) {
    if (client_ < 0 || bytes.empty()) return;
    if (!cutNext_) {
        // MSG_NOSIGNAL turns a write to a vanished client into an error result; otherwise SIGPIPE
        // could end the process.
        [[maybe_unused]] const auto sent =
            ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        return;
    }
    cutNext_ = false;
    [[maybe_unused]] const auto sent = ::send(client_, bytes.data(), 1, MSG_NOSIGNAL);
    // Lingering with a zero time-out makes close() send a reset instead of an orderly end.
    const linger abrupt{1, 0};
    setsockopt(client_, SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    ::close(client_);
    client_ = -1;
}

}  // namespace sim
