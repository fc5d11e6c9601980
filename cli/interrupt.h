// SIGINT and SIGTERM while a subcommand runs: the handler only writes to a pipe; the event
// loop reads it and calls the subcommand's stop hook, which ends the running wait cleanly.
#pragma once

#include <functional>

namespace cli {

class Interrupt {
public:
    explicit Interrupt(std::function<void()> stop);
    ~Interrupt();
    Interrupt(const Interrupt &) = delete;
    Interrupt &operator=(const Interrupt &) = delete;

    bool happened() const { return happened_; }

private:
    std::function<void()> stop_;
    bool happened_ = false;
    struct Watch;
    Watch *watch_ = nullptr;
};

}  // namespace cli
