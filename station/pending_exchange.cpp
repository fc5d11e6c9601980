/*
 * Holds one wait at a time and reports its end through a callback. begin() records the frame and
 * starts the clock, take() passes messages to the Exchange, and a reply, the time-out and end()
 * all lead to finish(). The exchange is already over when finish() runs, so waiting() is false
 * inside the callback.
 */
#include "station/pending_exchange.h"

#include <chrono>
#include <utility>

#include "visca/replies.h"

namespace station {

namespace {

std::int64_t nowUs() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

PendingExchange::PendingExchange() {
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { endIfOverdue(); });
}

void PendingExchange::begin(std::span<const std::uint8_t> frame, int timeoutMs, Done done) {
    end(Outcome::Stopped);
    // A frame's late replies are told apart from the next frame's for three time-outs.
    owner_.keepFor(3 * std::int64_t{timeoutMs} * 1000);
    owner_.sent(frame, nowUs());
    exchange_.emplace(frame);
    result_ = {};
    done_ = std::move(done);
    timeoutMs_ = timeoutMs;
    acknowledged_ = false;
    restart(timeoutMs);
}

void PendingExchange::restart(int timeoutMs) {
    deadline_.setRemainingTime(timeoutMs, Qt::PreciseTimer);
    timer_.start(timeoutMs);
}

bool PendingExchange::take(std::span<const std::uint8_t> message, const std::string &meaning) {
    // The owner hears the message before the checks, so it also learns of those that come late or
    // with no wait running. endIfOverdue() is true when nothing is waited for, which keeps the
    // empty exchange_ from being used.
    const ReplyOwner::Whose whose = owner_.heard(message, nowUs());
    if (endIfOverdue() || whose != ReplyOwner::Whose::Current || !exchange_->take(message))
        return false;
    result_.reply.assign(message.begin(), message.end());
    if (exchange_->outcome() == Outcome::Answered) result_.answerMeaning = meaning;
    if (exchange_->over()) {
        finish();
    } else if (!acknowledged_ &&
               visca::classifyReply(message).kind == visca::ReplyKind::Acknowledge) {
        // With a time-out of 1000 ms, an acknowledge 400 ms after the start moves the end to 1400
        // ms; a second one at 900 ms leaves it there.
        acknowledged_ = true;
        restart(timeoutMs_);
    }
    return true;
}

bool PendingExchange::endIfOverdue() {
    if (!waiting()) return true;
    if (!deadline_.hasExpired()) {
        // The timer fired a moment early: it comes again at the end.
        if (!timer_.isActive()) timer_.start(static_cast<int>(deadline_.remainingTime()) + 1);
        return false;
    }
    end(Outcome::NoReply);
    return true;
}

void PendingExchange::end(Outcome outcome, const std::string &detail) {
    if (!waiting()) return;
    exchange_->end(outcome);
    result_.detail = detail;
    finish();
}

void PendingExchange::finish() {
    timer_.stop();
    result_.outcome = exchange_->outcome();
    result_.errorCode = exchange_->errorCode();
    result_.answer = exchange_->answer();
    // `done` may begin the next exchange, so it is taken out before it is called.
    Done done = std::move(done_);
    done_ = nullptr;
    // The result is moved to a local as well, because a begin() inside the callback resets result_
    // while the callback may still be reading.
    const Exchanged result = std::move(result_);
    if (done) done(result);
}

}  // namespace station
