// SIGINT and SIGTERM told from the event loop. The signal handler only writes a byte to a
// pipe; the watch reads it at the event loop's next turn and calls `told` there, so what
// the program does on a termination request is what it does on any other event. One watch
// lives at a time; the default handling returns when it goes. Where there are no such
// signals the watch does nothing.
#pragma once

#include <functional>
#include <memory>

namespace platform {

class TerminationWatch {
public:
    explicit TerminationWatch(std::function<void()> told);
    ~TerminationWatch();
    TerminationWatch(const TerminationWatch &) = delete;
    TerminationWatch &operator=(const TerminationWatch &) = delete;

    bool happened() const { return happened_; }

private:
    struct Pipe;
    std::function<void()> told_;
    bool happened_ = false;
    std::unique_ptr<Pipe> pipe_;
};

}  // namespace platform
