// Bytes received and not yet read, each run of them with the time it came in, so that a
// reader that comes later still learns when every byte arrived.
//
//   platform::ArrivalQueue queue;
//   queue.push(bytes, n, platform::steadyUs());   // as the device hands them over
//   long got = queue.take(buffer, size, arrivals); // arrivals: the runs the bytes came in
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

namespace platform {

// A run of bytes that came in together, and when: microseconds of the line's clock (the
// steady clock unless the line has a clock of its own, such as a simulated chain's).
struct Arrival {
    long count = 0;
    std::int64_t us = 0;
};

// The steady clock in microseconds.
std::int64_t steadyUs();

class ArrivalQueue {
public:
    void push(const char *bytes, long count, std::int64_t us);
    long size() const { return static_cast<long>(bytes_.size()); }
    bool empty() const { return bytes_.empty(); }
    // Moves up to `count` bytes to `out`; `arrivals` is set to the runs they came in.
    long take(char *out, long count, std::vector<Arrival> &arrivals);
    void clear();

private:
    std::deque<char> bytes_;
    std::deque<Arrival> runs_;
};

}  // namespace platform
