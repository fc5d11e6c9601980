/*
 * Keeps latencies as a histogram whose buckets widen with the value, beside an exact count,
 * minimum and maximum. add() sorts each value into a bucket, percentileUs() walks the buckets back
 * to a value, and encode() and decode() carry the whole as text. The text holds bucket numbers, so
 * changing the bucket constants changes what text saved earlier means.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <sstream>

#include "results/tally.h"

namespace results {

namespace {

constexpr int kExact = 64;         // 0..63 µs each have a bucket of their own
constexpr int kPerDoubling = 32;   // then 5 bits below the leading one
constexpr int kFirstExponent = 6;  // 64 = 2^6

}  // namespace

// Above 63 a value is placed by its leading bit and the five bits after it. For 1000 the exponent
// is 9 and the five bits are 30, so the bucket is 64 + 3 * 32 + 30 = 190. Negative values go to
// bucket 0 and values past the scale to the last bucket.
int LatencyStats::bucketOf(std::int64_t us) {
    if (us < kExact) return static_cast<int>(std::max<std::int64_t>(us, 0));
    const int exponent = std::bit_width(static_cast<std::uint64_t>(us)) - 1;
    const int sub = static_cast<int>((us >> (exponent - 5)) & (kPerDoubling - 1));
    const int bucket = kExact + (exponent - kFirstExponent) * kPerDoubling + sub;
    return std::min(bucket, kBucketCount - 1);
}

// The inverse of bucketOf, and to be changed together with it. Bucket 190 gives exponent 9, sub 30
// and width 16, so it covers 992 to 1007 and its middle is 1000.
std::int64_t LatencyStats::bucketMiddle(int bucket) {
    if (bucket < kExact) return bucket;
    const int exponent = (bucket - kExact) / kPerDoubling + kFirstExponent;
    const std::int64_t sub = (bucket - kExact) % kPerDoubling;
    const std::int64_t width = std::int64_t{1} << (exponent - 5);
    return (kPerDoubling + sub) * width + width / 2;
}

void LatencyStats::add(std::int64_t us) {
    us = std::max<std::int64_t>(us, 0);
    if (buckets_.empty()) buckets_.assign(kBucketCount, 0);  // a scale moved away from
    ++buckets_[bucketOf(us)];
    if (count_ == 0 || us < min_) min_ = us;
    if (count_ == 0 || us > max_) max_ = us;
    ++count_;
}

std::int64_t LatencyStats::count() const {
    return count_;
}
std::int64_t LatencyStats::minUs() const {
    return min_;
}
std::int64_t LatencyStats::maxUs() const {
    return max_;
}

std::int64_t LatencyStats::percentileUs(double p) const {
    if (count_ == 0) return 0;
    // The rank is rounded up: of 10 values, p 0.5 asks for the 5th and p 0.99 for the 10th. The
    // clamp below makes p 0 ask for the first.
    const double wanted = std::ceil(std::clamp(p, 0.0, 1.0) * static_cast<double>(count_));
    const std::int64_t rank =
        std::clamp<std::int64_t>(static_cast<std::int64_t>(wanted), 1, count_);
    std::int64_t seen = 0;
    for (int bucket = 0; bucket < kBucketCount; ++bucket) {
        seen += buckets_[bucket];
        if (seen < rank) continue;
        // The last bucket holds everything past the scale: its middle means nothing there.
        if (bucket == kBucketCount - 1) return max_;
        // A middle can lie outside what was measured: a single value of 100 falls in the bucket
        // 100 to 101, whose middle is 101, and the clamp brings it back to 100.
        return std::clamp(bucketMiddle(bucket), min_, max_);
    }
    return max_;
}

void LatencyStats::clear() {
    std::fill(buckets_.begin(), buckets_.end(), 0);
    count_ = min_ = max_ = 0;
}

// Only buckets in use are written, as bucket:count after the three totals. A single value of 100
// gives "1 100 100 82:1".
std::string LatencyStats::encode() const {
    std::ostringstream out;
    out << count_ << ' ' << min_ << ' ' << max_;
    for (int bucket = 0; bucket < static_cast<int>(buckets_.size()); ++bucket) {
        if (buckets_[bucket] != 0) out << ' ' << bucket << ':' << buckets_[bucket];
    }
    return out.str();
}

// Takes the text whole or not at all: the buckets are gathered aside and moved in after the last
// check, so a refused text gives empty stats.
LatencyStats LatencyStats::decode(const std::string &text) {
    LatencyStats stats;
    std::istringstream in(text);
    std::int64_t count = 0, min = 0, max = 0;
    if (!(in >> count >> min >> max) || count <= 0) return stats;
    std::vector<std::int64_t> buckets(kBucketCount, 0);
    std::int64_t total = 0;
    int bucket = 0;
    char colon = 0;
    std::int64_t n = 0;
    while (in >> bucket >> colon >> n) {
        if (colon != ':' || bucket < 0 || bucket >= kBucketCount || n <= 0) return stats;
        buckets[bucket] += n;
        total += n;
    }
    // The loop also ends at something it cannot read, so the end of the text and the sum of the
    // buckets are checked before the result is believed.
    if (total != count || !in.eof() || min > max) return stats;
    stats.buckets_ = std::move(buckets);
    stats.count_ = count;
    stats.min_ = min;
    stats.max_ = max;
    return stats;
}

}  // namespace results
