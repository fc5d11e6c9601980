// Where and how quelvane-sim serves cameras on the network: one camera per endpoint, on
// consecutive ports from the one given (0: ports the system picks), with the datagram
// faults a network adds to those of the cameras.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

enum class NetKind { None, Udp, Tcp };

struct NetConfig {
    NetKind kind = NetKind::None;
    std::string host = "127.0.0.1";
    std::uint16_t port = 0;
    double lossProbability = 0.0;     // udp: each datagram, in or out, is lost with this chance
    double reorderProbability = 0.0;  // udp: a reply is held back and goes after the next one
    int resetEvery = 0;               // tcp: every Nth message's reply is cut by a reset; 0 never
    bool ownSequence = false;         // udp: replies numbered by the camera's own counter
    bool noAddressSet = false;  // udp: Address Set goes unanswered (the address is fixed at 1)
    int sequenceErrorAt = 0;    // udp: the Nth message and those after it are refused with
                                // 0F 01 until the numbers are reset; 0 never
};

}  // namespace sim
