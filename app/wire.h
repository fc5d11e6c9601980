// Where the shell's serial link meets the feed: the time stamps of the bytes that cross it,
// and the message log as the subscriber of the line's events.
#pragma once
#include <cstdint>
#include <string>

#include <functional>
#include <vector>

#include "feed/line.h"
#include "feed/tap.h"

// Now, in microseconds since the Unix epoch.
std::int64_t wireTimeUs();
// A clock in place of the system's (a run against a simulated chain on a virtual clock:
// the time the chain's replies carry); an empty one restores the system's.
void setWireClock(std::function<std::int64_t()> clock);
// The arrivals of the port's last read, on the wire's clock (wireTimeUs).
std::vector<feed::ArrivalRun> wireArrivals(int port);

// A link's notice (a bad datagram, a connection made again) as a record of kind Notice on
// the feed's notice channel, for the traffic view.
void publishNotice(int link, const std::string &text);

// The message log shows every read as hexadecimal text ("90 41 FF " for each byte, then a
// line break) and every sender's trace (title, "Send : ", the bytes in the sender's layout).
// Returns the subscription's id.
int showLinesInMessageLog(feed::Lines &lines);
