// A bound on a test that reads a named pipe on its own thread: should the read still wait
// for a writer when the time is up, the guard opens the pipe for writing and closes it, so
// the reader sees an empty pipe and the test ends (and fails) instead of hanging.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace support {

class PipeGuard {
public:
    PipeGuard(std::string pipe, std::chrono::seconds limit)
        : pipe_(std::move(pipe)), thread_([this, limit] {
              std::unique_lock lock(mutex_);
              if (done_.wait_for(lock, limit, [this] { return finished_; })) return;
              released_ = true;
              ::close(::open(pipe_.c_str(), O_WRONLY));
          }) {}
    ~PipeGuard() { finish(); }
    PipeGuard(const PipeGuard &) = delete;
    PipeGuard &operator=(const PipeGuard &) = delete;

    // True when the guard had to let a waiting reader go.
    bool finish() {
        {
            std::lock_guard lock(mutex_);
            finished_ = true;
        }
        done_.notify_all();
        if (thread_.joinable()) thread_.join();
        return released_;
    }

private:
    std::string pipe_;
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    bool released_ = false;
    std::thread thread_;
};

}  // namespace support
