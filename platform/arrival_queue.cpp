/*
 * Keeps received bytes in one queue and their times in another, as runs of a count and a time.
 * push and take change both together, because the run counts must add up to the bytes held.
 */
#include "platform/arrival_queue.h"

#include <algorithm>
#include <chrono>

namespace platform {

std::int64_t steadyUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

void ArrivalQueue::push(const char *bytes, long count, std::int64_t us) {
    if (count <= 0) return;
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    if (!runs_.empty() && runs_.back().us == us)
        runs_.back().count += count;
    else
        runs_.push_back({count, us});
}

long ArrivalQueue::take(char *out, long count, std::vector<Arrival> &arrivals) {
    arrivals.clear();
    const long n = std::min(count, size());
    std::copy_n(bytes_.begin(), n, out);
    bytes_.erase(bytes_.begin(), bytes_.begin() + n);
    // Taking 4 bytes from runs of 3 and 5 reports 3 and 1, and leaves a run of 4 with its time
    // unchanged.
    for (long left = n; left > 0;) {
        Arrival &run = runs_.front();
        const long part = std::min(left, run.count);
        arrivals.push_back({part, run.us});
        left -= part;
        run.count -= part;
        if (run.count == 0) runs_.pop_front();
    }
    return n;
}

void ArrivalQueue::clear() {
    bytes_.clear();
    runs_.clear();
}

}  // namespace platform
