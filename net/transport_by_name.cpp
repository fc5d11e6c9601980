// The device name chooses the transport: the network links by their prefix, serial lines
// for every other name.
#include <memory>

#include "net/device_name.h"
#include "net/tcp_link.h"
#include "net/udp_link.h"

namespace platform {

std::unique_ptr<Transport> makeTransport(const std::string &device) {
    switch (net::parseDeviceName(device).scheme) {
        case net::Scheme::Udp:
            return std::make_unique<net::UdpLink>();
        case net::Scheme::Tcp:
            return std::make_unique<net::TcpLink>();
        case net::Scheme::Serial:
            break;
    }
    return makeSerialTransport();
}

}  // namespace platform
