// Cuts a byte stream into VISCA messages. A message is a header byte, up to 14 payload
// bytes and the terminator FF: at most 16 bytes in all. Longer runs are reported as
// overlong, keeping only their header byte.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace sim {

inline constexpr std::uint8_t kTerminator = 0xFF;
inline constexpr std::size_t kMaxMessageBytes = 16;

struct SplitFrame {
    std::vector<std::uint8_t> bytes;  // whole message including FF (header only if overlong)
    bool overlong = false;
};

class FrameSplitter {
public:
    // Calls onFrame for every message completed by these bytes.
    void feed(std::span<const std::uint8_t> bytes,
              const std::function<void(const SplitFrame &)> &onFrame);
    void clear();

private:
    std::vector<std::uint8_t> pending_;
    bool overlong_ = false;
};

}  // namespace sim
