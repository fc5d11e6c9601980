// The thread a simulator driver serves on, and the wake-up pipe that ends its wait: the
// driver polls wakeFd() beside its own descriptors, and stop() makes it readable.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace sim {

class ServingThread {
public:
    ServingThread();  // throws std::system_error when no pipe can be had
    ~ServingThread();
    ServingThread(const ServingThread &) = delete;
    ServingThread &operator=(const ServingThread &) = delete;

    int wakeFd() const { return wakeRead_; }
    // Runs `round` over and over on an own thread until stop().
    void start(std::function<void()> round);
    void stop();  // safe to call twice
    bool running() const { return thread_.joinable(); }

private:
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::atomic<bool> stopping_{false};
    std::thread thread_;
};

}  // namespace sim
