// Device names of network cameras, beside serial device paths:
//   udp:HOST[:PORT]   VISCA over IP (port 52381 unless given)
//   tcp:HOST:PORT     raw VISCA bytes on a camera's control port
// HOST is a name or an address; an IPv6 address goes in brackets ("udp:[::1]:52381").
#pragma once

#include <cstdint>
#include <string>

namespace net {

enum class Scheme { Serial, Udp, Tcp };

struct DeviceName {
    Scheme scheme = Scheme::Serial;
    std::string host;
    std::uint16_t port = 0;
    std::string error;  // why a network name is malformed; empty when it is good
};

DeviceName parseDeviceName(const std::string &device);

// A camera reached by VISCA over IP: its address is fixed at 1 and it knows no Address Set.
bool isViscaOverIp(const std::string &device);

}  // namespace net
