/*
 * Carries SIGINT and SIGTERM to the thread that made the watch through a non-blocking pipe: the
 * handler writes to the end held in wakeWrite, and a notifier on the other end sets happened_ and
 * calls told_.
 */
#include "platform/termination.h"

#include <QSocketNotifier>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#endif

namespace platform {

#ifdef Q_OS_UNIX

namespace {

volatile std::sig_atomic_t wakeWrite = -1;

void onSignal(int) {
    const char byte = 1;
    if (wakeWrite >= 0) [[maybe_unused]]
        auto n = ::write(wakeWrite, &byte, 1);
}

}  // namespace

struct TerminationWatch::Pipe {
    int fds[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier;
    ~Pipe() {
        // The notifier goes while the descriptor it watches is still open.
        notifier.reset();
        for (int fd : fds)
            if (fd >= 0) ::close(fd);
    }
};

TerminationWatch::TerminationWatch(std::function<void()> told)
    : told_(std::move(told)), pipe_(std::make_unique<Pipe>()) {
    // Without a pipe the handlers are not installed, so both signals keep their default effect.
    if (::pipe2(pipe_->fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    wakeWrite = pipe_->fds[1];
    pipe_->notifier = std::make_unique<QSocketNotifier>(pipe_->fds[0], QSocketNotifier::Read);
    QObject::connect(pipe_->notifier.get(), &QSocketNotifier::activated, [this] {
        char drain[16];
        // Signals that piled up since the last turn are drained together and give one call of
        // told_.
        while (::read(pipe_->fds[0], drain, sizeof drain) > 0) {
        }
        happened_ = true;
        if (told_) told_();
    });
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
}

TerminationWatch::~TerminationWatch() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    wakeWrite = -1;
}

#else

struct TerminationWatch::Pipe {};

TerminationWatch::TerminationWatch(std::function<void()> told) : told_(std::move(told)) {}
TerminationWatch::~TerminationWatch() = default;

#endif

}  // namespace platform
