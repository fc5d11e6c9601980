/*
 * Calls a round over and over on one thread until stop() sets a flag and then writes to a pipe
 * that the round is meant to poll.
 */
#include "sim/pty/serving_thread.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace sim {

ServingThread::ServingThread() {
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        throw std::system_error(errno, std::generic_category(), "pipe2");
    wakeRead_ = fds[0];
    wakeWrite_ = fds[1];
}

ServingThread::~ServingThread() {
    stop();
    close(wakeRead_);
    close(wakeWrite_);
}

void ServingThread::start(std::function<void()> round) {
    if (running()) return;
    stopping_ = false;
    thread_ = std::thread([this, round = std::move(round)] {
        while (!stopping_)
            round();
    });
}

void ServingThread::stop() {
    if (!running()) return;
    // The flag goes first, so a round woken by the byte finds it set.
    stopping_ = true;
    const char wake = 1;
    [[maybe_unused]] const auto written = write(wakeWrite_, &wake, 1);
    thread_.join();
    char drain[16];
    // Emptied after the join, or the next start() would wake at once; O_NONBLOCK ends the loop
    // when nothing is left.
    while (read(wakeRead_, drain, sizeof drain) > 0) {
    }
}

}  // namespace sim
