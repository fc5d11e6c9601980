// Framing and decoding of what a busy chain sends back: acknowledges, completions, inquiry
// answers (each decoded by the inquiry it answers), errors, address-set replies, other
// cameras' replies and line noise, in reads of 512 bytes. The figure to beat is a thousand
// times the fastest line: 115200 baud carries 11.5 kB/s, so 11.5 MB/s of replies.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "visca/decoder.h"
#include "visca/framer.h"

namespace {

constexpr std::size_t kStreamBytes = 8u << 20;
constexpr std::size_t kReadBytes = 512;

using Bytes = std::vector<std::uint8_t>;

struct Traffic {
    Bytes replies;             // the stream from the cameras
    std::vector<Bytes> asked;  // the inquiry each answer answers, in order
};

struct Exchange {
    Bytes reply;
    Bytes inquiry;  // empty: the reply answers no inquiry
};

Traffic busyChain() {
    // clang-format off
    static const std::vector<Exchange> kMix = {
        {{0x90, 0x41, 0xFF}, {}},
        {{0x90, 0x51, 0xFF}, {}},
        {{0x90, 0x50, 0x02, 0x0A, 0x05, 0x0C, 0xFF}, {0x81, 0x09, 0x04, 0x47, 0xFF}},
        {{0x90, 0x50, 0x02, 0xFF}, {0x81, 0x09, 0x04, 0x00, 0xFF}},
        {{0x90, 0x60, 0x03, 0xFF}, {}},
        {{0x90, 0x61, 0x41, 0xFF}, {}},
        {{0x88, 0x30, 0x02, 0xFF}, {}},
        {{0xA0, 0x42, 0xFF}, {}},
        {{0xB0, 0x52, 0xFF}, {}},
        {{0xA0, 0x50, 0x00, 0x01, 0x02, 0x0C, 0x0F, 0x0F, 0x0F, 0x0E, 0xFF}, {0x82, 0x09, 0x06, 0x12, 0xFF}},
        {{0x90, 0x50, 0x00, 0x00, 0x08, 0x00, 0xFF}, {0x81, 0x09, 0x04, 0x43, 0xFF}},
        {{0x11, 0x22, 0xFF, 0x33}, {}},
    };
    // clang-format on
    Traffic out;
    out.replies.reserve(kStreamBytes + 16);
    for (std::size_t i = 0; out.replies.size() < kStreamBytes; ++i) {
        const Exchange &e = kMix[(i * 7) % kMix.size()];
        out.replies.insert(out.replies.end(), e.reply.begin(), e.reply.end());
        if (!e.inquiry.empty()) out.asked.push_back(e.inquiry);
    }
    return out;
}

const Traffic &traffic() {
    static const Traffic kTraffic = busyChain();
    return kTraffic;
}

template <typename OnRead>
void inReads(const Bytes &stream, OnRead onRead) {
    for (std::size_t at = 0; at < stream.size(); at += kReadBytes)
        onRead(std::span(stream).subspan(at, std::min(kReadBytes, stream.size() - at)));
}

void BM_Framing(benchmark::State &state) {
    const Traffic &t = traffic();
    std::uint64_t messages = 0;
    for (auto _ : state) {
        visca::Framer framer;
        inReads(t.replies, [&](std::span<const std::uint8_t> read) {
            framer.feed(read, [&](const visca::Message &m) { messages += m.bytes.size(); });
        });
    }
    benchmark::DoNotOptimize(messages);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.replies.size()));
}
BENCHMARK(BM_Framing)->Unit(benchmark::kMillisecond);

// The inquiries are decoded too (so each answer finds what it answers); only the reply
// bytes count towards the rate.
void BM_FramingAndDecoding(benchmark::State &state) {
    const Traffic &t = traffic();
    std::uint64_t unknown = 0;
    std::uint64_t messages = 0;
    for (auto _ : state) {
        visca::Framer framer;
        visca::Decoder decoder;
        visca::Decoded decoded;
        std::size_t next = 0;
        inReads(t.replies, [&](std::span<const std::uint8_t> read) {
            framer.feed(read, [&](const visca::Message &m) {
                if (m.bytes.size() > 3 && m.bytes[1] == 0x50 && next < t.asked.size()) {
                    decoder.decode(0, visca::Direction::ToCamera, t.asked[next++], decoded);
                }
                decoder.decode(0, visca::Direction::FromCamera, m, decoded);
                unknown += !decoded.known;
                ++messages;
            });
        });
    }
    benchmark::DoNotOptimize(unknown);
    state.counters["messages/s"] =
        benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
    state.counters["unknown"] =
        static_cast<double>(unknown) / static_cast<double>(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.replies.size()));
}
BENCHMARK(BM_FramingAndDecoding)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
