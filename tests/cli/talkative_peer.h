// A camera end that never stops talking, on its own thread: on a pseudo-terminal or as a TCP
// listener on 127.0.0.1, it sends its bytes again and again (a message every so often, or
// as fast as the line takes them) and reads and drops whatever the program writes.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace clitest {

enum class PeerLine { Pty, Tcp };

class TalkativePeer {
public:
    // `everyMs` 0: without pause.
    TalkativePeer(PeerLine line, std::vector<std::uint8_t> bytes, int everyMs);
    ~TalkativePeer();
    TalkativePeer(const TalkativePeer &) = delete;
    TalkativePeer &operator=(const TalkativePeer &) = delete;

    // What --port takes: the pseudo-terminal's path or "tcp:127.0.0.1:PORT"; "" when none.
    const std::string &device() const { return device_; }
    // Bytes sent so far.
    long long sent() const { return sent_.load(); }

private:
    void talk();
    int connection();  // the descriptor to talk on, -1 while none

    std::vector<std::uint8_t> bytes_;
    int everyMs_ = 0;
    int fd_ = -1;        // the pseudo-terminal's master, or the listener
    int accepted_ = -1;  // the TCP connection
    bool tcp_ = false;
    std::string device_;
    std::atomic<bool> stop_{false};
    std::atomic<long long> sent_{0};
    std::thread thread_;
};

}  // namespace clitest
