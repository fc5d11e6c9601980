// A plain POSIX serial client for the driver tests: raw mode, reads with a deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace sim::test {

class PtyClient {
public:
    explicit PtyClient(const std::string &path);  // opens in raw mode; fd() < 0 on failure
    ~PtyClient();
    PtyClient(const PtyClient &) = delete;
    PtyClient &operator=(const PtyClient &) = delete;

    int fd() const { return fd_; }
    bool send(const std::vector<std::uint8_t> &bytes);
    // Reads until `count` bytes arrived or the deadline passed; returns what arrived.
    std::vector<std::uint8_t> receive(std::size_t count, std::chrono::milliseconds limit,
                                      const std::function<void()> &whileWaiting = {});

private:
    int fd_ = -1;
};

}  // namespace sim::test
