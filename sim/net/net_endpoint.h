// One simulated camera behind one socket (see net_driver.h).
#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "sim/engine/chain.h"
#include "sim/net/net_config.h"
#include "visca/ip_codec.h"

namespace sim {

class NetEndpoint {
public:
    // Binds the socket (and listens, for tcp); throws std::system_error.
    NetEndpoint(const ChainConfig &camera, const NetConfig &net, std::uint16_t port);
    ~NetEndpoint();
    NetEndpoint(const NetEndpoint &) = delete;
    NetEndpoint &operator=(const NetEndpoint &) = delete;

    std::string deviceName() const;
    // The descriptors to wait on, with POLLIN.
    void descriptors(std::vector<int> &out) const;
    void readable(TimeMs nowMs);
    void emitDue(TimeMs nowMs);
    std::optional<TimeMs> nextEventTime() const;

private:
    void readDatagrams(TimeMs nowMs);
    void takeDatagram(std::span<const std::uint8_t> bytes, const sockaddr_in &from, TimeMs nowMs);
    void takeMessage(const visca::ip::Unpacked &u, TimeMs nowMs);
    void sendReply(std::span<const std::uint8_t> bytes, std::uint32_t sequence);
    void sendDatagram(const visca::ip::Datagram &d);
    std::uint32_t sequenceOf(std::span<const std::uint8_t> reply);
    void acceptClient();
    void readStream(TimeMs nowMs);
    void writeStream(std::span<const std::uint8_t> bytes);
    bool chance(double probability);

    NetConfig net_;
    Chain chain_;
    bool split_ = false;
    int socket_ = -1;
    int client_ = -1;  // tcp
    std::uint16_t port_ = 0;
    sockaddr_in peer_{};  // udp: where replies go
    bool hasPeer_ = false;
    std::uint32_t lastSequence_ = 0;
    std::uint32_t ownCounter_ = 1;  // udp, ownSequence: the number of the next reply datagram
    int messagesTaken_ = 0;         // udp: for sequenceErrorAt
    bool refusing_ = false;         // udp: abnormal numbers found, until a reset
    std::uint32_t socketSequence_[16] = {};        // udp: the number of the command in socket z
    std::vector<std::uint8_t> splitHeld_;          // udp: a split reply gathered to its FF
    std::optional<visca::ip::Datagram> heldBack_;  // udp: reordered, goes after the next
    TimeMs heldSinceMs_ = 0;
    TimeMs now_ = 0;
    int messagesSeen_ = 0;  // tcp: for resetEvery
    bool cutNext_ = false;
    std::vector<Emission> due_;
    std::mt19937 random_;
};

}  // namespace sim
