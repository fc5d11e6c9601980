#include "cli/interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace cli {

namespace {
int wakeWrite = -1;

void onSignal(int) {
    const char byte = 1;
    if (wakeWrite >= 0) [[maybe_unused]]
        auto n = ::write(wakeWrite, &byte, 1);
}
}  // namespace

struct Interrupt::Watch {
    int fds[2] = {-1, -1};
    QSocketNotifier *notifier = nullptr;
};

Interrupt::Interrupt(std::function<void()> stop) : stop_(std::move(stop)), watch_(new Watch) {
    if (::pipe2(watch_->fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeWrite = watch_->fds[1];
    watch_->notifier = new QSocketNotifier(watch_->fds[0], QSocketNotifier::Read);
    QObject::connect(watch_->notifier, &QSocketNotifier::activated, [this] {
        char drain[16];
        while (::read(watch_->fds[0], drain, sizeof drain) > 0) {
        }
        happened_ = true;
        if (stop_) stop_();
    });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

Interrupt::~Interrupt() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    wakeWrite = -1;
    delete watch_->notifier;
    for (int fd : watch_->fds)
        if (fd >= 0) ::close(fd);
    delete watch_;
}

}  // namespace cli
