// The line the protocol's senders use: the port the operator opened, the camera selected on
// the main panel and the message log. Senders write through it and trace what they sent; the
// shell provides the one the program uses, and publishes every write on the feed.
#pragma once
#include <cstdint>
#include <span>

#include "feed/line.h"

namespace protocol {

class Link {
public:
    virtual int port() const = 0;
    // The address (1..7) of the camera selected on the main panel.
    virtual int cameraAddress() const = 0;
    // Discards the port's input and then its output queue and writes `bytes`; returns the
    // bytes the port took (fewer on a short write, negative when the port is not open).
    virtual int write(std::span<const std::uint8_t> bytes) = 0;
    // A line of text for the message log.
    virtual void log(const char *text) = 0;
    // The trace of bytes sent, for the message log: the title, "Send : " and the bytes.
    virtual void trace(const char *title, feed::TraceLayout layout,
                       std::span<const std::uint8_t> bytes) = 0;
    // Why the senders may not write now (a run has the line to itself), nullptr when they may.
    virtual const char *refusal() const { return nullptr; }

protected:
    ~Link() = default;
};

// The link the panels use (the camera link chosen on the main panel).
Link &link();
// The link of one port, whichever link the panels use: a run that drives the cameras of
// that link writes there and nowhere else.
Link &linkOf(int port);

}  // namespace protocol
