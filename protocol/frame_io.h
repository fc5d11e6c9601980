// The steps every sender takes with a laid-out frame.
#pragma once
#include <cstdint>

namespace protocol {
class Link;
}

// Discards the port's input and then its output queue and writes the frame; a write
// that does not take all bytes logs the transmit error (and returns false).
bool writeFrame(const uint8_t *frame, int length);
// The trace of a sent frame: the title line, "Send : " and each byte as "%02X  ".
void logFrame(const char *title, const uint8_t *frame, int length);
// writeFrame, then logFrame; false when not every byte went.
bool sendFrame(const char *title, const uint8_t *frame, int length);

// The same on a link named by the caller (a run that drives the cameras of one link,
// whichever link the panels use meanwhile).
bool writeFrame(protocol::Link &link, const uint8_t *frame, int length);
void logFrame(protocol::Link &link, const char *title, const uint8_t *frame, int length);
bool sendFrame(protocol::Link &link, const char *title, const uint8_t *frame, int length);
