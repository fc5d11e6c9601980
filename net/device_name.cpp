/*
 * Matches the prefix of a device string against a small table, cuts the rest into host and port
 * text, then reads the number. A string with no known prefix comes back as Serial, with no host
 * and no error. Malformed network names are told through the error text, with the scheme already
 * set.
 */
#include "net/device_name.h"

#include <charconv>
#include <string_view>

#include "visca/ip_codec.h"

namespace net {
namespace {

struct SchemeRow {
    std::string_view prefix;
    Scheme scheme;
    bool portRequired;
};

// clang-format off
constexpr SchemeRow kSchemes[] = {
    {"udp:", Scheme::Udp, false},
    {"tcp:", Scheme::Tcp, true},
};
// clang-format on

bool readPort(std::string_view text, std::uint16_t &port) {
    unsigned value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check refuses "80x", and the wider type lets 65536 fail the range instead of
    // wrapping. `port` is untouched on failure.
    if (r.ec != std::errc{} || r.ptr != text.data() + text.size() || value < 1 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// Splits "HOST[:PORT]" or "[V6]:PORT"; `portText` is empty when no port is given.
bool splitHost(std::string_view rest, std::string_view &host, std::string_view &portText) {
    if (!rest.empty() && rest.front() == '[') {
        // "[::1]:52381" gives host "::1" and port text "52381"; "[::1]" alone passes with no port,
        // "[::1]:" is refused.
        const auto close = rest.find(']');
        if (close == std::string_view::npos) return false;
        host = rest.substr(1, close - 1);
        const std::string_view after = rest.substr(close + 1);
        if (!after.empty() && after.front() != ':') return false;
        portText = after.empty() ? after : after.substr(1);
        return !host.empty() && (after.empty() || !portText.empty());
    }
    // The last colon splits. Without brackets "::1" leaves ":" as host, which the colon check
    // refuses, so an address's tail is not taken for a port.
    const auto colon = rest.rfind(':');
    host = rest.substr(0, colon);
    portText = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    return !host.empty() && (colon == std::string_view::npos || !portText.empty()) &&
           host.find(':') == std::string_view::npos;
}

}  // namespace

DeviceName parseDeviceName(const std::string &device) {
    DeviceName name;
    const std::string_view text(device);
    for (const SchemeRow &row : kSchemes) {
        if (text.substr(0, row.prefix.size()) != row.prefix) continue;
        name.scheme = row.scheme;
        std::string_view host, portText;
        if (!splitHost(text.substr(row.prefix.size()), host, portText)) {
            name.error = "expected " + std::string(row.prefix) +
                         (row.portRequired ? "HOST:PORT" : "HOST[:PORT]");
            return name;
        }
        name.host = std::string(host);
        if (portText.empty() && row.portRequired) {
            name.error =
                "a port number is needed after the host (" + std::string(row.prefix) + "HOST:PORT)";
        } else if (portText.empty()) {
            // Only a scheme whose port is optional gets here.
            name.port = visca::ip::kDefaultPort;
        } else if (!readPort(portText, name.port)) {
            name.error = "bad port number '" + std::string(portText) + "' (1..65535)";
        }
        return name;
    }
    return name;
}

bool isViscaOverIp(const std::string &device) {
    // Also true for a malformed "udp:" name, since the scheme is set before the rest is judged.
    return parseDeviceName(device).scheme == Scheme::Udp;
}

}  // namespace net
